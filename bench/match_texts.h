#ifndef BROVIN_BENCH_MATCH_TEXTS_H_
#define BROVIN_BENCH_MATCH_TEXTS_H_

// Texts that MATCH patterns are timed on: pseudo-random, so that a DFA meets
// ever new states, or uniform, so that every position of a class stays alive;
// and resource names, as ordinary patterns meet them.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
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

// `count` distinct resource names as a list request meets them, such as
// "projects/fleet-12/robots/pump-3f9a2c/tasks/dock-417", about 50 bytes
// each; with `cjk_labels`, the words are two to four CJK ideographs. None
// holds a space, a dot or an error word, so an unanchored search of such a
// pattern reads every byte.
inline std::vector<std::string> MakeResourceNames(int count, bool cjk_labels) {
  static const char* const kWords[] = {"fleet", "pump",  "dock",   "arm",   "lidar", "tray",  "cart",
                                       "site",  "north", "charge", "route", "map",   "shelf", "gate"};
  static const char* const kCollections[] = {"robots", "tasks", "logs", "maps", "sessions"};
  std::vector<std::string> names;
  std::uint32_t x = 2024;
  auto next = [&x] {
    x = x * 1103515245 + 12345;
    return x >> 16;
  };
  auto label = [&](std::string& out) {
    if (cjk_labels) {
      for (std::uint32_t n = 2 + next() % 3; n > 0; --n) AppendUTF8(out, 0x4e00 + next() % 0x5000);
    } else {
      out += kWords[next() % std::size(kWords)];
    }
  };
  char hex[16];
  for (int i = 0; i < count; ++i) {
    std::string name = "projects/";
    label(name);
    name += "-" + std::to_string(next() % 100) + "/";
    name += kCollections[next() % std::size(kCollections)];
    name += "/";
    label(name);
    std::snprintf(hex, sizeof hex, "-%06x/", static_cast<unsigned>((next() << 8 ^ next()) & 0xffffff));
    name += hex;
    name += kCollections[next() % std::size(kCollections)];
    name += "/";
    label(name);
    name += "-" + std::to_string(i);
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace brovin::bench

#endif  // BROVIN_BENCH_MATCH_TEXTS_H_
