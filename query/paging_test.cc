/*
 * Table tests for paging: each case builds a Pagination or PageInfo and checks the first-page
 * test, the limit fallbacks, and that setting one last-page mark leaves the other field alone.
 */
#include "query/paging.h"

#include <optional>

#include <gtest/gtest.h>

namespace brovin::query {
namespace {

using ::varnhelm::api::PageInfo;
using ::varnhelm::api::Pagination;

// Limit defaults to 0, the value DefaultLimit replaces with a fallback.
Pagination Page(const char* token, std::int32_t offset, std::int32_t limit = 0) {
  Pagination p;
  p.set_page_token(token);
  p.set_offset(offset);
  p.set_limit(limit);
  return p;
}

TEST(PagingTest, FirstPage) {
  EXPECT_TRUE(FirstPage(nullptr));
  // The token comparison is exact, so "NULL" with offset 1 is not first; offset -1 is not 0
  // either.
  const std::pair<Pagination, bool> cases[] = {
      {Page("", 0), true},    {Page("abc", 0), true},  {Page("null", 50), true},
      {Page("abc", 50), false}, {Page("NULL", 1), false}, {Page("", -1), false},
  };
  for (const auto& [paging, first] : cases) EXPECT_EQ(FirstPage(&paging), first) << paging.ShortDebugString();
}

TEST(PagingTest, DefaultLimit) {
  struct Case {
    std::int32_t limit;
    std::optional<std::int32_t> fallback;
    std::int32_t want;
  };
  // Fallbacks of -5 and 0 are not greater than 0 and give 1000; limit -1 is kept as is.
  const Case cases[] = {
      {0, std::nullopt, 1000}, {0, 50, 50}, {0, -5, 1000}, {0, 0, 1000},
      {20, 50, 20},           {20, std::nullopt, 20},     {-1, std::nullopt, -1},
  };
  for (const Case& c : cases) {
    const Pagination paging = Page("", 0, c.limit);
    EXPECT_EQ(DefaultLimit(&paging, c.fallback), c.want) << c.limit;
  }
  EXPECT_EQ(DefaultLimit(nullptr), 1000);
  EXPECT_EQ(DefaultLimit(nullptr, 7), 7);
}

TEST(PagingTest, LastPageMarks) {
  EXPECT_FALSE(NoMore(nullptr));
  PageInfo info;
  EXPECT_FALSE(NoMore(&info));
  info.set_page_token("abc");
  SetLastOffset(info);
  EXPECT_EQ(info.offset(), 1073741824);
  EXPECT_EQ(info.page_token(), "abc");
  EXPECT_TRUE(NoMore(&info));

  PageInfo by_token;
  by_token.set_offset(5);
  SetLastToken(by_token);
  EXPECT_EQ(by_token.page_token(), "null");
  EXPECT_EQ(by_token.offset(), 5);
  EXPECT_TRUE(NoMore(&by_token));

  // 2147483647 is the largest int32 but not the mark, so NoMore stays false.
  PageInfo near;
  near.set_offset(2147483647);
  EXPECT_FALSE(NoMore(&near));
}

}  // namespace
}  // namespace brovin::query
