// The filter unit's building blocks: Unicode lower-case comparison and the
// compiled-pattern cache.

#include <malloc.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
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
  RegexCache cache(4 * kPatternMemory);
  std::shared_ptr<const RE2> first = cache.Get("a+b");
  EXPECT_TRUE(first->ok());
  EXPECT_EQ(cache.Get("a+b"), first);
  std::shared_ptr<const RE2> bad = cache.Get("(");
  EXPECT_FALSE(bad->ok());
  EXPECT_EQ(bad->error(), "missing ): (");
  EXPECT_EQ(cache.Get("("), bad);
  EXPECT_EQ(cache.size(), 2u);
}

TEST(RegexCacheTest, StaysBoundedByMemoryAndKeepsEvictedPatternsAlive) {
  RegexCache cache(3 * kPatternMemory + 1000);
  std::shared_ptr<const RE2> held = cache.Get("0p");
  for (int i = 1; i < 50; ++i) cache.Get(std::to_string(i) + "p");
  EXPECT_EQ(cache.size(), 3u);
  EXPECT_LE(cache.charged_bytes(), 3 * kPatternMemory + 1000);
  EXPECT_TRUE(RE2::FullMatch("0p", *held));
  // Failed patterns hold little and are counted so: many fit beside them.
  for (int i = 0; i < 50; ++i) cache.Get(std::to_string(i) + "(");
  EXPECT_GT(cache.size(), 50u);
  EXPECT_LE(cache.charged_bytes(), 3 * kPatternMemory + 1000);
}

TEST(RegexCacheTest, SharedAcrossThreads) {
  RegexCache cache(8 * kPatternMemory);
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

TEST(RegexCacheTest, ProgramsOverTheBudgetFailLargeOnesAreNotKept) {
  RegexCache cache(8 * kPatternMemory);
  // 18 bytes whose program would take megabytes.
  std::shared_ptr<const RE2> hostile = cache.Get("k1(?:\\pL|\\pN){405}");
  EXPECT_FALSE(hostile->ok());
  EXPECT_EQ(hostile->error(), "pattern too large - compile failed");
  // Within the budget but large: compiled, used, not kept.
  std::shared_ptr<const RE2> large = cache.Get("\\pL{10}");
  ASSERT_TRUE(large->ok());
  EXPECT_GT(large->ProgramSize(), kMaxKeptProgramSize);
  EXPECT_TRUE(RE2::PartialMatch("x\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9" "abcdey", *large));
  EXPECT_NE(cache.Get("\\pL{10}"), large);
  EXPECT_EQ(cache.size(), 1u);  // the failed one
}

TEST(RegexCacheTest, OrdinaryPatternsHitThisThreadsSlots) {
  const RE2* first = &*ThreadCachedPattern("^pump-[0-9]+$");
  EXPECT_EQ(&*ThreadCachedPattern("^pump-[0-9]+$"), first);
  EXPECT_TRUE(RE2::FullMatch("pump-01", *ThreadCachedPattern("^pump-[0-9]+$")));
  // A large program is compiled for each use and owned by the reference.
  PatternRef large = ThreadCachedPattern("\\pL{10}");
  ASSERT_TRUE(large->ok());
  EXPECT_NE(&*ThreadCachedPattern("\\pL{10}"), &*large);
  EXPECT_EQ(&*ThreadCachedPattern("^pump-[0-9]+$"), first);
}

// Resident memory of this process, in bytes, after giving freed memory back.
std::size_t ResidentBytes() {
  ::malloc_trim(0);
  std::ifstream statm("/proc/self/statm");
  std::size_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Patterns from requests must not pin memory: 200 hostile ones from eight
// threads, half with huge programs and half with small programs whose DFAs
// grow to their budget, leave resident memory within the bound the cache
// promises: 32 MiB shared, and four slots of 1 MiB per thread that may hold
// patterns the shared cache has let go. (Before the bound: about 350 MiB.)
TEST(RegexCacheTest, HostilePatternsFromManyThreadsPinBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's quarantine keeps freed memory resident";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "AddressSanitizer's quarantine keeps freed memory resident";
#endif
#endif
  constexpr int kThreads = 8;
  constexpr int kPerThread = 25;
  constexpr std::size_t kBound = std::size_t{64} << 20;
  std::string text;  // pseudo-random a/b text: the DFA meets ever new states
  std::uint32_t x = 12345;
  for (int i = 0; i < (32 << 10); ++i) {
    x = x * 1103515245 + 12345;
    text.push_back((x >> 16) & 1 ? 'a' : 'b');
  }
  ThreadCachedPattern("warm-up");
  const std::size_t before = ResidentBytes();

  std::mutex mu;
  std::condition_variable cv;
  int done = 0;
  bool release = false;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        const std::string n = std::to_string(t * kPerThread + i);
        const std::string pattern = i % 2 == 0 ? "k" + n + "(?:\\pL|\\pN){405}"
                                               : "(?:a|b)*a(?:a|b){14}z" + n + "|(?:a|b)*b(?:a|b){14}$";
        PatternRef re = ThreadCachedPattern(pattern);
        if (re->ok()) re->Match(text, 0, text.size(), RE2::UNANCHORED, nullptr, 0);
      }
      // Hold this thread's slots while the memory is measured.
      std::unique_lock<std::mutex> lock(mu);
      ++done;
      cv.notify_all();
      cv.wait(lock, [&] { return release; });
    });
  }
  {
    std::unique_lock<std::mutex> lock(mu);
    cv.wait(lock, [&] { return done == kThreads; });
  }
  const std::size_t after = ResidentBytes();
  {
    std::lock_guard<std::mutex> lock(mu);
    release = true;
  }
  cv.notify_all();
  for (std::thread& t : threads) t.join();
  const std::size_t grown = after > before ? after - before : 0;
  EXPECT_LT(grown, kBound) << "resident memory grew by " << (grown >> 20) << " MiB";
  EXPECT_LE(RegexCache::Shared().charged_bytes(), std::size_t{32} << 20);
}

}  // namespace
}  // namespace brovin::query::filter_internal
