/*
 * Tests the field-selection operations with table cases. Each case builds a fresh FieldSelection
 * and compares its sorted leaf paths, or the node pointers that Get returns.
 */
#include "query/field_selection.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace brovin::query {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using ::varnhelm::api::FieldSelection;

// Sorted because AllFieldStrings follows map order, which is not fixed. The expected leaves in the
// tables are sorted to match.
std::vector<std::string> Leaves(const FieldSelection& selection) {
  std::vector<std::string> paths = AllFieldStrings(selection);
  std::sort(paths.begin(), paths.end());
  return paths;
}

// A path of `parts` parts "a.a.(...).a".
std::string DeepPath(std::size_t parts) {
  std::string path = "a";
  for (std::size_t i = 1; i < parts; ++i) path += ".a";
  return path;
}

struct AddCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> adds;  // path, delimiter
  std::vector<std::string> leaves;                         // sorted
};

TEST(FieldSelectionTest, AddBuildsTheTree) {
  // Printed leaves always join their parts with '.', so "a/b" built with "/" reads "a.b", and
  // empty parts show as doubled or leading dots. "too deep" keeps the earlier "b" because a
  // rejected path changes nothing. "far too deep" checks that a 200000-part path is refused before
  // any node exists, and "deepest path" shows that exactly kMaxSelectionDepth parts are still
  // accepted.
  const AddCase cases[] = {
      {"empty path", {{"", "."}}, {}},
      {"deep path", {{"a.b.c", "."}}, {"a.b.c"}},
      {"other delimiter", {{"a/b", "/"}}, {"a.b"}},
      {"longer delimiter", {{"a::b::c", "::"}}, {"a.b.c"}},
      {"siblings", {{"a.c", "."}, {"a.b", "."}}, {"a.b", "a.c"}},
      {"parent after child", {{"a.b", "."}, {"a", "."}}, {"a.b"}},
      {"empty part", {{"a..b", "."}}, {"a..b"}},
      {"leading delimiter", {{".a", "."}}, {".a"}},
      {"empty delimiter", {{"ab", ""}}, {"a.b"}},
      {"empty delimiter, UTF-8", {{"\xc3\xa9x\xe2\x82\xac", ""}}, {"\xc3\xa9.x.\xe2\x82\xac"}},
      {"empty delimiter, broken UTF-8", {{"\xc3x\xff", ""}}, {"\xc3.x.\xff"}},
      {"delimiter not in path", {{"a.b", "/"}}, {"a.b"}},
      {"deepest path", {{DeepPath(kMaxSelectionDepth), "."}}, {DeepPath(kMaxSelectionDepth)}},
      {"too deep", {{"b", "."}, {DeepPath(kMaxSelectionDepth + 1), "."}}, {"b"}},
      {"far too deep", {{DeepPath(200000), "."}}, {}},
  };
  for (const AddCase& c : cases) {
    SCOPED_TRACE(c.name);
    FieldSelection selection;
    for (const auto& [path, delimiter] : c.adds) Add(selection, path, delimiter);
    EXPECT_EQ(Leaves(selection), c.leaves);
  }
}

TEST(FieldSelectionTest, DelimiterNotInPathNamesOneNode) {
  FieldSelection selection;
  // With "/" the path "a.b" contains no delimiter, so it becomes one top-level node named "a.b",
  // even though it prints like the two-node path.
  Add(selection, "a.b", "/");
  ASSERT_EQ(selection.fields().size(), 1u);
  EXPECT_EQ(selection.fields().at("a.b").name(), "a.b");
}

TEST(FieldSelectionTest, NodesCarryTheirNames) {
  FieldSelection selection;
  Add(selection, "a.b.c");
  const ::varnhelm::api::Field* b = Get(selection, "a.b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->name(), "b");
  ASSERT_EQ(b->subs().size(), 1u);
  EXPECT_EQ(b->subs().at("c").name(), "c");
  EXPECT_TRUE(b->subs().at("c").subs().empty());
  // Get splits with its own delimiter, so "a|b" with "|" reaches the same node that was built from
  // "a.b.c" with ".".
  EXPECT_EQ(Get(selection, "a|b", "|"), b);
  EXPECT_EQ(Get(selection, ""), nullptr);
  EXPECT_EQ(Get(selection, "a.x"), nullptr);
  // A path that goes past a leaf finds nothing, and so does a top-level lookup of a name that
  // exists only as a sub-field.
  EXPECT_EQ(Get(selection, "a.b.c.d"), nullptr);
  EXPECT_EQ(Get(selection, "b"), nullptr);
  // The mutable overload reaches the same node.
  ::varnhelm::api::Field* mutable_b = Get(selection, "a.b");
  EXPECT_EQ(mutable_b, b);
}

TEST(FieldSelectionTest, Delete) {
  struct Case {
    const char* name;
    std::vector<std::string> adds;
    std::string path;
    bool removed;
    std::vector<std::string> leaves;
  };
  // In "empty part" the tree is a, a node with the empty name under a, and b under that. "a."
  // splits into "a" and the empty name, so that node goes away with b and a becomes a leaf again.
  // "below a leaf" fails because a has no sub-fields to search.
  const Case cases[] = {
      {"empty path", {"a"}, "", false, {"a"}},
      {"empty selection", {}, "a", false, {}},
      {"below a leaf", {"a"}, "a.x", false, {"a"}},
      {"missing sibling", {"a.b"}, "a.c", false, {"a.b"}},
      {"leaf", {"a.b"}, "a.b", true, {"a"}},
      {"one of two", {"a.b", "a.c"}, "a.b", true, {"a.c"}},
      {"sub-tree", {"a.b.c", "d"}, "a", true, {"d"}},
      {"empty part", {"a..b"}, "a.", true, {"a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FieldSelection selection;
    for (const std::string& path : c.adds) Add(selection, path);
    EXPECT_EQ(Delete(selection, c.path), c.removed);
    EXPECT_EQ(Leaves(selection), c.leaves);
  }
}

TEST(FieldSelectionTest, DeleteWithOtherDelimiters) {
  FieldSelection selection;
  // With the empty delimiter, "ab" builds a with sub-field b. "a/c" then misses c, and deleting
  // "ab" leaves a as the only leaf.
  Add(selection, "ab", "");
  EXPECT_FALSE(Delete(selection, "a/c", "/"));
  EXPECT_TRUE(Delete(selection, "ab", ""));
  EXPECT_THAT(AllFieldStrings(selection), ElementsAre("a"));
}

TEST(FieldSelectionTest, CompactStringJoinsLeavesWithCommas) {
  FieldSelection selection;
  EXPECT_EQ(CompactString(selection), "");
  Add(selection, "a.b");
  EXPECT_EQ(CompactString(selection), "a.b");
  Add(selection, "c");
  const std::string text = CompactString(selection);
  // Either order is accepted because the top-level map's iteration order is not fixed.
  EXPECT_TRUE(text == "a.b,c" || text == "c,a.b") << text;
  // A top-level node with the empty name still counts as a leaf.
  FieldSelection with_empty;
  Add(with_empty, ".x");
  Add(with_empty, "y");
  // The node with the empty name has a sub-field x, so it is not a leaf itself; its leaf prints as
  // ".x".
  EXPECT_THAT(AllFieldStrings(with_empty), UnorderedElementsAre(".x", "y"));
}

}  // namespace
}  // namespace brovin::query
