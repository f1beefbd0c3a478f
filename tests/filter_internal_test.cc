// The filter unit's building blocks: Unicode lower-case comparison and the
// compiled-pattern cache.

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "query/internal/lower_case.h"
#include "query/internal/regex_cache.h"

namespace brovin::query::filter_internal {
namespace {

TEST(EqualLoweredTest, Table) {
  struct Case {
    const char* a;
    const char* b;
    bool want;
  };
  const Case cases[] = {
      {"", "", true},
      {"ABC", "abc", true},
      {"ÄBC", "äbc", true},
      {"Σ", "σ", true},
      {"Σ", "ς", false},        // lower-case mapping, not case folding
      {"ẞ", "ß", true},         // U+1E9E maps to U+00DF
      {"ß", "ss", false},       // simple mapping: one code point to one
      {"İ", "i", true},         // U+0130 simple lower case is U+0069
      {"K", "k", true},         // KELVIN SIGN U+212A
      {"abc", "ab", false},
      {"ab", "abc", false},
      {"A\xff", "a\xff", true},  // stray bytes kept as they are
      {"\xff", "\xfe", false},
      {"\xc3", "\xc3", true},
      {"\xc3", "\xc3\x84", false},  // a truncated sequence is not the letter
      {"\xed\xa0\x80", "\xed\xa0\x80", true},  // encoded surrogate: raw bytes
      {"\xf0\x90\x90\x80", "\xf0\x90\x90\xa8", true},  // DESERET U+10400 -> U+10428
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EqualLowered(c.a, c.b), c.want) << '"' << c.a << "\" vs \"" << c.b << '"';
    EXPECT_EQ(EqualLowered(c.b, c.a), c.want) << '"' << c.b << "\" vs \"" << c.a << '"';
  }
}

TEST(RegexCacheTest, CompilesOncePerPattern) {
  RegexCache cache(4);
  std::shared_ptr<const RE2> first = cache.Get("a+b");
  EXPECT_TRUE(first->ok());
  EXPECT_EQ(cache.Get("a+b"), first);
  std::shared_ptr<const RE2> bad = cache.Get("(");
  EXPECT_FALSE(bad->ok());
  EXPECT_EQ(bad->error(), "missing ): (");
  EXPECT_EQ(cache.Get("("), bad);
  EXPECT_EQ(cache.size(), 2u);
}

TEST(RegexCacheTest, StaysBoundedAndKeepsEvictedPatternsAlive) {
  RegexCache cache(3);
  std::shared_ptr<const RE2> held = cache.Get("0p");
  for (int i = 1; i < 50; ++i) cache.Get(std::to_string(i) + "p");
  EXPECT_EQ(cache.size(), 3u);
  EXPECT_TRUE(RE2::FullMatch("0p", *held));
}

TEST(RegexCacheTest, SharedAcrossThreads) {
  RegexCache cache(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&cache, t] {
      for (int i = 0; i < 500; ++i) {
        const std::string pattern = std::to_string((i * 7 + t) % 20) + "x";
        std::shared_ptr<const RE2> re = cache.Get(pattern);
        ASSERT_TRUE(RE2::FullMatch(pattern, *re));
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_LE(cache.size(), 8u);
}

}  // namespace
}  // namespace brovin::query::filter_internal
