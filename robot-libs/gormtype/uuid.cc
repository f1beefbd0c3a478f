/*
 * Implements gormtype::UUID: it parses the text forms into 16 bytes, writes the canonical, URN and
 * JSON texts, and reads and writes database column values. Parse picks a form by the text's length
 * alone. It strips any URN prefix or wrapper, checks the dashes, then decodes each byte through a
 * 256-entry hex lookup table. ToString, URN and ToJSON all fill their buffers through
 * WriteCanonical and the shared byte offsets. Scan and FromJSON pass their text through Parse, so
 * their errors are Parse's errors, wrapped by Scan and passed through unchanged by FromJSON.
 */
#include "robot-libs/gormtype/uuid.h"

#include <array>
#include <string>
#include <type_traits>
#include <variant>

namespace brovin::gormtype {
namespace {

// The UUID must stay a plain 16-byte value with no extra members or padding.
static_assert(std::is_trivially_copyable_v<UUID>);
static_assert(sizeof(UUID) == UUID::kSize);

// These are lower-case digits, so every written form is lower case.
constexpr char kHexDigits[] = "0123456789abcdef";

// 0-15 for a hex digit, 0xff for anything else.
constexpr std::array<std::uint8_t, 256> MakeHexValues() {
  // Every entry starts as 0xff, the not-a-digit mark, and only the 22 digit characters are
  // overwritten below.
  std::array<std::uint8_t, 256> table{};
  for (auto& v : table) v = 0xff;
  for (int c = '0'; c <= '9'; ++c) table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - '0');
  for (int c = 'a'; c <= 'f'; ++c) table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'a' + 10);
  for (int c = 'A'; c <= 'F'; ++c) table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'A' + 10);
  return table;
}
constexpr std::array<std::uint8_t, 256> kHexValues = MakeHexValues();

// Where each byte's two digits start in the canonical text.
constexpr std::size_t kByteOffsets[UUID::kSize] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
constexpr std::size_t kCanonicalLength = 36;
constexpr std::string_view kURNPrefix = "urn:uuid:";

// Decodes two hex digits at `p`; false when either is not a digit.
inline bool HexByte(const char* p, std::uint8_t& out) noexcept {
  // Casting through unsigned char keeps bytes above 0x7f from indexing the table with a negative
  // value.
  const std::uint8_t hi = kHexValues[static_cast<unsigned char>(p[0])];
  const std::uint8_t lo = kHexValues[static_cast<unsigned char>(p[1])];
  out = static_cast<std::uint8_t>((hi << 4) | lo);
  // A non-digit reads as 0xff, so the OR of both values exceeds 0xf exactly when either character
  // is bad. For example, 'c' and '8' give 0xc, while 'g' gives 0xff. out is written even on
  // failure, and callers then discard it.
  return (hi | lo) <= 0xf;
}

bool EqualFoldASCII(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    // Only ASCII letters are folded, so every other byte must match exactly.
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// A double-quoted text with quotes, backslashes and unprintable bytes
// escaped, for error messages that echo outside input.
std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      out += "\\x";
      out += kHexDigits[c >> 4];
      out += kHexDigits[c & 0xf];
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  return out;
}

// One message covers every bad character or misplaced dash, and it does not echo the input.
util::Error FormatError() { return util::Error("invalid UUID format"); }

void WriteCanonical(const UUID::Bytes& bytes, char* out) noexcept {
  for (std::size_t i = 0; i < UUID::kSize; ++i) {
    // Byte i's high nibble goes at kByteOffsets[i] and its low nibble right after. For example,
    // byte 4 fills positions 9 and 10, just past the first dash.
    out[kByteOffsets[i]] = kHexDigits[bytes[i] >> 4];
    out[kByteOffsets[i] + 1] = kHexDigits[bytes[i] & 0xf];
  }
  // The dashes fill the only four positions the offsets skip: 32 digits plus 4 dashes make all 36
  // characters.
  out[8] = out[13] = out[18] = out[23] = '-';
}

}  // namespace

std::string VariantName(Variant variant) {
  switch (variant) {
    case Variant::kRFC4122: return "RFC4122";
    case Variant::kReserved: return "Reserved";
    case Variant::kMicrosoft: return "Microsoft";
    case Variant::kFuture: return "Future";
    case Variant::kInvalid: return "Invalid";
  }
  // This is reached only for a value cast from outside the enumeration, since every named case
  // returns.
  return "BadVariant" + std::to_string(static_cast<int>(variant));
}

util::Result<UUID> UUID::Parse(std::string_view text) {
  // The length alone picks the form: 36 is canonical, 45 is URN, 38 is wrapped and 32 is bare
  // digits. Any other length is refused before a character is read.
  switch (text.size()) {
    case kCanonicalLength:
      break;
    case kCanonicalLength + kURNPrefix.size():
      // Only the nine-character prefix is compared, ignoring case. The remaining 36 characters
      // then go through the canonical checks below.
      if (!EqualFoldASCII(text.substr(0, kURNPrefix.size()), kURNPrefix)) {
        // The prefix comes from outside input, so it is echoed through Quote in case it holds
        // quotes or control bytes.
        return util::Error("invalid urn prefix: " + Quote(text.substr(0, kURNPrefix.size())));
      }
      text.remove_prefix(kURNPrefix.size());
      break;
    case kCanonicalLength + 2:
      // Braces usually, but stored values and clients use other wrappers;
      // the wrapping characters carry nothing, so any are accepted.
      text = text.substr(1, kCanonicalLength);
      break;
    // The 32 digits are decoded pairwise from the start, with no dashes allowed, and this case
    // returns directly, skipping the dash check.
    case 2 * kSize: {
      Bytes bytes;
      for (std::size_t i = 0; i < kSize; ++i) {
        if (!HexByte(text.data() + 2 * i, bytes[i])) return FormatError();
      }
      return UUID(bytes);
    }
    default:
      return util::Error("invalid UUID length: " + std::to_string(text.size()));
  }
  // Every form that reaches here is exactly 36 characters long, so indexes 8 through 35 are in
  // range.
  if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') return FormatError();
  Bytes bytes;
  for (std::size_t i = 0; i < kSize; ++i) {
    if (!HexByte(text.data() + kByteOffsets[i], bytes[i])) return FormatError();
  }
  return UUID(bytes);
}

