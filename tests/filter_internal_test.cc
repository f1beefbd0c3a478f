// The filter unit's building blocks: Unicode lower-case comparison and the
// compiled-pattern cache.

#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <re2/re2.h>

#include "bench/alloc_counter.h"
#include "bench/dfa_probe.h"
#include "bench/match_texts.h"
#include "bench/peak_resident.h"
#include "query/internal/lower_case.h"
#include "query/internal/regex_cache.h"
#include "tests/support/held_static.h"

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
  std::shared_ptr<const Pattern> first = cache.Get("a+b");
  EXPECT_TRUE(first->ok());
  EXPECT_EQ(cache.Get("a+b"), first);
  std::shared_ptr<const Pattern> bad = cache.Get("(");
  EXPECT_FALSE(bad->ok());
  EXPECT_EQ(bad->error(), "missing ): (");
  EXPECT_EQ(cache.Get("("), bad);
  EXPECT_EQ(cache.size(), 2u);
}

// A kept pattern stays charged while anyone holds it, in the map or not;
// what the holders take is not handed out again.
TEST(RegexCacheTest, StaysBoundedByMemoryAndKeepsEvictedPatternsAlive) {
  const std::size_t each = WorstCaseBytes(*CompilePattern("0p"));
  EXPECT_GT(each, static_cast<std::size_t>(kSmallPatternMemory));
  RegexCache cache(each + (64 << 10));
  std::shared_ptr<const Pattern> held = cache.Get("0p");
  EXPECT_TRUE(held->charged());
  std::shared_ptr<const Pattern> over = cache.Get("1p");
  EXPECT_FALSE(over->charged());
  EXPECT_TRUE(RE2::FullMatch("1p", over->re()));
  EXPECT_EQ(cache.size(), 1u);  // "0p" stays: evicting it would free nothing
  EXPECT_EQ(cache.charged_bytes(), each);
  held.reset();
  EXPECT_EQ(cache.charged_bytes(), each);  // kept by the map
  held = cache.Get("1p");
  EXPECT_TRUE(held->charged());
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.charged_bytes(), each);
  EXPECT_FALSE(cache.Get("0p")->charged());  // "1p" is held
  held.reset();
  EXPECT_TRUE(cache.Get("0p")->charged());  // now "1p" makes room
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.charged_bytes(), each);
  // Failed patterns hold their error only and are counted so: many fit.
  for (int i = 0; i < 50; ++i) cache.Get(std::to_string(i) + "(");
  EXPECT_EQ(cache.size(), 51u);
  EXPECT_LT(cache.charged_bytes(), each + 50 * 1024);
}

