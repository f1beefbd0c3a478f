#ifndef BROVIN_ORM_BIND_H_
#define BROVIN_ORM_BIND_H_

// Column values of generated row types as SQL values, and back.
//
//   AlertORM row = ToORM(alert).value;
//   util::Result<std::vector<sql::Value>> values = orm::ColumnValues(row);
//   // values->at(i) is the value of AlertORM::kColumns[i]: bind it to the
//   // i-th "?" of "INSERT INTO alerts (`alert_level`,`alert_message`,...)
//   // VALUES (?, ?, ...)", the column list from orm::ColumnList(kColumns).
//
// Statements name columns by their quoted identifiers (Column::quoted), never
// by the raw names: some columns bear SQL keywords ("order", "desc").
//
//   AlertORM back;
//   util::Status s = orm::ScanColumns(values_read_in_kColumns_order, back);
//
// Value forms by column kind (sql::Value alternatives):
//   kUuid      Bytes, the 16 raw bytes (never NULL)
//   kTime      Time, or Null when unset
//   kDuration  int64 nanoseconds, or Null when unset
//   kEnum, kInt32, kInt64  int64
//   kFloat     double;  kBool bool;  kString std::string
//   kBytes     Bytes;   kMessage  Bytes, or Null when unset
//
// Errors:
//   ColumnValues: "column <name>: time <seconds>s is outside the range of a
//     bound time" for an instant that sql::Time cannot hold (more than
//     about 292,000 years from 1970). Nanoseconds below the microsecond
//     are dropped when binding, as a DATETIME(6) column would drop them.
//   ScanColumns: "column <name>: cannot scan <value kind> into a <kind>
//     column", "column <name>: <n> is out of range of a <kind> column",
//     "got <n> values for <m> columns", and the UUID scan errors wrapped as
//     "column <name>: <error>". A failed scan leaves the row partly written.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "orm/record.h"
#include "sql/expr.h"
#include "util/error.h"

namespace brovin::orm {

// `time` as a bound value; fails outside sql::Time's range.
util::Result<sql::Time> ToSqlTime(const Time& time);
// A bound time as an instant, exactly, over sql::Time's whole range (years
// 1 to 9999 and far beyond).
Time FromSqlTime(sql::Time time);

namespace internal {

util::Status BindValue(const Column& col, const gormtype::UUID& v, std::vector<sql::Value>& out);
util::Status BindValue(const Column& col, const std::optional<Time>& v, std::vector<sql::Value>& out);
util::Status BindValue(const Column& col, const std::optional<std::int64_t>& v, std::vector<sql::Value>& out);
util::Status BindValue(const Column& col, const std::optional<std::string>& v, std::vector<sql::Value>& out);
util::Status BindValue(const Column& col, const std::string& v, std::vector<sql::Value>& out);
util::Status BindValue(const Column& col, std::int32_t v, std::vector<sql::Value>& out);
util::Status BindValue(const Column& col, std::int64_t v, std::vector<sql::Value>& out);
util::Status BindValue(const Column& col, float v, std::vector<sql::Value>& out);
util::Status BindValue(const Column& col, bool v, std::vector<sql::Value>& out);

util::Status ScanValue(const Column& col, const sql::Value& v, gormtype::UUID& out);
util::Status ScanValue(const Column& col, const sql::Value& v, std::optional<Time>& out);
util::Status ScanValue(const Column& col, const sql::Value& v, std::optional<std::int64_t>& out);
util::Status ScanValue(const Column& col, const sql::Value& v, std::optional<std::string>& out);
util::Status ScanValue(const Column& col, const sql::Value& v, std::string& out);
util::Status ScanValue(const Column& col, const sql::Value& v, std::int32_t& out);
util::Status ScanValue(const Column& col, const sql::Value& v, std::int64_t& out);
util::Status ScanValue(const Column& col, const sql::Value& v, float& out);
util::Status ScanValue(const Column& col, const sql::Value& v, bool& out);

}  // namespace internal

// "`a`,`b`,..." : the quoted identifiers of the columns, comma-separated, in
// order; for column lists of INSERT and SELECT statements.
std::string ColumnList(std::span<const Column> columns);

// The values of the row's columns, in Row::kColumns order.
template <typename Row>
util::Result<std::vector<sql::Value>> ColumnValues(const Row& row) {
  std::vector<sql::Value> values;
  values.reserve(Row::kColumns.size());
  util::Status status;
  row.VisitColumns([&](const Column& col, const auto& field) {
    if (status.ok()) status = internal::BindValue(col, field, values);
  });
  if (!status.ok()) return std::move(status).error();
  return values;
}

// Fills the row's fields from values in Row::kColumns order.
template <typename Row>
util::Status ScanColumns(std::span<const sql::Value> values, Row& row) {
  if (values.size() != Row::kColumns.size()) {
    return util::Error("got " + std::to_string(values.size()) + " values for " +
                       std::to_string(Row::kColumns.size()) + " columns");
  }
  util::Status status;
  std::size_t i = 0;
  row.VisitColumns([&](const Column& col, auto& field) {
    if (status.ok()) status = internal::ScanValue(col, values[i], field);
    ++i;
  });
  return status;
}

}  // namespace brovin::orm

#endif  // BROVIN_ORM_BIND_H_
