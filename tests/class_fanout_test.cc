// What a character class costs: the instruction lists worked out for it
// agree with what RE2 compiles, and MATCH patterns weigh them.

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <re2/re2.h>

#include "bench/match_texts.h"
#include "query/internal/class_fanout.h"
#include "query/internal/pattern_weight.h"
#include "query/internal/regex_cache.h"

namespace brovin::query::filter_internal {
namespace {

// `set` as an RE2 class.
std::string ClassText(const RuneSet& set) {
  std::string text = "[";
  char buffer[32];
  for (const auto& [lo, hi] : set.ranges()) {
    std::snprintf(buffer, sizeof buffer, "\\x{%X}-\\x{%X}", static_cast<unsigned>(lo), static_cast<unsigned>(hi));
    text += buffer;
  }
  return text + "]";
}

// RE2 reports the widest list of a program rounded up to a power of two:
// the lists worked out must fall in that bucket.
void ExpectRE2Agrees(const RuneSet& set) {
  const std::string text = ClassText(set);
  RE2::Options options;
  options.set_log_errors(false);
  const RE2 re(text, options);
  ASSERT_TRUE(re.ok()) << text << ": " << re.error();
  std::vector<int> histogram;
  const int bucket = re.ProgramFanout(&histogram);
  const RuneSet::Lists lists = set.Compiled();
  const std::size_t widest = std::max(lists.leading, lists.widest);
  EXPECT_LE(widest, std::size_t{1} << bucket) << text.substr(0, 200);
  if (bucket > 0) {
    EXPECT_GT(widest, std::size_t{1} << (bucket - 1)) << text.substr(0, 200);
  }
}

TEST(ClassFanoutTest, CountsWhatRE2Compiles) {
  struct Case {
    std::vector<std::pair<char32_t, char32_t>> ranges;
    bool fold;
    bool negate;
    std::size_t leading;
    std::size_t widest;
  };
  const Case cases[] = {
      {{{'a', 'a'}}, false, false, 1, 0},
      {{{'a', 'z'}, {'0', '9'}, {'_', '_'}, {'-', '-'}}, false, false, 4, 0},
      // Both cases of every letter: RE2 drops the upper-case ranges.
      {{{'0', '9'}, {'A', 'Z'}, {'_', '_'}, {'a', 'z'}}, false, false, 3, 0},
      // Everything but "a": two ASCII ranges and RE2's three runs of 80-10FFFF.
      {{{'a', 'a'}}, false, true, 5, 1},
      // k folds to K and the Kelvin sign (E2 84 AA).
      {{{'k', 'k'}}, true, false, 2, 1},
      // Three-byte characters that share their first two bytes.
      {{{0x4E00, 0x4E00}, {0x4E02, 0x4E02}, {0x4E04, 0x4E04}}, false, false, 1, 3},
      // Every odd ASCII byte and all of 7F-10FFFF: 51 ASCII ranges once the
      // odd upper-case letters go, then 7F, C2-DF, E0-EF, F0-F4.
      {[] {
         std::vector<std::pair<char32_t, char32_t>> odd;
         for (char32_t c = 0; c < 0x7F; c += 2) odd.emplace_back(c, c);
         return odd;
       }(),
       false, true, 54, 1},
  };
  for (const Case& c : cases) {
    RuneSet set;
    for (const auto& [lo, hi] : c.ranges) c.fold ? set.AddFolded(lo, hi) : set.Add(lo, hi);
    if (c.negate) set.Negate();
    const RuneSet::Lists lists = set.Compiled();
    EXPECT_EQ(lists.leading, c.leading) << ClassText(set);
    EXPECT_EQ(lists.widest, c.widest) << ClassText(set);
    ExpectRE2Agrees(set);
  }
}

// Random classes over every encoded length, negated and folded.
TEST(ClassFanoutTest, AgreesWithRE2OnRandomClasses) {
  std::mt19937 rng(7);
  const char32_t planes[] = {0x80, 0x800, 0x10000, 0x110000};
  for (int round = 0; round < 400; ++round) {
    RuneSet set;
    const int members = 1 + static_cast<int>(rng() % 40);
    const bool fold = rng() % 3 == 0;
    for (int m = 0; m < members; ++m) {
      const char32_t limit = planes[rng() % 4];
      char32_t lo = static_cast<char32_t>(rng() % limit);
      if (lo >= 0xD800 && lo <= 0xDFFF) lo = 0xE000;  // RE2 refuses surrogates in a class
      char32_t hi = lo + (rng() % 4 == 0 ? static_cast<char32_t>(rng() % 5000) : 0);
      if (lo < 0xD800 && hi >= 0xD800) hi = 0xD7FF;
      fold ? set.AddFolded(lo, hi) : set.Add(lo, hi);
    }
    if (rng() % 2 == 0) set.Negate();
    ExpectRE2Agrees(set);
  }
}

bool Contains(const RuneSet& set, char32_t c) {
  for (const auto& [lo, hi] : set.ranges()) {
    if (c >= lo && c <= hi) return true;
  }
  return false;
}

std::string UTF8(char32_t c) {
  std::string out;
  bench::AppendUTF8(out, c);
  return out;
}

// Case variants are RE2's: a class of every third code point under (?i)
// matches what the folded set holds, in the blocks that have cased
// letters. ICU's Unicode is newer than RE2's tables, so a few characters
// whose folding came later may be extra, which only counts a class higher;
// none may be missing.
TEST(ClassFanoutTest, FoldsAsRE2Does) {
  const std::pair<char32_t, char32_t> blocks[] = {{0, 0x600},         {0x10A0, 0x1100},   {0x13A0, 0x1400},
                                                  {0x1C80, 0x1CC0},   {0x1D00, 0x2200},   {0x2C00, 0x2D30},
                                                  {0xA640, 0xA800},   {0xAB70, 0xABC0},   {0xFB00, 0xFB20},
                                                  {0xFF20, 0xFF60},   {0x10400, 0x10600}, {0x10C80, 0x10D00},
                                                  {0x118A0, 0x11900}, {0x16E40, 0x16E80}, {0x1E900, 0x1E950}};
  std::vector<char32_t> extra;
  for (char32_t offset = 0; offset < 3; ++offset) {
    RuneSet set;
    std::string text = "(?i)[";
    char buffer[16];
    for (const auto& [begin, end] : blocks) {
      for (char32_t c = begin + offset; c < end; c += 3) {
        set.AddFolded(c, c);
        std::snprintf(buffer, sizeof buffer, "\\x{%X}", static_cast<unsigned>(c));
        text += buffer;
      }
    }
    RE2::Options options;
    options.set_log_errors(false);
    const RE2 re(text + "]", options);
    ASSERT_TRUE(re.ok()) << re.error();
    for (const auto& [begin, end] : blocks) {
      for (char32_t c = begin; c < end; ++c) {
        const bool want = RE2::FullMatch(UTF8(c), re);
        if (want) {
          EXPECT_TRUE(Contains(set, c)) << "U+" << std::hex << static_cast<unsigned>(c) << " missing";
        }
        if (!want && Contains(set, c)) extra.push_back(c);
      }
    }
  }
  EXPECT_LE(extra.size(), 12u) << "e.g. U+" << std::hex << static_cast<unsigned>(extra.front());
}

// Classes of many ranges weigh what RE2 compiles for them: negated, with
// non-ASCII members or folded alike. A class weighs 1, and 1 more for each four
// instructions a thread at it fans out to; ".*" weighs 8 and, anchored,
// keeps everything after it alive at every offset.
TEST(ClassWeightTest, ManyRangeClassesWeighTheirRanges) {
  using bench::EveryOtherByteClass;
  const std::string odd_negated = EveryOtherByteClass(true, 0);               // 51 ASCII ranges + 7F + 3 runs
  const std::string odd_with_e = EveryOtherByteClass(false, 1, "\xc3\xa9");  // 50 ASCII ranges + C3 A9
  const std::string odd_but_a = EveryOtherByteClass(true, 0, "\\x60b-\\x7f");  // a among the last ranges
  struct Case {
    std::string pattern;
    std::size_t figure;
    bool refused;
  };
  const Case cases[] = {
      {"^.*}" + odd_negated + "{37}", 8 + 1 + 37 * 14, true},
      {"^.*}" + odd_with_e + "{37}", 8 + 1 + 37 * 14, true},
      {"(?i)^.*}" + odd_negated + "{37}", 8 + 1 + 37 * 14, true},
      {"}" + odd_negated + "{37}z", 2 + 37 * 14, true},
      {"^.*" + odd_but_a + "{37}", 8 + 37 * 14, true},
      {"[\\pL" + odd_negated.substr(2), 12 + 51 / 4, false},  // \p as alone, then the other ranges
      // Within the limit.
      {"^.*}" + odd_negated + "{10}", 8 + 1 + 10 * 14, false},
      {"}" + odd_negated + "{11}z", 2 + 11 * 14, false},
      {"^.*}[\\x7b\\x7d]{37}", 8 + 1 + 37, false},
      // Ordinary classes keep their weights.
      {"[^a-z0-9-]", 4, false},
      {"^[^\\x00-\\x1f]{1,128}$", 9, false},
      {"\\W\\D\\S.", 16, false},
      {"(?i)[\\x{100}-\\x{17F}]", 4, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WeighPattern(c.pattern).cost(), c.figure) << c.pattern.substr(0, 60);
    const std::shared_ptr<const Pattern> compiled = CompilePattern(c.pattern);
    EXPECT_EQ(compiled->ok(), !c.refused) << c.pattern.substr(0, 60) << ": " << compiled->error();
  }
}

}  // namespace
}  // namespace brovin::query::filter_internal
