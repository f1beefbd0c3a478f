/*
 * Checks the printable forms of sort criteria and search texts, and the ASC and DESC predicates,
 * using only the functions declared in query/sorting.h.
 */
#include "query/sorting.h"

#include <gtest/gtest.h>

namespace brovin::query {
namespace {

using ::varnhelm::api::SortCriteria;
using ::varnhelm::api::Sorting;

TEST(SortingTest, CriteriaTexts) {
  Sorting sorting;
  EXPECT_EQ(CompactString(sorting), "");
  // The order of this criterion is never set, so it keeps the enum's zero value, ASC, and prints
  // as "name ASC".
  SortCriteria* name = sorting.add_criterias();
  name->set_tag("name");
  EXPECT_EQ(CompactString(sorting), "name ASC");
  SortCriteria* age = sorting.add_criterias();
  age->set_tag("age");
  age->set_order(SortCriteria::DESC);
  EXPECT_EQ(CompactString(sorting), "name ASC, age DESC");
  EXPECT_TRUE(IsAsc(*name));
  EXPECT_FALSE(IsDesc(*name));
  EXPECT_TRUE(IsDesc(*age));
  EXPECT_FALSE(IsAsc(*age));

  SortCriteria unnamed;
  unnamed.set_tag("name");
  // 7 has no name in Order, so the text falls back to the decimal number and neither predicate
  // holds.
  unnamed.set_order(static_cast<SortCriteria::Order>(7));
  EXPECT_EQ(CompactString(unnamed), "name 7");
  EXPECT_FALSE(IsAsc(unnamed) || IsDesc(unnamed));
}

TEST(SortingTest, SearchTextIsUnchanged) {
  ::varnhelm::api::Searching searching;
  // The spaces at both ends and the comma survive, so the text is neither trimmed nor split.
  searching.set_query(" a, b ");
  EXPECT_EQ(CompactString(searching), " a, b ");
}

}  // namespace
}  // namespace brovin::query
