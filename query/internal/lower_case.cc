#include "query/internal/lower_case.h"

#include <cstddef>
#include <cstdint>

#include <unicode/uchar.h>

#include "util/utf8.h"

namespace brovin::query::filter_internal {
namespace {

// A byte outside well-formed UTF-8 decodes to this base plus the byte: never
// a code point, and equal only to the same byte.
constexpr std::uint32_t kRawByte = 0x110000;

// Decodes the code point at s[*i] and advances *i; a byte that begins no
// well-formed sequence is taken alone as a raw byte.
std::uint32_t Next(std::string_view s, std::size_t* i) {
  const std::string_view rest = s.substr(*i);
  const std::size_t length = util::UTF8SequenceLength(rest);
  if (length == 0) {
    *i += 1;
    return kRawByte + static_cast<std::uint8_t>(rest[0]);
  }
  *i += length;
  return static_cast<std::uint32_t>(util::UTF8Decode(rest, length));
}

std::uint32_t Lower(std::uint32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
  if (c >= kRawByte) return c;
  return static_cast<std::uint32_t>(u_tolower(static_cast<UChar32>(c)));
}

}  // namespace

// Comparing the lowered code points one by one equals comparing the lowered
// texts' bytes: the encoding of each code point is unique and self-delimiting,
// and raw bytes stay where they were.
bool EqualLowered(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (Lower(Next(a, &i)) != Lower(Next(b, &j))) return false;
  }
  return i == a.size() && j == b.size();
}

}  // namespace brovin::query::filter_internal
