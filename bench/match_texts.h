#ifndef BROVIN_BENCH_MATCH_TEXTS_H_
#define BROVIN_BENCH_MATCH_TEXTS_H_

// Texts that MATCH patterns are timed on: pseudo-random, so that a DFA meets
// ever new states, or uniform, so that every position of a class stays alive.

#include <cstddef>
#include <cstdint>
#include <string>

namespace brovin::bench {

enum class MatchText {
  kAB,             // 'a' and 'b'
  kA,              // all 'a': keeps every position of an a/b or word class alive
  kAscii,          // printable ASCII
  kCJK,            // CJK ideographs, three bytes each
  kOneCJK,         // one ideograph over and over
  kLatinExtended,  // two bytes each
  kMixed,          // 'a', 'k', ideographs and the Kelvin sign, which (?i)k matches
  kBraces,         // '}' and '{': keeps alive every copy of a class holding both
};
inline constexpr int kMatchTextKinds = 8;

inline void AppendUTF8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

inline std::string MakeMatchText(MatchText kind, std::size_t bytes) {
  std::string text;
  std::uint32_t x = 12345;
  while (text.size() < bytes) {
    x = x * 1103515245 + 12345;
    const std::uint32_t r = x >> 16;
    switch (kind) {
      case MatchText::kAB:
        text += (r & 1) != 0 ? 'a' : 'b';
        break;
      case MatchText::kA:
        text += 'a';
        break;
      case MatchText::kAscii:
        text += static_cast<char>(' ' + r % 95);
        break;
      case MatchText::kCJK:
        AppendUTF8(text, 0x4e00 + r % 0x5000);
        break;
      case MatchText::kOneCJK:
        AppendUTF8(text, 0x4e00);
        break;
      case MatchText::kLatinExtended:
        AppendUTF8(text, 0x100 + r % 0x80);
        break;
      case MatchText::kMixed: {
        const char32_t choices[] = {'a', 'k', 0x4e00 + r % 64, 0x212A};
        AppendUTF8(text, choices[r % 4]);
        break;
      }
      case MatchText::kBraces:
        text += (r & 1) != 0 ? '}' : '{';
        break;
    }
  }
  return text;
}

}  // namespace brovin::bench

#endif  // BROVIN_BENCH_MATCH_TEXTS_H_