util::Result<UUID> UUID::FromBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != kSize) {
    return util::Error("invalid UUID (got " + std::to_string(bytes.size()) + " bytes)");
  }
  Bytes copy;
  // The size check above guarantees 16 elements, so the element-wise copy stays in range.
  for (std::size_t i = 0; i < kSize; ++i) copy[i] = bytes[i];
  return UUID(copy);
}

std::string UUID::ToString() const {
  // The string is sized to 36 characters up front so WriteCanonical can fill it in place, and
  // every character gets overwritten.
  std::string text(kCanonicalLength, '\0');
  WriteCanonical(bytes_, text.data());
  return text;
}

std::string UUID::URN() const {
  std::string text(kURNPrefix.size() + kCanonicalLength, '\0');
  // The prefix fills the first nine characters and the canonical text follows it, 45 characters in
  // all.
  text.replace(0, kURNPrefix.size(), kURNPrefix);
  WriteCanonical(bytes_, text.data() + kURNPrefix.size());
  return text;
}

Variant UUID::variant() const noexcept {
  const std::uint8_t b = bytes_[8];
  // Masks go from most to least specific: 10xxxxxx is RFC 4122, 110xxxxx is Microsoft and 111xxxxx
  // is future. Any byte with a clear top bit is Reserved, so kInvalid is never returned.
  if ((b & 0xc0) == 0x80) return Variant::kRFC4122;
  if ((b & 0xe0) == 0xc0) return Variant::kMicrosoft;
  if ((b & 0xe0) == 0xe0) return Variant::kFuture;
  return Variant::kReserved;
}

sql::Expr UUID::ToExpr() const {
  // The raw bytes are bound as a parameter rather than written into the SQL text.
  sql::Expr expr{"?", {}};
  expr.vars.reserve(1);
  expr.vars.emplace_back(sql::Bytes(bytes_.begin(), bytes_.end()));
  return expr;
}

// This gives the canonical text, whereas ToExpr binds raw bytes.
sql::Value UUID::DriverValue() const { return ToString(); }

util::Status UUID::Scan(const sql::Value& value) {
  std::string_view text;
  if (const auto* s = std::get_if<std::string>(&value)) {
    text = *s;
  } else if (const auto* b = std::get_if<sql::Bytes>(&value)) {
    // A byte string of exactly 16 bytes is taken as raw bytes before any parsing, so 16 bytes are
    // never read as text.
    if (b->size() == kSize) {
      for (std::size_t i = 0; i < kSize; ++i) bytes_[i] = (*b)[i];
      return util::Status::Ok();
    }
    // Any other byte string is viewed as text in place, without a copy, and the view is used only
    // while value is alive.
    text = std::string_view(reinterpret_cast<const char*>(b->data()), b->size());
  } else if (std::holds_alternative<sql::Null>(value)) {
    return util::Status::Ok();
  } else {
    // The names follow the order of sql::Value's alternatives, since index() selects by position.
    // The static_assert ties their count to the variant's.
    static constexpr const char* kTypeNames[] = {"NULL", "int64", "uint64", "float64", "bool", "string", "bytes", "time"};
    static_assert(std::size(kTypeNames) == std::variant_size_v<sql::Value>);
    return util::Error(std::string("Scan: unable to scan type ") + kTypeNames[value.index()] + " into UUID");
  }
  // Empty text or empty bytes leave the value as it was, like NULL.
  if (text.empty()) return util::Status::Ok();
  util::Result<UUID> parsed = Parse(text);
  if (!parsed.ok()) return util::Error::Wrap("Scan", std::move(parsed).error());
  *this = *parsed;
  return util::Status::Ok();
}

std::string UUID::ToJSON() const {
  // The string starts as 38 quote characters, and once the canonical text overwrites the middle
  // only the two ends remain quotes.
  std::string json(kCanonicalLength + 2, '"');
  WriteCanonical(bytes_, json.data() + 1);
  return json;
}

util::Result<UUID> UUID::FromJSON(std::string_view json) {
  auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!json.empty() && is_space(json.front())) json.remove_prefix(1);
  while (!json.empty() && is_space(json.back())) json.remove_suffix(1);
  // Whitespace is already trimmed, so a lone quote has size 1 and is refused here.
  if (json.size() < 2 || json.front() != '"' || json.back() != '"') {
    return util::Error("invalid UUID JSON: not a JSON string");
  }
  const std::string_view text = json.substr(1, json.size() - 2);
  // No text form holds a quote or an escape, so an escaped JSON string can
  // only be something else.
  for (char c : text) {
    if (c == '"' || c == '\\') return util::Error("invalid UUID JSON: not a JSON string");
  }
  // Parse gets the text between the quotes, so every Parse form is accepted, braces included.
  return Parse(text);
}

}  // namespace brovin::gormtype
