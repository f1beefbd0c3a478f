#ifndef BROVIN_SQL_EXPR_H_
#define BROVIN_SQL_EXPR_H_

// The expression of the small query layer: condition text with "?"
// placeholders plus the values bound to them, in order. It only describes a
// query; running it is the caller's business, so this unit needs no database
// client.
//
// Values are returned and passed by value and moved. Thread-safety: plain
// values, no shared state.

#include <chrono>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace brovin::sql {

// A byte string bound as binary data (BLOB/BINARY), never as text.
using Bytes = std::vector<std::uint8_t>;

// A point in time bound as a DATETIME/TIMESTAMP value.
using Time = std::chrono::system_clock::time_point;

// SQL NULL.
struct Null {
  friend constexpr bool operator==(Null, Null) noexcept { return true; }
};

// One value bound to a "?" placeholder, or one column value read back.
using Value = std::variant<Null, std::int64_t, std::uint64_t, double, bool, std::string, Bytes, Time>;

// Condition text plus its bound values: `vars[i]` belongs to the i-th "?"
// of `sql`.
struct Expr {
  std::string sql;
  std::vector<Value> vars;

  friend bool operator==(const Expr&, const Expr&) = default;
};

}  // namespace brovin::sql

#endif  // BROVIN_SQL_EXPR_H_
