/*
 * Tests Compile against a table of inputs, one case for each error text plus several that succeed.
 * They also check that options reach the pattern, that segments are views of the caller's pool,
 * and that RequirePattern passes a good pattern through or exits with status 1 on a bad one.
 */
#include "httproute/pattern.h"

#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace brovin::httproute {
namespace {

using ::testing::ElementsAreArray;

// The shared pool and op codes compile to the five segments in pool order, since each pair is op 2
// with operands 0 through 4.
constexpr std::string_view kPool[] = {"api", "v1", "gorm", "alert", "create"};
constexpr int kOps[] = {2, 0, 2, 1, 2, 2, 2, 3, 2, 4};

struct CompileCase {
  const char* name;
  int version;
  std::vector<int> op_codes;
  std::vector<std::string_view> pool;
  std::string_view verb;
  // Empty: the pattern compiles to `segments`.
  std::string error;
  std::vector<std::string_view> segments;
};

TEST(PatternTest, CompileTable) {
  const std::vector<std::string_view> pool(std::begin(kPool), std::end(kPool));
  const std::vector<int> ops(std::begin(kOps), std::end(kOps));
  // The "unreferenced literals" case has an empty literal and a slashed literal in the pool, yet
  // compiles because only operand 0 is pushed. The "empty pool" case fails on the operand range
  // before any literal is read.
  const CompileCase cases[] = {
      {"five literals", 1, ops, pool, "", "", {"api", "v1", "gorm", "alert", "create"}},
      {"operands pick from the pool in any order", 1, {2, 1, 2, 1, 2, 0}, {"a", "b"}, "", "", {"b", "b", "a"}},
      {"unreferenced literals are not checked", 1, {2, 0}, {"a", "", "b/c"}, "", "", {"a"}},
      {"a verb without slash", 1, {2, 0}, {"a"}, "get", "", {"a"}},
      {"version 0", 0, ops, pool, "", "pattern version 0 is not supported (only 1)", {}},
      {"version 2", 2, ops, pool, "", "pattern version 2 is not supported (only 1)", {}},
      {"odd op codes", 1, {2, 0, 2}, pool, "", "op codes come in pairs; got 3 integers", {}},
      {"op code 1", 1, {2, 0, 1, 0}, pool, "",
       "op code 1 at position 2 is not supported (only 2, push a literal)", {}},
      {"op code 0", 1, {0, 0}, pool, "", "op code 0 at position 0 is not supported (only 2, push a literal)", {}},
      {"operand -1", 1, {2, -1}, pool, "", "operand -1 at position 1 is outside the pool of 5 literals", {}},
      {"operand = pool size", 1, {2, 0, 2, 5}, pool, "",
       "operand 5 at position 3 is outside the pool of 5 literals", {}},
      {"empty pool", 1, {2, 0}, {}, "", "operand 0 at position 1 is outside the pool of 0 literals", {}},
      {"empty literal", 1, {2, 0, 2, 1}, {"a", ""}, "", "literal 1 of the pool is empty", {}},
      {"literal with slash", 1, {2, 0}, {"a/b"}, "", "literal 0 of the pool holds a slash: \"a/b\"", {}},
      {"verb with slash", 1, {2, 0}, {"a"}, "x/y", "verb \"x/y\" holds a slash", {}},
      {"no segment", 1, {}, pool, "", "the pattern has no segment", {}},
  };
  for (const CompileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case passes colon_verb true, so a successful compile must carry it through.
    util::Result<Pattern> result = Compile(c.version, c.op_codes, c.pool, c.verb, {.colon_verb = true});
    if (!c.error.empty()) {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error().ToString(), c.error);
      continue;
    }
    ASSERT_TRUE(result.ok()) << result.error().ToString();
    std::vector<std::string_view> segments;
    // The segments are rebuilt through segment(i), which reads the pool at each pair's operand.
    // For {2, 1, 2, 1, 2, 0} over {"a", "b"} this gives b, b, a.
    for (std::size_t i = 0; i < result->segment_count(); ++i) segments.push_back(result->segment(i));
    EXPECT_THAT(segments, ElementsAreArray(c.segments));
    EXPECT_EQ(result->verb(), c.verb);
    EXPECT_TRUE(result->colon_verb());
  }
}

TEST(PatternTest, OptionsAreAppliedAndViewsPointAtTheInputs) {
  // Empty options default colon_verb to false.
  util::Result<Pattern> off = Compile(1, kOps, kPool, "", {});
  ASSERT_TRUE(off.ok());
  EXPECT_FALSE(off->colon_verb());
  // The pattern holds views of the constant inputs, not copies.
  EXPECT_EQ(off->segment(3).data(), kPool[3].data());
}

TEST(PatternTest, RequirePatternPassesThePatternThrough) {
  Pattern pattern = RequirePattern(Compile(1, kOps, kPool, "", {.colon_verb = true}));
  ASSERT_EQ(pattern.segment_count(), 5u);
  EXPECT_EQ(pattern.segment(4), "create");
  EXPECT_TRUE(pattern.colon_verb());
}

TEST(PatternDeathTest, RequirePatternEndsTheProcessWithStatusOne) {
  // The threadsafe style re-runs the test binary to execute the statement instead of only forking.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The anchored regex requires the whole standard error output to be that one line and its
  // newline.
  EXPECT_EXIT(RequirePattern(Compile(2, kOps, kPool, "", {})), ::testing::ExitedWithCode(1),
              "^Pattern initialization failed: pattern version 2 is not supported \\(only 1\\)\n$");
}

}  // namespace
}  // namespace brovin::httproute
