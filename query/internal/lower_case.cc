#include "query/internal/lower_case.h"

#include <cstddef>
#include <cstdint>

#include <unicode/uchar.h>

namespace brovin::query::filter_internal {
namespace {

// A byte outside well-formed UTF-8 decodes to this base plus the byte: never
// a code point, and equal only to the same byte.
constexpr std::uint32_t kRawByte = 0x110000;

// Decodes the code point at s[*i] and advances *i. Well-formedness follows
// the Unicode table (no overlong forms, no surrogates, nothing above
// U+10FFFF); anything else takes one byte as a raw byte.
std::uint32_t Next(std::string_view s, std::size_t* i) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  const std::size_t at = *i;
  const std::uint8_t b0 = byte(at);
  if (b0 < 0x80) {
    *i = at + 1;
    return b0;
  }
  std::size_t len = 0;
  std::uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  std::uint32_t cp = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, cp = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, cp = b0 & 0x0Fu;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, cp = b0 & 0x07u;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  }
  if (len == 0 || at + len > s.size()) {
    *i = at + 1;
    return kRawByte + b0;
  }
  for (std::size_t k = 1; k < len; ++k) {
    const std::uint8_t b = byte(at + k);
    if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) {
      *i = at + 1;
      return kRawByte + b0;
    }
    cp = (cp << 6) | (b & 0x3Fu);
  }
  *i = at + len;
  return cp;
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
