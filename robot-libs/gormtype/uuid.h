#ifndef BROVIN_ROBOT_LIBS_GORMTYPE_UUID_H_
#define BROVIN_ROBOT_LIBS_GORMTYPE_UUID_H_

// gormtype::UUID: the 16-byte UUID column type of the stored records.
//
// A UUID is 16 bytes held by value (trivially copyable, nil by default). It
// is stored in a "binary(16)" column and written as the bound parameter "?"
// holding the 16 raw bytes, never as text.
//
// Text forms read by Parse (hex digits in either case):
//   xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx            canonical, 36 characters
//   urn:uuid:xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx   prefix in any case
//   {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}            38 characters: any one
//                                                   character at each end,
//                                                   braces or not
//   xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx                32 hex digits
// ToString writes the canonical form in lower case.
//
// JSON form: the canonical text as a JSON string, e.g.
//   "6ba7b810-9dad-11d1-80b4-00c04fd430c8"
// FromJSON reads a JSON string holding any text form above.
//
// Thread-safety: a plain value; every operation is free of shared state.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "sql/expr.h"
#include "util/error.h"

namespace brovin::gormtype {

// The layout of a UUID, from the top bits of byte 8.
enum class Variant : std::uint8_t {
  kInvalid = 0,  // never returned by UUID::variant(); kept for callers' zero values
  kRFC4122 = 1,
  kReserved = 2,
  kMicrosoft = 3,
  kFuture = 4,
};

// "RFC4122", "Reserved", "Microsoft", "Future", "Invalid"; "BadVariant<n>"
// for a number outside the enumeration.
std::string VariantName(Variant variant);

class UUID {
 public:
  static constexpr std::size_t kSize = 16;
  using Bytes = std::array<std::uint8_t, kSize>;

  // The nil UUID: 16 zero bytes.
  constexpr UUID() noexcept = default;
  constexpr explicit UUID(const Bytes& bytes) noexcept : bytes_(bytes) {}

  // Reads one of the text forms listed at the top of this file.
  // Errors: "invalid UUID length: <n>" for any other length,
  // "invalid urn prefix: \"<first 9 characters>\"" for a 45-character text
  // that does not start with "urn:uuid:", and "invalid UUID format" for a
  // misplaced dash, a missing brace or a character that is not a hex digit.
  static util::Result<UUID> Parse(std::string_view text);

  // Takes exactly 16 raw bytes. Error: "invalid UUID (got <n> bytes)".
  static util::Result<UUID> FromBytes(std::span<const std::uint8_t> bytes);

  // The canonical 36-character text in lower case.
  std::string ToString() const;
  // "urn:uuid:" followed by the canonical text.
  std::string URN() const;

  // The 16 raw bytes.
  constexpr const Bytes& bytes() const noexcept { return bytes_; }
  constexpr bool IsNil() const noexcept { return *this == UUID(); }
  // The version number: the top four bits of byte 6.
  constexpr std::uint8_t version() const noexcept { return static_cast<std::uint8_t>(bytes_[6] >> 4); }
  // The variant encoded in the top bits of byte 8.
  Variant variant() const noexcept;

  // The column's database type: "binary(16)".
  static constexpr std::string_view DataType() noexcept { return "binary(16)"; }
  // The written form of the column: the expression "?" bound to a copy of
  // the 16 raw bytes, without parentheses. Allocates the byte buffer and the
  // one-element value list only.
  sql::Expr ToExpr() const;
  // The text value of the column (the canonical text). Records write the
  // column through ToExpr; this exists for drivers that bind text.
  sql::Value DriverValue() const;

  // Reads a column value. NULL, an empty text and an empty byte string
  // leave the value unchanged; exactly 16 bytes are taken as the raw bytes;
  // any other text or byte string goes through Parse. Errors: the parse
  // error wrapped as "Scan: <error>", and
  // "Scan: unable to scan type <type> into UUID" for a number, flag or time.
  // On error the value is unchanged.
  util::Status Scan(const sql::Value& value);

  // The JSON form described at the top of this file.
  std::string ToJSON() const;
  // Reads a JSON string (whitespace around it allowed) holding a text form.
  // Errors: "invalid UUID JSON: not a JSON string" when the input is not a
  // plain JSON string, or the error of Parse.
  static util::Result<UUID> FromJSON(std::string_view json);

  friend constexpr bool operator==(const UUID&, const UUID&) noexcept = default;
  friend constexpr std::strong_ordering operator<=>(const UUID&, const UUID&) noexcept = default;

 private:
  Bytes bytes_{};
};

// The nil UUID, a read-only value shared by everyone.
inline constexpr UUID kNil{};

}  // namespace brovin::gormtype

#endif  // BROVIN_ROBOT_LIBS_GORMTYPE_UUID_H_
