/*
 * Checks Query::Render against a table of queries, each with the SQL text and bound values it must
 * produce. The rows cover AND joining, parenthesis wrapping, list expansion inside and outside
 * given parentheses, and empty lists. Separate tests cover the placeholder-count error and the hex
 * and decimal literal formatters at their edges.
 */
#include "sql/query.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sql/literal.h"

namespace brovin::sql {
namespace {

// Builds a Bytes value from the characters of s, for use as list elements in the rows below.
Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }

// One table row: the query, the SQL text it must render and the values it must bind, in order.
struct RenderCase {
  const char* name;
  Query query;
  std::string sql;
  std::vector<Value> vars;
};

TEST(QueryTest, Render) {
  const RenderCase cases[] = {
      {"no conditions", Query(), "", {}},
      {"one condition keeps its OR unwrapped",
       Query().Where("a LIKE ? OR b LIKE ?", {std::string("%x%"), std::string("%x%")}),
       "a LIKE ? OR b LIKE ?",
       {std::string("%x%"), std::string("%x%")}},
      {"AND joins, OR wrapped among several",
       Query().Where("failure_type = 0").Where("a LIKE ? OR b LIKE ?", {std::string("p"), std::string("p")}),
       "failure_type = 0 AND (a LIKE ? OR b LIKE ?)",
       {std::string("p"), std::string("p")}},
      {"AND inside a condition wrapped among several",
       Query().Where("x = 1").Where("t > ? AND t < ?", {std::int64_t{1}, std::int64_t{2}}),
       "x = 1 AND (t > ? AND t < ?)",
       {std::int64_t{1}, std::int64_t{2}}},
      {"lower-case and/or also count",
       Query().Where("x = 1").Where("a = ? or b = ?", {true, false}),
       "x = 1 AND (a = ? or b = ?)",
       {true, false}},
      {"a word merely containing OR is not wrapped",
       Query().Where("x = 1").Where("ORDER_NO = ?", {std::int64_t{3}}),
       "x = 1 AND ORDER_NO = ?",
       {std::int64_t{3}}},
      {"list expands", Query().Where("id IN ?", {List{{B("a"), B("b"), Bytes{}}}}), "id IN (?,?,?)",
       {B("a"), B("b"), Bytes{}}},
      {"empty list matches nothing", Query().Where("id IN ?", {List{}}), "id IN (NULL)", {}},
      {"list inside given parentheses", Query().Where("id in (?)", {List{{B("a"), B("b")}}}), "id in (?,?)",
       {B("a"), B("b")}},
      {"empty list inside given parentheses binds one NULL", Query().Where("id in (?)", {List{}}), "id in (?)",
       {Null{}}},
      {"values bound in order across conditions",
       Query().Where("a = ?", {std::int64_t{1}}).Where("b IN ?", {List{{std::int64_t{2}}}}).Where("c = ?", {std::string("3")}),
       "a = ? AND b IN (?) AND c = ?",
       {std::int64_t{1}, std::int64_t{2}, std::string("3")}},
  };
  for (const auto& c : cases) {
    // Names the failing row, since every row goes through the same assertions.
    SCOPED_TRACE(c.name);
    util::Result<Expr> got = c.query.Render();
    // ASSERT ends the test at the first failed render, so got is never read while it holds an
    // error, and the error text is printed.
    ASSERT_TRUE(got.ok()) << got.error().ToString();
    EXPECT_EQ(got->sql, c.sql);
    EXPECT_EQ(got->vars, c.vars);
  }
}

TEST(QueryTest, PlaceholderCountMismatchIsAnError) {
  // Two placeholders but one argument, so Render must fail with a message naming the condition and
  // both counts.
  util::Result<Expr> got = Query().Where("a = ? AND b = ?", {std::int64_t{1}}).Render();
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().ToString(), "sql: condition \"a = ? AND b = ?\" has 2 placeholders for 1 arguments");
}

TEST(LiteralTest, Hex) {
  EXPECT_EQ(HexLiteral(""), "0x00");
  // A leading zero byte and 0x0F show that each byte always gives two digits, padded with zero.
  EXPECT_EQ(HexLiteral(std::string("\x00\xab\x0f", 3)), "0x00AB0F");
  EXPECT_EQ(HexLiteral(std::string(16, '\xff')), "0x" + std::string(32, 'F'));
}

TEST(LiteralTest, Decimal) {
  EXPECT_EQ(DecimalLiteral(0), "0");
  EXPECT_EQ(DecimalLiteral(-5), "-5");
  // The most negative value is where negating by hand would overflow; to_string gives all 19
  // digits with the sign.
  EXPECT_EQ(DecimalLiteral(INT64_MIN), "-9223372036854775808");
}

}  // namespace
}  // namespace brovin::sql
