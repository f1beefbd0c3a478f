#ifndef BROVIN_TESTS_MARIADB_TABLES_H_
#define BROVIN_TESTS_MARIADB_TABLES_H_

// Tables of generated row types on the test server, from their column
// metadata (Row::kColumns):
//
//   CreateTable<DiagEventInfoORM>(db);
//   InsertRow(db, row);                        // values from orm::ColumnValues
//   SelectRows<DiagEventInfoORM>(db, where);   // rows read with orm::ScanColumns
//
// The DDL uses MariaDB stand-ins where the schema's type text names what
// MariaDB lacks: only the part before ";" of a type text is kept (MariaDB has
// no UUID_TO_BIN, so keys are always supplied), and "bytea" becomes
// "longblob". Columns are named by their quoted identifiers from the metadata
// (Column::quoted), as some are SQL keywords ("order", "desc").

#include <string>
#include <string_view>
#include <vector>

#include "orm/bind.h"
#include "orm/record.h"
#include "sql/expr.h"
#include "tests/mariadb/server.h"
#include "util/error.h"

namespace brovin::testdb {

// `name` quoted as an identifier (table and index names).
std::string Quote(std::string_view name);

// The MariaDB column type of a column.
std::string ColumnType(const orm::Column& col);

// How a column's values come back from the server.
ValueKind ReadKind(orm::Kind kind);

std::string CreateTableStatement(std::string_view table, const orm::Column* cols, std::size_t count);

template <typename Row>
util::Status CreateTable(Connection& db) {
  return db.Exec(CreateTableStatement(Row::TableName(), Row::kColumns.data(), Row::kColumns.size()));
}

template <typename Row>
util::Status InsertRow(Connection& db, const Row& row) {
  util::Result<std::vector<sql::Value>> values = orm::ColumnValues(row);
  if (!values.ok()) return std::move(values).error();
  std::string statement = "INSERT INTO " + Quote(Row::TableName()) + " (" +
                          orm::ColumnList(Row::kColumns) + ") VALUES (";
  for (std::size_t i = 0; i < Row::kColumns.size(); ++i) statement += i == 0 ? "?" : ",?";
  statement += ")";
  return db.Exec(statement, *values);
}

// Every column of the rows matching `where` (all rows when its text is
// empty), in the order of the key.
template <typename Row>
util::Result<std::vector<Row>> SelectRows(Connection& db, const sql::Expr& where) {
  std::vector<ValueKind> kinds;
  std::string key;
  for (const orm::Column& col : Row::kColumns) {
    kinds.push_back(ReadKind(col.kind));
    if (col.primary_key) key = std::string(col.quoted);
  }
  std::string query = "SELECT " + orm::ColumnList(Row::kColumns) + " FROM " +
                      Quote(Row::TableName());
  if (!where.sql.empty()) query += " WHERE " + where.sql;
  if (!key.empty()) query += " ORDER BY " + key;
  util::Result<Rows> rows = db.Select(query, where.vars, kinds);
  if (!rows.ok()) return std::move(rows).error();
  std::vector<Row> out(rows->size());
  for (std::size_t i = 0; i < rows->size(); ++i) {
    if (util::Status s = orm::ScanColumns<Row>((*rows)[i], out[i]); !s.ok()) return std::move(s).error();
  }
  return out;
}

}  // namespace brovin::testdb

#endif  // BROVIN_TESTS_MARIADB_TABLES_H_