TEST(RegexCacheTest, SharedAcrossThreads) {
  RegexCache cache(8 * WorstCaseBytes(*CompilePattern("10x")));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&cache, t] {
      for (int i = 0; i < 500; ++i) {
        const std::string pattern = std::to_string((i * 7 + t) % 20) + "x";
        std::shared_ptr<const Pattern> re = cache.Get(pattern);
        ASSERT_TRUE(RE2::FullMatch(pattern, re->re()));
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_LE(cache.size(), 8u);
}

TEST(RegexCacheTest, ProgramsOverTheBudgetFailLargeOnesAreKept) {
  RegexCache cache(4 * kMaxPatternMemory);
  // 22 bytes whose program would take more than RE2's default budget.
  std::shared_ptr<const Pattern> hostile = cache.Get("^(?:\\pL|\\pN){1,1000}$");
  EXPECT_FALSE(hostile->ok());
  EXPECT_EQ(hostile->error(), "pattern too large - compile failed");
  // Up to that budget, RE2's default, a program that fits is compiled.
  std::shared_ptr<const Pattern> anchored = cache.Get("^\\pL{1,100}$");
  ASSERT_TRUE(anchored->ok()) << anchored->error();
  EXPECT_GT(anchored->budget(), kPatternMemory);
  EXPECT_LE(anchored->budget(), kMaxPatternMemory);
  // Large programs are compiled once and kept like small ones; with Unicode
  // classes, or when the smaller budget does not fit them, under the larger.
  std::shared_ptr<const Pattern> large = cache.Get("\\pL{4}");
  ASSERT_TRUE(large->ok());
  EXPECT_GT(large->re().ProgramSize(), 4000);
  EXPECT_EQ(large->budget(), kPatternMemory);
  EXPECT_TRUE(RE2::PartialMatch("x\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9" "ey", large->re()));
  EXPECT_EQ(cache.Get("\\pL{4}"), large);
  std::string wide_class = "[";  // 1300 characters of three bytes each
  for (char32_t c = 0x4e00; c < 0x4e00 + 2600; c += 2) bench::AppendUTF8(wide_class, c);
  std::shared_ptr<const Pattern> retried = cache.Get(wide_class + "]{17}");
  ASSERT_TRUE(retried->ok()) << retried->error();
  EXPECT_GT(retried->budget(), kSmallPatternMemory);
  EXPECT_EQ(cache.Get("^pump-[0-9]+$")->budget(), kSmallPatternMemory);
  // Searched for from the end: the smaller budget keeps the reverse DFA of
  // its Unicode class from rebuilding states all along the text.
  EXPECT_LE(cache.Get("a[\\pL\\pN]*$")->budget(), kSmallPatternMemory);
  EXPECT_EQ(cache.size(), 6u);
  EXPECT_EQ(cache.compiles(), 6u);
}

// How the scan counts: each construct once, so that a miscount shows.
// "anchored" is the most alive at one offset, for patterns RE2 anchors at
// the start; 0 for the others.
TEST(PatternWeightTest, CountsPositionsWithRepetitionsExpanded) {
  struct Case {
    const char* pattern;
    std::size_t positions;
    std::size_t anchored;
    std::size_t repeat_total;
    bool end_anchor;
  };
  const Case cases[] = {
      {"abc", 3, 0, 0, false},
      {"x{3}", 3, 0, 3, false},
      {"(?:ab){3}", 6, 0, 3, false},
      {"(?:(?:ab){2}c){3}", 15, 0, 5, false},
      {"a|bc", 3, 0, 0, false},
      {"a*b+c?", 6, 0, 0, false},
      {"a*?", 2, 0, 0, false},
      {"a{2,4}", 6, 0, 4, false},  // two copies, two optional ones
      {"a{2,}", 4, 0, 2, false},   // two copies and a loop
      {"a{0}", 0, 0, 0, false},
      {"a{,5}", 5, 0, 0, false},  // no count: five literals
      {".", 4, 0, 0, false},
      {"[^a]", 4, 0, 0, false},
      {"\\W", 4, 0, 0, false},
      {"\\w", 2, 0, 0, false},
      {"\\d\\s", 2, 0, 0, false},
      {"[ab]", 1, 0, 0, false},
      {"[a-z0-9_-]", 2, 0, 0, false},
      {"[a-z0-9_.,;:!?]", 3, 0, 0, false},
      {"[[:word:]]", 2, 0, 0, false},
      {"[[:^alpha:]]", 4, 0, 0, false},
      {"\\pL", 12, 0, 0, false},
      {"\\p{Greek}", 12, 0, 0, false},
      {"[\\pL\\d]", 12, 0, 0, false},
      {"\xe4\xb8\x80", 2, 0, 0, false},  // a CJK character
      {"[\xe4\xb8\x80]", 4, 0, 0, false},
      {"\\x{41}\\x{4e00}", 3, 0, 0, false},
      {"\\x{4e00}{3}", 6, 0, 3, false},
      {"(?i)k", 2, 0, 0, false},
      {"(?i:k)k", 3, 0, 0, false},
      {"(?i)k(?-i)k", 3, 0, 0, false},
      {"\\Q.*{3}\\E", 5, 0, 0, false},
      {"\\Qab\\E{3}", 4, 0, 3, false},  // the count repeats the last literal
      {"[{500}]", 2, 0, 0, false},  // five members, no count
      {"\\b\\B\\z", 3, 0, 0, true},
      {"[$]\\$", 2, 0, 0, false},
      // A capturing group, plain or named, compiles two instructions.
      {"(ab){3}", 12, 0, 3, false},
      {"(?P<name>ab){3}", 12, 0, 3, false},
      {"(?<name>a)", 3, 0, 0, false},
      {"(){49}", 98, 0, 49, false},
      {"a(?:(){49}[ab]){20}c", 1982, 0, 69, false},
      {"a((([ab]))){149}c", 1045, 0, 149, false},
      {"()()()", 6, 0, 0, false},
      {"(?:)(?:|)", 0, 0, 0, false},
      // Anchored at the start: what is alive at one offset.
      {"^a$", 3, 2, 0, true},
      {"^x{1,64}", 128, 2, 64, false},  // one copy of x at each offset, not 64
      {"^x{64}", 65, 2, 64, false},
      {"^[A-Za-z0-9_-]{1,64}$", 256, 5, 64, true},
      {"^\\w{1,64}$", 256, 5, 64, true},
      {"^[a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?$", 253, 9, 61, true},
      {"^.{0,255}$", 2042, 10, 255, true},
      {"^[ab]*a[ab]{20}", 24, 23, 20, false},  // after the loop, any offset
      {"\\Aab|^cd", 6, 4, 0, false},
      {"(?:^ab|^cd)e", 7, 4, 0, false},
      {"^(?i)ab", 5, 3, 0, false},
      // Not anchored by RE2: weighed as unanchored.
      {"(?m)^ab", 3, 0, 0, false},
      {"^ab|cd", 5, 0, 0, false},
      {"(^ab)", 5, 0, 0, false},
      {"(?:)^ab", 3, 0, 0, false},
      {"^*ab", 4, 0, 0, false},
      {"^\\Cb", 3, 0, 0, false},  // \C reads bytes: offsets in characters do not hold
  };
  for (const Case& c : cases) {
    const PatternWeight weight = WeighPattern(c.pattern);
    EXPECT_EQ(weight.positions, c.positions) << c.pattern;
    EXPECT_EQ(weight.anchored_at_start, c.anchored != 0) << c.pattern;
    EXPECT_EQ(weight.positions_at_one_offset, c.anchored) << c.pattern;
    EXPECT_EQ(weight.repeat_total, c.repeat_total) << c.pattern;
    EXPECT_EQ(weight.end_anchor, c.end_anchor) << c.pattern;
  }
}

std::string Repeat(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// The text a pattern of `figure` positions is refused with.
std::string PositionsError(std::size_t figure) {
  return "pattern too large - " + std::to_string(figure) +
         " weighted character positions with repetitions expanded, more than 160: anchor it at the start with ^, "
         "use smaller repetition counts, or a StringArrayCondition IN for a list of exact names";
}

// Limits read from the text before RE2 parses anything; RE2's own errors
// pass unchanged.
TEST(RegexCacheTest, RefusesPatternsOverTheLimits) {
  const std::string too_long = "pattern too long - more than 4096 bytes";
  const std::string classes = "pattern too large - more than 64 Unicode classes (\\p, \\P)";
  const std::string repeats = "pattern too large - repetition counts add up to more than 1000";
  struct Case {
    std::string pattern;
    std::string error;  // empty: compiles
  };
  const Case cases[] = {
      {Repeat("a{0}", 1024), ""},
      {Repeat("a{0}", 1024) + "a", too_long},
      {Repeat("\\pL", 12000), too_long},
      {Repeat("\\pL{0}", 64), ""},
      {Repeat("\\pL{0}", 65), classes},
      {Repeat("[\\PN\\p{Greek}]", 33), classes},
      {Repeat("\\\\pL{0}", 65), ""},  // an escaped backslash, then "pL{0}"
      {"a{500}b{501}", repeats},
      {"(?:a{2,600}){0,1}b{400,}", repeats},
      {Repeat("(?:\\pL|\\pN){405}", 3), repeats},
      {Repeat("a{,9}\\{999}", 10), ""},  // literal braces
      {"[{500}]\\Q{600}\\E", ""},        // braces in brackets and quotes
      // Braces of escapes are no repetition counts.
      {"\\x{2000}", ""},
      {"[\\x{1001}]", ""},
      {"^a{2}\\x{3000}{3}$", ""},
      {Repeat("(?i)[\\x{100}-\\x{17F}]", 11), ""},
      {Repeat("\\x{10FFFF}\\p{Greek}\\P{Lu}", 6), ""},
      // Positions, with counted repetitions expanded.
      {"[ab]{159}c", ""},
      {"[ab]{160}c", PositionsError(161)},
      {"[ab]{999}c", PositionsError(1000)},
      {".{999}z", PositionsError(3997)},
      {"(?s:.){1000}z", PositionsError(4001)},
      {"(?:[ab]*a[ab]{20}|[ab]{0,900})z", PositionsError(1824)},
      {"(?:(?:a{0,30}){0,30})", PositionsError(3600)},
      {Repeat("ab", 80), ""},
      {Repeat("ab", 80) + "c", PositionsError(161)},
      {Repeat("\\P{Lu}", 64), PositionsError(768)},
      {Repeat("\xe4\xb8\x80\xe4\xb8\x81|", 100) + "z", PositionsError(401)},  // two CJK characters a hundred times
      // Capturing groups count.
      {"a(?:" + Repeat("(){49}", 20) + "[ab]){20}c", PositionsError(39222)},
      {"a(?:" + Repeat("()", 1000) + "[ab]){20}c", PositionsError(40022)},
      {"a((([ab]))){149}c", PositionsError(1045)},
      {"(){80}", ""},
      {"(){81}", PositionsError(162)},
      // Ordinary patterns, anchored or light.
      {"^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$", ""},
      {"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}", ""},
      {"(?i)^robot-[a-z0-9_-]{1,32}$", ""},
      {"^[A-Za-z0-9_-]{1,64}$", ""},
      {"^\\w{1,64}$", ""},
      {"^[a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?$", ""},
      {"^.{0,255}$", ""},
      {"^\\pL{1,100}$", ""},
      {"^busy-[0-9]+$|^pump-[0-9]+$", ""},
      {"^(?:[ab]*a[ab]{20}|[ab]{0,900})z", ""},  // refused unanchored, above
      // Anchored, yet too much alive at once: after a loop every later
      // position can be reached at any offset.
      {"^[ab]*a[ab]{200}",
       "pattern too large - 203 weighted character positions alive at one offset, more than 160: use smaller "
       "repetition counts or fewer alternatives"},
      // Anchoring that RE2 does not run as such.
      {"(?m)^[A-Za-z0-9_-]{1,64}$", PositionsError(256)},
      {"^[a-z]{1,255}|[a-z]{1,255}$", PositionsError(1020)},
      // RE2's errors come first where the scan cannot tell.
      {"(", "missing ): ("},
      {"[ab]{30}(", "missing ): [ab]{30}("},
      {"((a{10}){10}){11}", "invalid repetition size: {11}"},
      // Malformed and too large: the scan's error, before RE2 parses it.
      {"[ab]{300}(", PositionsError(302)},  // the unclosed group counts
  };
  for (const Case& c : cases) {
    std::shared_ptr<const Pattern> compiled = CompilePattern(c.pattern);
    EXPECT_EQ(compiled->ok(), c.error.empty()) << c.pattern.substr(0, 40);
    EXPECT_EQ(compiled->error(), c.error) << c.pattern.substr(0, 40);
  }
}

// Ordinary patterns, anchored or with negated classes, give the right
// answers.
TEST(RegexCacheTest, OrdinaryPatternsMatch) {
  struct Case {
    const char* pattern;
    std::string text;
    bool want;
  };
  const Case cases[] = {
      {"^[A-Za-z0-9_-]{1,64}$", "robot_07-east", true},
      {"^[A-Za-z0-9_-]{1,64}$", std::string(64, 'a'), true},
      {"^[A-Za-z0-9_-]{1,64}$", std::string(65, 'a'), false},
      {"^[A-Za-z0-9_-]{1,64}$", "robot 07", false},
      {"^\\w{1,64}$", "dock_7", true},
      {"^\\w{1,64}$", "", false},
      {"^[a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?$", "a", true},
      {"^[a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?$", "fleet-01", true},
      {"^[a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?$", "fleet-", false},
      {"^[a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?$", std::string(64, 'a'), false},
      {"^.{0,255}$", std::string(255, 'x'), true},
      {"^.{0,255}$", std::string(256, 'x'), false},
      {"^.{0,255}$", Repeat("\xe4\xb8\x80", 255), true},
      {"^busy-[0-9]+$|^pump-[0-9]+$", "pump-42", true},
      {"^busy-[0-9]+$|^pump-[0-9]+$", "a pump-42", false},
      {"^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$", "ops@fleet.example", true},
      {"^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$", "ops @fleet.example", false},
      {"^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$", "ops@@fleet.example", false},
      {"^[^,]*,[^,]*,[^,]*$", "a,b,c", true},
      {"^[^,]*,[^,]*,[^,]*$", ",,", true},
      {"^[^,]*,[^,]*,[^,]*$", "a,b,c,d", false},
      {"^[^\\x00-\\x1f]{1,128}$", std::string(128, 'x'), true},
      {"^[^\\x00-\\x1f]{1,128}$", std::string(129, 'x'), false},
      {"^[^\\x00-\\x1f]{1,128}$", "dock\t7", false},
      {"^[^\\x00-\\x1f]{1,128}$", "d\xc3\xa9p\xc3\xb4t", true},
      {"[^a-z0-9-]", "fleet-01", false},
      {"[^a-z0-9-]", "fleet_01", true},
      {"^[^/]{1,255}$", std::string(255, 'x'), true},
      {"^[^/]{1,255}$", std::string(256, 'x'), false},
      {"^[^/]{1,255}$", "configs/site-a", false},
  };
  for (const Case& c : cases) {
    std::shared_ptr<const Pattern> compiled = CompilePattern(c.pattern);
    ASSERT_TRUE(compiled->ok()) << c.pattern << ": " << compiled->error();
    EXPECT_EQ(compiled->re().Match(c.text, 0, c.text.size(), RE2::UNANCHORED, nullptr, 0), c.want)
        << c.pattern << " on " << c.text.substr(0, 20);
  }
}

TEST(RegexCacheTest, OrdinaryPatternsHitThisThreadsSlots) {
  const Pattern* first = &*ThreadCachedPattern("^pump-[0-9]+$");
  EXPECT_EQ(&*ThreadCachedPattern("^pump-[0-9]+$"), first);
  EXPECT_TRUE(RE2::FullMatch("pump-01", ThreadCachedPattern("^pump-[0-9]+$")->re()));
  // A hit, of a pattern or of a kept error, allocates nothing.
  const Pattern* bad = &*ThreadCachedPattern("(pump");
  const Pattern* large = &*ThreadCachedPattern("\\pL{10}");
  const long before = bench::AllocationCount();
  for (int i = 0; i < 99; ++i) {
    const Pattern* want = i % 3 == 0 ? first : i % 3 == 1 ? bad : large;
    EXPECT_EQ(&*ThreadCachedPattern(want->text()), want);
  }
  EXPECT_EQ(bench::AllocationCount() - before, 0);
}

// Runs `work(t)` on each of `count` threads, then `then()` while those
// threads sit idle, still alive with their thread-local slots, as a
// server's pool does between requests.
void WhileThreadsIdle(int count, const std::function<void(int)>& work, const std::function<void()>& then) {
  std::mutex mu;
  std::condition_variable cv;
  int done = 0;
  bool release = false;
  std::vector<std::thread> threads;
  for (int t = 0; t < count; ++t) {
    threads.emplace_back([&, t] {
      work(t);
      std::unique_lock<std::mutex> lock(mu);
      ++done;
      cv.notify_all();
      cv.wait(lock, [&] { return release; });
    });
  }
  {
    std::unique_lock<std::mutex> lock(mu);
    cv.wait(lock, [&] { return done == count; });
  }
  then();
  {
    std::lock_guard<std::mutex> lock(mu);
    release = true;
  }
  cv.notify_all();
  for (std::thread& t : threads) t.join();
}

// Sixty-four threads each use four patterns, then sit idle. Their slots
// must not keep the cache from keeping a new pattern: it is compiled once
// for ten thousand values and then found without allocating.
TEST(RegexCacheTest, IdleThreadsDoNotPinTheCache) {
  const auto use_four = [](int t) {
    for (int i = 0; i < 4; ++i) {
      const std::string pattern = "^idle-" + std::to_string(t) + "-" + std::to_string(i) + "-[0-9]+$";
      ASSERT_TRUE(ThreadCachedPattern(pattern)->ok());
    }
  };
  WhileThreadsIdle(64, use_four, [] {
    const std::string text = "pump-0042 at dock 7";
    const std::size_t compiles = RegexCache::Shared().compiles();
    {
      PatternRef re = ThreadCachedPattern("^pump-[0-9]+ at");  // compiled, and its DFA built
      ASSERT_TRUE(re->ok() && re->re().Match(text, 0, text.size(), RE2::UNANCHORED, nullptr, 0));
    }
    const long before = bench::AllocationCount();
    for (int i = 0; i < 10000; ++i) {
      PatternRef re = ThreadCachedPattern("^pump-[0-9]+ at");
      ASSERT_TRUE(re->re().Match(text, 0, text.size(), RE2::UNANCHORED, nullptr, 0));
    }
    EXPECT_EQ(bench::AllocationCount() - before, 0);
    EXPECT_EQ(RegexCache::Shared().compiles() - compiles, 1u);
    EXPECT_LE(RegexCache::Shared().charged_bytes(), std::size_t{32} << 20);
  });
}

// Running evaluations hold the whole budget: a new pattern is compiled once
// for the messages that follow on this thread, and the held patterns stay
// in the cache, as dropping them would free nothing.
TEST(RegexCacheTest, AFullBudgetNeitherEmptiesTheCacheNorCompilesPerMessage) {
  RegexCache& cache = RegexCache::Shared();
  std::vector<std::shared_ptr<const Pattern>> running;
  for (;;) {
    std::shared_ptr<const Pattern> held = cache.Get("^held-" + std::to_string(running.size()) + "-[0-9]+$");
    if (!held->charged() || held->overflow()) break;
    running.push_back(std::move(held));
  }
  ASSERT_GT(running.size(), 50u);
  const std::size_t size = cache.size();
  const std::size_t compiles = cache.compiles();
  for (int i = 0; i < 1000; ++i) {
    PatternRef re = ThreadCachedPattern("(?i)^full-budget-[a-z0-9_-]{1,32}$");
    ASSERT_TRUE(re->ok());
    ASSERT_TRUE(re->re().Match("Full-Budget-7", 0, 13, RE2::UNANCHORED, nullptr, 0));
  }
  EXPECT_EQ(cache.compiles() - compiles, 1u);
  EXPECT_EQ(cache.size(), size);
  EXPECT_GE(size, running.size());
  EXPECT_GT(cache.overflow_bytes(), 0u);
  // Each thread keeps its own, or shares the compile of a thread that asked
  // at the same time: at most one compile per thread.
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 250; ++i) {
        PatternRef re = ThreadCachedPattern("^full-budget-[0-9]{1,8}$");
        ASSERT_TRUE(re->ok() && re->re().Match("full-budget-42", 0, 14, RE2::UNANCHORED, nullptr, 0));
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_GE(cache.compiles() - compiles, 2u);
  EXPECT_LE(cache.compiles() - compiles, 5u);
  EXPECT_EQ(cache.size(), size);
  EXPECT_LE(cache.overflow_bytes(), kSharedOverflowBytes);
  EXPECT_LE(cache.charged_bytes(), kSharedCacheBytes);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
// Resident memory is measured without AddressSanitizer only: its quarantine
// keeps freed memory resident.
constexpr bool kResidentMemoryMeasurable = !kUnderAddressSanitizer;

// Resident memory of this process, in bytes, after giving freed memory back.
std::size_t ResidentBytes() {
  ::malloc_trim(0);
  std::ifstream statm("/proc/self/statm");
  std::size_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// The growth of resident memory while eight threads, each having evaluated
// `per_thread` patterns made by `make(n)` (n distinct over all threads)
// against `text`, sit idle with their slots.
std::size_t ResidentGrowthFromThreads(int per_thread, const std::function<std::string(int)>& make,
                                      const std::string& text) {
  ThreadCachedPattern("warm-up");
  const std::size_t before = ResidentBytes();
  std::size_t after = before;
  WhileThreadsIdle(
      8,
      [&](int t) {
        for (int i = 0; i < per_thread; ++i) {
          PatternRef re = ThreadCachedPattern(make(t * per_thread + i));
          if (re->ok()) re->re().Match(text, 0, text.size(), RE2::UNANCHORED, nullptr, 0);
        }
      },
      [&] { after = ResidentBytes(); });
  return after > before ? after - before : 0;
}

// Patterns from requests must not pin memory: 200 hostile ones from eight
// threads, half with huge programs and half with small programs whose DFAs
// grow to their budget, leave resident memory within the bound the cache
// promises: 32 MiB for everything kept. (Before the bound: about 350 MiB.)
TEST(RegexCacheTest, HostilePatternsFromManyThreadsPinBoundedMemory) {
  if (!kResidentMemoryMeasurable) GTEST_SKIP() << "AddressSanitizer keeps freed memory resident";
  std::string text;  // pseudo-random a/b text: the DFA meets ever new states
  std::uint32_t x = 12345;
  for (int i = 0; i < (32 << 10); ++i) {
    x = x * 1103515245 + 12345;
    text.push_back((x >> 16) & 1 ? 'a' : 'b');
  }
  const std::size_t grown = ResidentGrowthFromThreads(
      25,
      [](int n) {
        std::string pattern = n % 2 == 0 ? "k" : "(?:a|b)*a(?:a|b){14}z";
        pattern += std::to_string(n);
        pattern += n % 2 == 0 ? "(?:\\pL|\\pN){405}" : "|(?:a|b)*b(?:a|b){14}$";
        return pattern;
      },
      text);
  EXPECT_LT(grown, std::size_t{64} << 20) << "resident memory grew by " << (grown >> 20) << " MiB";
  EXPECT_LE(RegexCache::Shared().charged_bytes(), std::size_t{32} << 20);
}

// RE2 keeps the parsed form of a pattern, which its program budget does not
// bound (about 8 KB per \pL), also when the program fails. 200 patterns of
// each shape from eight threads, long ones, failing ones and ones that
// compile to nothing, leave little behind. (Before the bounds: gigabytes.)
TEST(RegexCacheTest, ParsedFormsFromManyThreadsPinBoundedMemory) {
  if (!kResidentMemoryMeasurable) GTEST_SKIP() << "AddressSanitizer keeps freed memory resident";
  auto repeat = [](const char* piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
  };
  const std::string letters = repeat("\\pL", 12000);
  const std::string nothing = repeat("\\pL{0}", 12000);
  const std::string failing = repeat("\\pL", 64);  // within the limits, over the program budget
  const std::size_t grown = ResidentGrowthFromThreads(
      100,
      [&](int n) {
        const std::string id = std::to_string(n / 4);
        switch (n % 4) {
          case 0: return "k" + id + "(?:\\pL|\\pN){405}";
          case 1: return id + letters;
          case 2: return id + nothing;
          default: return id + failing;
        }
      },
      "a small blue widget with a steel handle");
  EXPECT_LT(grown, std::size_t{48} << 20) << "resident memory grew by " << (grown >> 20) << " MiB";
  EXPECT_LE(RegexCache::Shared().charged_bytes(), std::size_t{32} << 20);
}

using bench::PeakResident;

// One evaluation of a 36 KB pattern: refused before RE2 parses it. (Before
// the bound: a peak of about 366 MiB.)
TEST(RegexCacheTest, OneLongPatternPeaksLow) {
  if (!kResidentMemoryMeasurable) GTEST_SKIP() << "AddressSanitizer keeps freed memory resident";
  std::string pattern;
  for (int i = 0; i < 12000; ++i) pattern += "\\pL";
  const std::string text = "a small blue widget with a steel handle";
  const PeakResident peak;
  PatternRef re = ThreadCachedPattern(pattern);
  const bool matched = re->ok() && re->re().Match(text, 0, text.size(), RE2::UNANCHORED, nullptr, 0);
  EXPECT_LT(peak.grown(), std::size_t{64} << 20) << "peak grew by " << (peak.grown() >> 20) << " MiB";
  EXPECT_FALSE(matched);
  EXPECT_EQ(re->error(), "pattern too long - more than 4096 bytes");
}

// Threads that ask for one new pattern together get one compile of it and
// the same answer, compiled or refused.
TEST(RegexCacheTest, ThreadsAskingForOneNewPatternCompileItOnce) {
  struct Case {
    const char* pattern;
    const char* error;  // empty: compiles
  };
  const Case cases[] = {
      {"^\\pL{1,40}$", ""},
      {"^(?:\\pL|\\pN){1,1000}$", "pattern too large - compile failed"},
  };
  for (const Case& c : cases) {
    RegexCache cache(4 * kMaxPatternMemory);
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    std::vector<std::shared_ptr<const Pattern>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        ready.fetch_add(1);
        while (ready.load() < kThreads) std::this_thread::yield();
        got[t] = cache.Get(c.pattern);
      });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(cache.compiles(), 1u) << c.pattern;
    for (const std::shared_ptr<const Pattern>& p : got) EXPECT_EQ(p, got[0]) << c.pattern;
    EXPECT_EQ(got[0]->ok(), *c.error == '\0') << c.pattern;
    EXPECT_EQ(got[0]->error(), c.error) << c.pattern;
  }
}

// Compiles beyond the starting budget run on the compile lanes' own threads,
// however many callers ask: the heavy ones take turns for a few slots, and
// a pattern that fits a modest budget is answered while heavy ones wait.
TEST(RegexCacheTest, ModestPatternsDoNotWaitBehindHeavyCompiles) {
  constexpr int kHeavy = 8;
  RegexCache cache(4 * kMaxPatternMemory);
  std::vector<std::string> texts;
  for (int t = 0; t < kHeavy; ++t) texts.push_back("^\\pL{130}" + std::to_string(t));  // 4 MiB each
  std::vector<std::shared_ptr<const Pattern>> heavy(kHeavy);
  std::vector<std::thread> threads;
  {
    const HeavyCompileSlots all(kHeavyCompileSlots);
    for (int t = 0; t < kHeavy; ++t) {
      threads.emplace_back([&, t] { heavy[t] = cache.Get(texts[t]); });
    }
    while (HeavyCompileSlots::waiting() < kHeavy) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::shared_ptr<const Pattern> ordinary = cache.Get("^pump-[0-9]+$");
    EXPECT_TRUE(ordinary->ok());
    // Needs 1 MiB: compiled on the modest lane.
    std::shared_ptr<const Pattern> modest = cache.Get("^[\\pL\\pN_-]{3,32}$");
    ASSERT_TRUE(modest->ok()) << modest->error();
    EXPECT_GT(modest->budget(), kSmallPatternMemory);
    EXPECT_LE(modest->budget(), kModestCompileMemory);
    EXPECT_TRUE(RE2::FullMatch("dock_7", modest->re()));
    EXPECT_EQ(HeavyCompileSlots::waiting(), kHeavy);
    EXPECT_EQ(cache.compiles(), 2u);
  }
  for (std::thread& t : threads) t.join();
  for (const std::shared_ptr<const Pattern>& p : heavy) {
    ASSERT_TRUE(p->ok()) << p->text() << ": " << p->error();
    EXPECT_GT(p->budget(), kModestCompileMemory) << p->text();
  }
  EXPECT_EQ(cache.compiles(), 2u + kHeavy);
  EXPECT_EQ(HeavyCompileSlots::waiting(), 0);
  const CompileLaneThreads used = CompileLaneThreadsUsed();
  EXPECT_GE(used.heavy, 1);
  EXPECT_LE(used.heavy, kHeavyCompileSlots);
  EXPECT_GE(used.modest, 1);
  EXPECT_LE(used.modest, kModestCompileThreads);
}

// A pattern with a figure over kMaxDFAFigure gets a budget in which RE2's
// DFA cannot start (under 72 bytes per instruction, see regex_cache.cc), so
// that every search runs the simulation, which its figure bounds. Patterns
// up to it keep their DFA where their budget has room for its states, which
// programs of more than about 2,000 instructions (two \\pL make 2,400) have
// not under 1 MiB. Answers are the same either way.
TEST(RegexCacheTest, HighFiguresGetABudgetWithoutRoomForTheDFA) {
  // The check itself: RE2's own budget starts the DFA, a tiny one does not.
  {
    const RE2 defaults("pump-[0-9]+x");
    EXPECT_TRUE(bench::DFAAnswers(defaults, "a pump-12x"));
    RE2::Options options;
    options.set_log_errors(false);
    options.set_max_mem(72 * defaults.ProgramSize() - 1);
    const RE2 tiny("pump-[0-9]+x", options);
    ASSERT_TRUE(tiny.ok());
    EXPECT_FALSE(bench::DFAAnswers(tiny, "a pump-12x"));
  }
  struct Case {
    std::string pattern;
    std::string match;
    std::string miss;
    bool simulated;  // figure over kMaxDFAFigure
    bool dfa;
  };
  const Case cases[] = {
      {"a[ab]{60}z", "x" + std::string(61, 'a') + "z", std::string(80, 'a'), true, false},
      {"}" + bench::EveryOtherByteClass(true, 0) + "{11}z", "}" + std::string(11, '{') + "z", "}{z", true, false},
      {"\\pL{12}z", "\xc3\xa9" + Repeat("b", 11) + "z", Repeat("\xc3\xa9", 11) + "z", true, false},
      {".{39}z", std::string(39, '.') + "z", std::string(38, '.') + "z", true, false},
      {"[a-z0-9-]{1,63}\\.example\\.com$", "dock-7.example.com", "dock-7.example.org", true, false},
      {"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}",
       "id 123e4567-e89b-12d3-a456-426614174000", "123e4567-e89b-12d3-a456-42661417400", false, true},
      {"(?i)^robot-[a-z0-9_-]{1,32}$", "Robot-dock_7-east", "robot-dock 7-east", false, true},
      {"pump-[0-9]+x", "a pump-12x", "pump-x", false, true},
      // One Unicode class fits its DFA under 1 MiB; four (4,800
      // instructions) leave no room for its states, though the figure is 48.
      {"\\pL+x", "dockx", "dock-x", false, true},
      {"\\pL{4}", "dock", "do-ck", false, false},
  };
  for (const Case& c : cases) {
    std::shared_ptr<const Pattern> compiled = CompilePattern(c.pattern);
    ASSERT_TRUE(compiled->ok()) << c.pattern << ": " << compiled->error();
    EXPECT_EQ(WeighPattern(c.pattern).cost() > kMaxDFAFigure, c.simulated) << c.pattern;
    const std::int64_t instructions = compiled->re().ProgramSize();
    if (c.simulated) {
      EXPECT_LT(compiled->budget(), 72 * instructions) << c.pattern;
    } else {
      EXPECT_GE(compiled->budget(), kSmallPatternMemory) << c.pattern;
    }
    EXPECT_EQ(bench::DFAAnswers(compiled->re(), c.match), c.dfa) << c.pattern;
    EXPECT_EQ(bench::DFAAnswers(compiled->re(), c.miss), c.dfa) << c.pattern;
    for (int round = 0; round < 2; ++round) {
      EXPECT_TRUE(compiled->re().Match(c.match, 0, c.match.size(), RE2::UNANCHORED, nullptr, 0)) << c.pattern;
      EXPECT_FALSE(compiled->re().Match(c.miss, 0, c.miss.size(), RE2::UNANCHORED, nullptr, 0)) << c.pattern;
    }
  }
}

// An allocation that fails where a new pattern's compile is announced
// leaves nothing behind: the next request for it is answered.
TEST(RegexCacheTest, AFlightThatCannotBeMadeLeavesNothingBehind) {
  RegexCache cache(4 * kPatternMemory);
  bench::FailNextAllocationOnThisThread();
  EXPECT_THROW(cache.Get("^dock-[0-9]+$"), std::bad_alloc);
  std::shared_ptr<const Pattern> answered = cache.Get(std::string("^dock-[0-9]+$"));
  ASSERT_TRUE(answered->ok());
  EXPECT_TRUE(RE2::FullMatch("dock-7", answered->re()));
  EXPECT_EQ(cache.compiles(), 1u);
}

// Runs `body` in a child forked from this process and returns what it
// reports: empty when all went well. A child that has not answered within
// `limit` (it hangs) is killed and reported.
std::string InForkedChild(const std::function<std::string()>& body, std::chrono::seconds limit) {
  int report[2];
  if (pipe(report) != 0) return "pipe failed";
  const pid_t child = fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
    close(report[0]);
    std::string failure;
    try {
      failure = body();
    } catch (const std::exception& e) {
      failure = std::string("threw: ") + e.what();
    }
    failure += '\n';  // the end of the report
    (void)!write(report[1], failure.data(), failure.size());
    _exit(0);
  }
  close(report[1]);
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (got.empty() || got.back() != '\n') {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd readable{report[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
      kill(child, SIGKILL);
      got = "the child hung";
      break;
    }
    char buffer[512];
    const ssize_t n = read(report[0], buffer, sizeof buffer);
    if (n <= 0) {
      got = "the child died";
      break;
    }
    got.append(buffer, static_cast<std::size_t>(n));
  }
  close(report[0]);
  waitpid(child, nullptr, 0);
  if (!got.empty() && got.back() == '\n') got.pop_back();
  return got;
}

// What `pattern` from `cache` fails, or empty: compiled, with a budget
// from `least` (exclusive) to `most`, and matching `text`.
std::string Answered(RegexCache& cache, const std::string& pattern, std::int64_t least, std::int64_t most,
                     const std::string& text) {
  const std::shared_ptr<const Pattern> got = cache.Get(pattern);
  if (!got->ok()) return pattern + ": " + got->error();
  if (got->budget() <= least || got->budget() > most) {
    return pattern + ": budget " + std::to_string(got->budget());
  }
  if (!RE2::PartialMatch(text, got->re())) return pattern + ": no match in " + text;
  return "";
}

std::string Modest(const std::string& tail) { return "^[\\pL\\pN_-]{3,32}" + tail + "$"; }
std::string Heavy(const std::string& tail) { return "^\\pL{130}" + tail; }  // 4 MiB
const std::string kHeavyText = Repeat("\xc3\xa9", 130);

// A child forked after the compile lanes started, while another thread's
// compile waits on the heavy lane, compiles its own patterns, and that one
// again rather than wait for a flight that never lands there.
TEST(RegexCacheTest, AForkedChildCompilesAfresh) {
  RegexCache cache(4 * kMaxPatternMemory);
  ASSERT_EQ(Answered(cache, Modest("1"), kSmallPatternMemory, kModestCompileMemory, "dock-71"), "");
  ASSERT_EQ(Answered(cache, Heavy("1"), kModestCompileMemory, kMaxPatternMemory, kHeavyText + "1"), "");
  std::shared_ptr<const Pattern> in_parent;
  std::thread compiling;
  {
    const HeavyCompileSlots all(kHeavyCompileSlots);
    compiling = std::thread([&] { in_parent = cache.Get(Heavy("2")); });
    while (HeavyCompileSlots::waiting() < 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string failure = InForkedChild(
        [&]() -> std::string {
          // Before its first use the cache answers for the child: empty.
          if (cache.size() != 0 || cache.charged_bytes() != 0 || cache.compiles() != 0) {
            return "before its first use the cache counts " + std::to_string(cache.size()) + " patterns, " +
                   std::to_string(cache.charged_bytes()) + " bytes and " + std::to_string(cache.compiles()) +
                   " compiles";
          }
          for (const std::string& failed :
               {Answered(cache, Modest("2"), kSmallPatternMemory, kModestCompileMemory, "dock-72"),
                Answered(cache, Heavy("3"), kModestCompileMemory, kMaxPatternMemory, kHeavyText + "3"),
                Answered(cache, Heavy("2"), kModestCompileMemory, kMaxPatternMemory, kHeavyText + "2"),
                Answered(cache, Modest("1"), kSmallPatternMemory, kModestCompileMemory, "dock-71")}) {
            if (!failed.empty()) return failed;
          }
          if (!ThreadCachedPattern(Modest("3"))->ok()) return "the shared cache failed";
          if (cache.size() != 4) return "kept " + std::to_string(cache.size()) + " patterns";
          return "";
        },
        std::chrono::seconds(60));
    EXPECT_EQ(failure, "");
  }
  compiling.join();
  ASSERT_TRUE(in_parent->ok()) << in_parent->error();
  EXPECT_GT(in_parent->budget(), kModestCompileMemory);
}

// Case variants are constant data: a child forked while another thread
// compiles the process's first case-insensitive pattern folds its own at
// once.
TEST(RegexCacheTest, AChildForkedWhileAThreadFoldsCaseFoldsItsOwn) {
  RegexCache cache(4 * kPatternMemory);
  std::atomic<bool> started{false};
  std::thread folding([&] {
    started.store(true);
    for (int i = 0; i < 20; ++i) cache.Get("(?i)^[a-z\\x{E9}]+-" + std::to_string(i) + "$");
  });
  while (!started.load()) {
  }
  const std::string failure = InForkedChild(
      [&]() -> std::string {
        return Answered(cache, "(?i)^ROBOT-[a-z]+k$", 0, kMaxPatternMemory, "robot-Dock\xe2\x84\xaa");
      },
      std::chrono::seconds(60));
  folding.join();
  EXPECT_EQ(failure, "");
}

// RE2 builds its class of capture names in a guarded static on the first
// named group. Forked while another thread is held midway through building
// it, the child still compiles named groups: fork waits for the builder.
TEST(RegexCacheTest, AChildForkedWhileRE2BuildsItsCaptureNamesNamesGroups) {
  RegexCache cache(4 * kPatternMemory);
  std::thread building([&] {
    test::HoldNextStaticOnThisThread("libre2");
    cache.Get("^(?P<dock>[a-z]+)-[0-9]+$");
  });
  if (!test::WaitForHeldStatic(std::chrono::seconds(10))) {
    test::ReleaseHeldStatic();
    building.join();
    GTEST_SKIP() << "RE2's capture names were built before this test";
  }
  // Fork waits until the builder is let go.
  std::thread releasing([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    test::ReleaseHeldStatic();
  });
  const std::string failure = InForkedChild(
      [&]() -> std::string { return Answered(cache, "^(?P<pump>[a-z]+)-7$", 0, kMaxPatternMemory, "pump-7"); },
      std::chrono::seconds(60));
  releasing.join();
  building.join();
  EXPECT_EQ(failure, "");
}

// Children forked while other threads keep asking the cache for new
// patterns and evicting old ones find no lock held by those threads.
TEST(RegexCacheTest, ForksWhileThreadsUseTheCacheLeaveNoLockHeld) {
  // GCC 12's AddressSanitizer does not take its allocator's locks around
  // fork: a child can inherit one held by a thread that was allocating.
  if (kUnderAddressSanitizer) GTEST_SKIP() << "AddressSanitizer's allocator is not fork-safe";
  RegexCache cache(64 << 10);  // a few patterns: every new one evicts
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; !stop.load(); ++i) cache.Get("^pump-" + std::to_string(t) + "-" + std::to_string(i) + "$");
    });
  }
  for (int round = 0; round < 20; ++round) {
    const std::string failure = InForkedChild(
        [&]() -> std::string {
          const std::string pattern = "^dock-" + std::to_string(round) + "$";
          return cache.Get(pattern)->ok() && ThreadCachedPattern(pattern)->ok() ? "" : pattern + " failed";
        },
        std::chrono::seconds(60));
    EXPECT_EQ(failure, "") << "round " << round;
    if (!failure.empty()) break;
  }
  stop.store(true);
  for (std::thread& t : threads) t.join();
}

