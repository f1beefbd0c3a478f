#ifndef BROVIN_BENCH_MATCH_TEXTS_H_
#define BROVIN_BENCH_MATCH_TEXTS_H_

// Texts that MATCH patterns are timed on: pseudo-random, so that a DFA meets
// ever new states, or uniform, so that every position of a class stays alive.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "util/utf8.h"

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
  kMostlyBraces,   // '}' twice as often as '{': more threads start
};
inline constexpr int kMatchTextKinds = 9;

inline void AppendUTF8(std::string& out, char32_t c) {
  char bytes[4];
  out.append(bytes, util::UTF8Encode(c, bytes));
}

// A class of every other byte from `first` to below `end`, written out
// ("[^\x00\x02...\x7e]"), with `tail` as further members: many ranges,
// an instruction each for RE2.
inline std::string EveryOtherByteClass(bool negated, int first, const std::string& tail = "", int end = 0x7F) {
  std::string text = negated ? "[^" : "[";
  char buffer[8];
  for (int c = first; c < end; c += 2) {
    std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
    text += buffer;
  }
  return text + tail + "]";
}

inline std::string MakeMatchText(MatchText kind, std::size_t bytes, std::uint32_t seed = 12345) {
  std::string text;
  std::uint32_t x = seed;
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
      case MatchText::kMostlyBraces:
        text += r % 3 != 0 ? '}' : '{';
        break;
    }
  }
  return text;
}

// `count` distinct values of `bytes` each, as stored values are: a DFA meets
// new states in every one of them.
inline std::vector<std::string> MakeMatchValues(MatchText kind, std::size_t bytes, int count) {
  std::vector<std::string> values;
  for (int i = 0; i < count; ++i) {
    values.push_back(MakeMatchText(kind, bytes, 12345 + 7919 * static_cast<std::uint32_t>(i)));
  }
  return values;
}

}  // namespace brovin::bench

#endif  // BROVIN_BENCH_MATCH_TEXTS_H_
