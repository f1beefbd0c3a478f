/*
 * Checks that both patterns compile with two groups each and, through Underscored, that applying
 * them in order splits camel-case names, acronyms and digits included.
 */
#include "util/name_patterns.h"

#include <string>

#include <gtest/gtest.h>

namespace brovin::util {
namespace {

// The first pass splits before capitalised words and the second between a lower-case letter or
// digit and a capital: "robotID2Map" becomes "robotID2_Map", then "robot_ID2_Map".
std::string Underscored(std::string name) {
  RE2::GlobalReplace(&name, FirstCapPattern(), "\\1_\\2");
  RE2::GlobalReplace(&name, AllCapPattern(), "\\1_\\2");
  return name;
}

TEST(NamePatternsTest, CompileAndMarkWordBoundaries) {
  ASSERT_TRUE(FirstCapPattern().ok());
  ASSERT_TRUE(AllCapPattern().ok());
  EXPECT_EQ(FirstCapPattern().pattern(), "(.)([A-Z][a-z]+)");
  EXPECT_EQ(AllCapPattern().pattern(), "([a-z0-9])([A-Z])");
  EXPECT_EQ(FirstCapPattern().NumberOfCapturingGroups(), 2);
  EXPECT_EQ(AllCapPattern().NumberOfCapturingGroups(), 2);

  const std::pair<const char*, const char*> cases[] = {
      {"CamelCaseName", "Camel_Case_Name"},
      {"HTTPServer", "HTTP_Server"},
      {"robotID2Map", "robot_ID2_Map"},
      {"already_snake", "already_snake"},
      {"A", "A"},
  };
  for (const auto& [name, want] : cases) EXPECT_EQ(Underscored(name), want) << name;

  std::string before, after;
  EXPECT_TRUE(RE2::PartialMatch("xUser", FirstCapPattern(), &before, &after));
  EXPECT_EQ(before + "|" + after, "x|User");
  // Group 1 needs a character before the capital, so a capitalised word at the very start is not
  // matched.
  EXPECT_FALSE(RE2::PartialMatch("User", FirstCapPattern()));
  EXPECT_TRUE(RE2::PartialMatch("a1B", AllCapPattern(), &before, &after));
  EXPECT_EQ(before + "|" + after, "1|B");
  EXPECT_FALSE(RE2::PartialMatch("AB", AllCapPattern()));
}

}  // namespace
}  // namespace brovin::util
