#ifndef BROVIN_SQL_QUERY_H_
#define BROVIN_SQL_QUERY_H_

// The WHERE part of a query under construction.
//
//   sql::Query q;
//   q.Where("device_id IN ?", {sql::List{ids}})
//    .Where("failure_type = 1")
//    .Where("device_name LIKE ? OR event_desc LIKE ?", {pattern, pattern});
//   util::Result<sql::Expr> where = q.Render();
//   // where->sql  == "device_id IN (?,?) AND failure_type = 1 AND
//   //                 (device_name LIKE ? OR event_desc LIKE ?)"
//   // where->vars == {id0, id1, pattern, pattern}
//
// Rules (those of the MySQL dialect the record services use):
// - Conditions are joined with " AND ", in the order they were added.
// - Each "?" of a condition takes the next argument as one bound value.
// - A List argument at a "?" that stands alone expands to "(?,?,...)", one
//   bound value per element; an empty list becomes "(NULL)", which matches no
//   row. At a "?" that the text already encloses in parentheses, as in
//   "id in (?)", the elements are bound inside those parentheses, and an
//   empty list binds one NULL there.
// - When the query has more than one condition, a condition whose upper-cased
//   text holds " AND " or " OR " is enclosed in parentheses, so it is one
//   term of the AND and cannot widen the others.
// - Condition text is used as given: callers write only fixed text, column
//   names and the literals of literal.h into it; every outside value is bound.
//
// Render fails with "sql: condition \"<text>\" has <n> placeholders for <m>
// arguments" when a condition's "?" count does not match its arguments.
//
// Thread-safety: a Query is a plain value; do not share one being built.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "sql/expr.h"
#include "util/error.h"

namespace brovin::sql {

// A list of values bound to one "?".
struct List {
  std::vector<Value> items;
  friend bool operator==(const List&, const List&) = default;
};

// One argument of a condition: a single value or a list.
class Arg {
 public:
  template <typename T, typename = std::enable_if_t<std::is_constructible_v<Value, T&&>>>
  Arg(T&& value) : arg_(std::in_place_index<0>, Value(std::forward<T>(value))) {}  // NOLINT: implicit by design
  Arg(List list) : arg_(std::in_place_index<1>, std::move(list)) {}               // NOLINT

  const Value* value() const { return std::get_if<0>(&arg_); }
  const List* list() const { return std::get_if<1>(&arg_); }
  friend bool operator==(const Arg&, const Arg&) = default;

 private:
  std::variant<Value, List> arg_;
};

struct Condition {
  std::string text;
  std::vector<Arg> args;
  friend bool operator==(const Condition&, const Condition&) = default;
};

class Query {
 public:
  Query& Where(std::string text, std::vector<Arg> args = {}) {
    // List filters add up to about a dozen conditions: grow once.
    if (conditions_.capacity() == 0) conditions_.reserve(kTypicalConditions);
    conditions_.push_back(Condition{std::move(text), std::move(args)});
    return *this;
  }

  const std::vector<Condition>& conditions() const { return conditions_; }
  bool empty() const { return conditions_.empty(); }

  // The conditions as one condition text with its bound values.
  util::Result<Expr> Render() const;

  friend bool operator==(const Query&, const Query&) = default;

 private:
  static constexpr std::size_t kTypicalConditions = 12;
  std::vector<Condition> conditions_;
};

}  // namespace brovin::sql

#endif  // BROVIN_SQL_QUERY_H_
