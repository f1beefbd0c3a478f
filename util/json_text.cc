#include "util/json_text.h"

#include <cstdint>

#include "util/utf8.h"

namespace brovin::util {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// Writes the escaped form of `text` (without the quotes) to `sink`, which
// takes (pointer, length) runs. Shared by the writer and the size count so
// that both always agree.
template <typename Sink>
void Escape(std::string_view text, bool escape_html, Sink&& sink) {
  // A run always ends at a replaced byte and restarts just after it, so text that needs no
  // escaping reaches the sink as one piece.
  std::size_t plain = 0;  // start of the run of bytes copied as they are
  std::size_t i = 0;
  auto flush = [&] { if (i > plain) sink(text.data() + plain, i - plain); };
  auto unicode = [&](unsigned code) {
    const char escape[] = {'\\', 'u', kHex[(code >> 12) & 0xf], kHex[(code >> 8) & 0xf],
                           kHex[(code >> 4) & 0xf], kHex[code & 0xf]};
    sink(escape, sizeof escape);
  };
  while (i < text.size()) {
    const auto c = static_cast<std::uint8_t>(text[i]);
    if (c >= 0x80) {
      const std::size_t n = UTF8SequenceLength(text.substr(i));
      if (n == 3 && c == 0xe2 && static_cast<std::uint8_t>(text[i + 1]) == 0x80 &&
          (static_cast<std::uint8_t>(text[i + 2]) & 0xfe) == 0xa8) {
        flush();
        unicode(static_cast<std::uint8_t>(text[i + 2]) == 0xa8 ? 0x2028 : 0x2029);
        i += 3;
        plain = i;
      } else if (n == 0) {
        flush();
        sink("\xef\xbf\xbd", 3);  // U+FFFD
        // Only one bad byte is replaced per step, and the next byte is examined again. A broken
        // three-byte sequence may therefore give one to three U+FFFD marks.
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
      sink(short_escape, 2);
    } else {
      unicode(c);
    }
    plain = ++i;
  }
  flush();
}

}  // namespace

std::size_t JSONStringSize(std::string_view text, bool escape_html) {
  // Starts at 2 for the two quotes. For a"b the count is 2 + 1 + 2 + 1 = 6.
  std::size_t size = 2;
  Escape(text, escape_html, [&size](const char*, std::size_t n) { size += n; });
  return size;
}

void AppendJSONString(std::string& out, std::string_view text, bool escape_html) {
  out += '"';
  Escape(text, escape_html, [&out](const char* p, std::size_t n) { out.append(p, n); });
  out += '"';
}

}  // namespace brovin::util