// With no thread to be started (the process at its thread limit), a lane
// that has none lets the caller compile; one that has some serves with
// those. Run in a child, whose lanes start afresh.
TEST(RegexCacheTest, LanesThatCannotStartThreadsStillAnswer) {
  const std::string failure = InForkedChild(
      [&]() -> std::string {
        RegexCache cache(4 * kMaxPatternMemory);
        struct Step {
          int starts;  // lane threads that may start before it
          bool heavy;
          CompileLaneThreads least;  // used after it
          CompileLaneThreads most;
        };
        const Step steps[] = {
            {0, false, {0, 0}, {0, 0}},  // no thread: on the caller's
            {0, true, {0, 0}, {0, 0}},
            {1, false, {1, 0}, {1, 0}},  // one modest thread
            {0, true, {1, 0}, {1, 0}},   // the modest lane serves with it
            {2, true, {1, 1}, {2, 1}},   // the modest lane's second, one heavy thread
            {-1, true, {1, 1}, {2, 2}},  // all start again
            {-1, false, {1, 1}, {2, 2}},
        };
        for (std::size_t i = 0; i < std::size(steps); ++i) {
          const Step& step = steps[i];
          LimitCompileThreadStartsForTesting(step.starts);
          std::string tail = "-";
          tail += std::to_string(i);
          const std::string failed =
              step.heavy ? Answered(cache, Heavy(tail), kModestCompileMemory, kMaxPatternMemory, kHeavyText + tail)
                         : Answered(cache, Modest(tail), kSmallPatternMemory, kModestCompileMemory, "dock" + tail);
          if (!failed.empty()) return "step " + std::to_string(i) + ": " + failed;
          const CompileLaneThreads used = CompileLaneThreadsUsed();
          if (used.modest < step.least.modest || used.modest > step.most.modest || used.heavy < step.least.heavy ||
              used.heavy > step.most.heavy) {
            return "step " + std::to_string(i) + ": " + std::to_string(used.modest) + " modest and " +
                   std::to_string(used.heavy) + " heavy threads used";
          }
        }
        // Through the filter's own path too.
        LimitCompileThreadStartsForTesting(0);
        if (!ThreadCachedPattern(Heavy("-shared"))->ok()) return "the shared cache failed";
        return "";
      },
      std::chrono::seconds(60));
  EXPECT_EQ(failure, "");
}

