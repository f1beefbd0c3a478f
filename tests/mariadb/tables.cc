/*
 * Turns ORM column metadata into MariaDB DDL and into the read kinds Connection::Select needs.
 * Quote escapes identifiers, ColumnType picks a column's SQL type from its declared type text or
 * else from its kind, and ReadKind picks how each column is read back. CreateTableStatement joins
 * these into one CREATE TABLE, with all key clauses placed after the last column.
 */
#include "tests/mariadb/tables.h"

namespace brovin::testdb {

// Each backtick inside the name is doubled, so a`b becomes `a``b`, and the name cannot end the
// quoted identifier early.
std::string Quote(std::string_view name) {
  std::string out = "`";
  for (const char c : name) {
    if (c == '`') out += '`';
    out += c;
  }
  out += '`';
  return out;
}

// Only the text before the first ';' counts; with no ';' find returns npos and substr keeps the
// whole text. Declared text other than "bytea" is used verbatim, and the kind decides only when
// the text is empty.
std::string ColumnType(const orm::Column& col) {
  std::string declared(col.type.substr(0, col.type.find(';')));
  if (declared == "bytea") return "longblob";
  if (!declared.empty()) return declared;
  switch (col.kind) {
    case orm::Kind::kUuid:
      return "binary(16)";
    case orm::Kind::kTime:
      return "datetime(6)";
    case orm::Kind::kDuration:
    case orm::Kind::kInt64:
      return "bigint";
    case orm::Kind::kEnum:
    case orm::Kind::kInt32:
      return "int";
    case orm::Kind::kFloat:
      return "float";
    case orm::Kind::kBool:
      return "boolean";
    case orm::Kind::kString:
      return "longtext";
    case orm::Kind::kMessage:
    case orm::Kind::kBytes:
      return "longblob";
  }
  // Reached only for a kind value outside the enumerators listed above.
  return "longblob";
}

// UUIDs and serialized messages come back as bytes, and durations and enums come back as plain
// integers, matching the types ColumnType gives them.
ValueKind ReadKind(orm::Kind kind) {
  switch (kind) {
    case orm::Kind::kUuid:
    case orm::Kind::kMessage:
    case orm::Kind::kBytes:
      return ValueKind::kBytes;
    case orm::Kind::kTime:
      return ValueKind::kTime;
    case orm::Kind::kDuration:
    case orm::Kind::kEnum:
    case orm::Kind::kInt32:
    case orm::Kind::kInt64:
      return ValueKind::kInt;
    case orm::Kind::kFloat:
      return ValueKind::kDouble;
    case orm::Kind::kBool:
      return ValueKind::kBool;
    case orm::Kind::kString:
      return ValueKind::kText;
  }
  return ValueKind::kBytes;
}

// Key clauses are collected in `keys` and appended after every column definition, because each one
// names a column that must already be declared in the list.
std::string CreateTableStatement(std::string_view table, const orm::Column* cols, std::size_t count) {
  std::string out = "CREATE TABLE " + Quote(table) + " (";
  std::string keys;
  for (std::size_t i = 0; i < count; ++i) {
    const orm::Column& col = cols[i];
    if (i > 0) out += ", ";
    out += std::string(col.quoted) + " " + ColumnType(col);
    // Nullable kinds (times, durations, serialized messages) stay NULL-able.
    if (col.primary_key) out += " NOT NULL";
    if (col.auto_increment) out += " AUTO_INCREMENT";
    if (col.primary_key) keys += ", PRIMARY KEY (" + std::string(col.quoted) + ")";
    if (!col.index.empty()) keys += ", KEY " + Quote(col.index) + " (" + std::string(col.quoted) + ")";
  }
  out += keys + ") DEFAULT CHARSET=utf8mb4";
  return out;
}

}  // namespace brovin::testdb
