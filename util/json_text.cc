#include "util/json_text.h"

#include <cstdint>

namespace brovin::util {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// Length of the valid UTF-8 sequence at `s` (non-empty, first byte >= 0x80),
// or 0 when it starts none.
std::size_t ValidSequence(std::string_view s) {
  const auto b0 = static_cast<std::uint8_t>(s[0]);
  std::size_t n;
  std::uint8_t lo = 0x80;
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

void AppendUnicodeEscape(std::string& out, unsigned code) {
  const char escape[] = {'\\', 'u', kHex[(code >> 12) & 0xf], kHex[(code >> 8) & 0xf], kHex[(code >> 4) & 0xf],
                         kHex[code & 0xf]};
  out.append(escape, sizeof escape);
}

}  // namespace

void AppendJSONString(std::string& out, std::string_view text, bool escape_html) {
  out.reserve(out.size() + text.size() + 2);
  out += '"';
  std::size_t plain = 0;  // start of the run of bytes copied as they are
  std::size_t i = 0;
  auto flush = [&] { out.append(text.data() + plain, i - plain); };
  while (i < text.size()) {
    const auto c = static_cast<std::uint8_t>(text[i]);
    if (c >= 0x80) {
      const std::size_t n = ValidSequence(text.substr(i));
      if (n == 3 && c == 0xe2 && static_cast<std::uint8_t>(text[i + 1]) == 0x80 &&
          (static_cast<std::uint8_t>(text[i + 2]) & 0xfe) == 0xa8) {
        flush();
        AppendUnicodeEscape(out, static_cast<std::uint8_t>(text[i + 2]) == 0xa8 ? 0x2028 : 0x2029);
        i += 3;
        plain = i;
      } else if (n == 0) {
        flush();
        out += "\xef\xbf\xbd";
        plain = ++i;
      } else {
        i += n;
      }
      continue;
    }
    const char* short_escape = nullptr;
    switch (c) {
      case '"': short_escape = "\\\""; break;
      case '\\': short_escape = "\\\\"; break;
      case '\n': short_escape = "\\n"; break;
      case '\r': short_escape = "\\r"; break;
      case '\t': short_escape = "\\t"; break;
      case '\b': short_escape = "\\b"; break;
      case '\f': short_escape = "\\f"; break;
      default: break;
    }
    const bool html = escape_html && (c == '<' || c == '>' || c == '&');
    if (short_escape == nullptr && c >= 0x20 && !html) {
      ++i;
      continue;
    }
    flush();
    if (short_escape != nullptr) {
      out += short_escape;
    } else {
      AppendUnicodeEscape(out, c);
    }
    plain = ++i;
  }
  flush();
  out += '"';
}

}  // namespace brovin::util
