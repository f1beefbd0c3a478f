#ifndef BROVIN_UTIL_UTF8_H_
#define BROVIN_UTIL_UTF8_H_

// UTF-8 sequences in byte strings that may hold anything.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace brovin::util {

// The length (1 to 4) of the valid UTF-8 sequence at the start of `s`, or 0
// when `s` is empty or starts with a byte that begins no valid sequence
// (a stray continuation byte, an overlong form, a surrogate, a code point
// above U+10FFFF, or a sequence cut short).
constexpr std::size_t UTF8SequenceLength(std::string_view s) noexcept {
  if (s.empty()) return 0;
  const auto b0 = static_cast<std::uint8_t>(s[0]);
  if (b0 < 0x80) return 1;
  std::size_t n = 0;
  std::uint8_t lo = 0x80;  // allowed range of the second byte
  std::uint8_t hi = 0xbf;
  if (b0 >= 0xc2 && b0 <= 0xdf) {
    n = 2;
  } else if (b0 >= 0xe0 && b0 <= 0xef) {
    n = 3;
    if (b0 == 0xe0) lo = 0xa0;
    if (b0 == 0xed) hi = 0x9f;
  } else if (b0 >= 0xf0 && b0 <= 0xf4) {
    n = 4;
    if (b0 == 0xf0) lo = 0x90;
    if (b0 == 0xf4) hi = 0x8f;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  const auto b1 = static_cast<std::uint8_t>(s[1]);
  if (b1 < lo || b1 > hi) return 0;
  for (std::size_t i = 2; i < n; ++i) {
    const auto b = static_cast<std::uint8_t>(s[i]);
    if (b < 0x80 || b > 0xbf) return 0;
  }
  return n;
}

// Whether `s` is a sequence of valid UTF-8 sequences (empty included).
constexpr bool IsValidUTF8(std::string_view s) noexcept {
  while (!s.empty()) {
    const std::size_t n = UTF8SequenceLength(s);
    if (n == 0) return false;
    s.remove_prefix(n);
  }
  return true;
}

// The code point of the valid sequence of `length` bytes at the start of `s`.
constexpr char32_t UTF8Decode(std::string_view s, std::size_t length) noexcept {
  const auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<std::uint8_t>(s[i])); };
  switch (length) {
    case 1: return b(0);
    case 2: return ((b(0) & 0x1f) << 6) | (b(1) & 0x3f);
    case 3: return ((b(0) & 0x0f) << 12) | ((b(1) & 0x3f) << 6) | (b(2) & 0x3f);
    default: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3f) << 12) | ((b(2) & 0x3f) << 6) | (b(3) & 0x3f);
  }
}

// Writes the UTF-8 form of `c` (at most U+10FFFF; surrogates are encoded as
// they stand) to `out`, which has room for four bytes, and returns its
// length.
constexpr std::size_t UTF8Encode(char32_t c, char* out) noexcept {
  const auto byte = [](char32_t v) { return static_cast<char>(static_cast<std::uint8_t>(v)); };
  if (c < 0x80) {
    out[0] = byte(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = byte(0xc0 | (c >> 6));
    out[1] = byte(0x80 | (c & 0x3f));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = byte(0xe0 | (c >> 12));
    out[1] = byte(0x80 | ((c >> 6) & 0x3f));
    out[2] = byte(0x80 | (c & 0x3f));
    return 3;
  }
  out[0] = byte(0xf0 | (c >> 18));
  out[1] = byte(0x80 | ((c >> 12) & 0x3f));
  out[2] = byte(0x80 | ((c >> 6) & 0x3f));
  out[3] = byte(0x80 | (c & 0x3f));
  return 4;
}

}  // namespace brovin::util

#endif  // BROVIN_UTIL_UTF8_H_