// A heavy compile that waits for a slot on its caller's thread (the heavy
// lane could start no thread) is counted as waiting, as on a lane thread.
TEST(RegexCacheTest, AHeavyCompileWaitingOnItsCallersThreadIsCounted) {
  const std::string failure = InForkedChild(
      [&]() -> std::string {
        RegexCache cache(4 * kMaxPatternMemory);
        LimitCompileThreadStartsForTesting(0);
        std::shared_ptr<const Pattern> heavy;
        std::thread compiling;
        bool counted = false;
        {
          const HeavyCompileSlots all(kHeavyCompileSlots);
          compiling = std::thread([&] { heavy = cache.Get(Heavy("-own")); });
          const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
          while (!(counted = HeavyCompileSlots::waiting() >= 1) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }
        // Joined before any report: the slots are free again, so it ends.
        compiling.join();
        if (!counted) return "never counted as waiting";
        if (HeavyCompileSlots::waiting() != 0) return "still counted after it ran";
        if (!heavy->ok() || heavy->budget() <= kModestCompileMemory) return "not compiled on the heavy lane";
        if (CompileLaneThreadsUsed().heavy != 0) return "a heavy thread started";
        return "";
      },
      std::chrono::seconds(60));
  EXPECT_EQ(failure, "");
}

}  // namespace
}  // namespace brovin::query::filter_internal
