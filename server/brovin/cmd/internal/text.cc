#include "server/brovin/cmd/internal/text.h"

#include <cstdint>
#include <optional>

#include <re2/re2.h>

namespace brovin::cmd::internal {
namespace {

bool IsSpace(char32_t c) {
  switch (c) {
    case U'\t': case U'\n': case U'\v': case U'\f': case U'\r': case U' ':
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F:
    case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

struct Rune {
  char32_t value;
  size_t size;
};

// The code point that starts at `text[0]`, or nothing for an invalid or
// truncated sequence (such bytes never count as white space).
std::optional<Rune> DecodeFirst(std::string_view text) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  uint8_t b0 = byte(0);
  if (b0 < 0x80) return Rune{b0, 1};
  size_t size = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
  if (size == 0 || b0 > 0xF4 || text.size() < size) return std::nullopt;
  char32_t value = b0 & (0x7F >> size);
  for (size_t i = 1; i < size; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (byte(i) & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kMin[size] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
    return std::nullopt;
  }
  return Rune{value, size};
}

// The start of the code point that ends at `text.size()`, if `text` ends in
// a valid one.
std::optional<Rune> DecodeLast(std::string_view text) {
  size_t start = text.size();
  for (size_t n = 0; n < 4 && start > 0; ++n) {
    --start;
    if ((static_cast<uint8_t>(text[start]) & 0xC0) != 0x80) break;
  }
  std::optional<Rune> rune = DecodeFirst(text.substr(start));
  if (!rune || start + rune->size != text.size()) return std::nullopt;
  return rune;
}

}  // namespace

std::string_view TrimSpace(std::string_view text) {
  while (!text.empty()) {
    std::optional<Rune> rune = DecodeFirst(text);
    if (!rune || !IsSpace(rune->value)) break;
    text.remove_prefix(rune->size);
  }
  while (!text.empty()) {
    std::optional<Rune> rune = DecodeLast(text);
    if (!rune || !IsSpace(rune->value)) break;
    text.remove_suffix(rune->size);
  }
  return text;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool MatchesNamePattern(std::string_view text) {
  // Compiled on first use; Quiet keeps RE2 from logging.
  static const LazyRE2 kNamePattern = {"^[A-Za-z0-9._-]+$", RE2::Quiet};
  return RE2::FullMatch(re2::StringPiece(text.data(), text.size()), *kNamePattern);
}

}  // namespace brovin::cmd::internal
