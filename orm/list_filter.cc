/*
 * Implements the WHERE-condition helpers. Each one builds a condition text and its arguments, then
 * calls query.Where once. Bound values go in as sql::Arg in "?" order, while UUID and decimal
 * literals are written into the text by the sql/literal.h formatters. The time helpers convert
 * every timestamp before calling Where, so a failed conversion leaves the query as it was.
 */
#include "orm/list_filter.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "orm/bind.h"
#include "orm/record.h"
#include "sql/literal.h"

namespace brovin::orm {
namespace {

sql::Bytes ToBytes(const std::string& s) { return sql::Bytes(s.begin(), s.end()); }

// The arguments of one condition, moved in (a braced list would copy them).
template <typename... T>
std::vector<sql::Arg> Args(T&&... values) {
  // The fold expression emplaces the values left to right, so the argument order matches the order
  // of the "?" places.
  std::vector<sql::Arg> args;
  args.reserve(sizeof...(T));
  (args.emplace_back(std::forward<T>(values)), ...);
  return args;
}

// "<column> = <literal>" in one allocation.
std::string Equals(std::string_view column, std::string_view literal) {
  std::string text;
  // The 3 extra bytes are for " = ".
  text.reserve(column.size() + 3 + literal.size());
  text.append(column).append(" = ").append(literal);
  return text;
}

}  // namespace

void WhereIdList(sql::Query& query, SqlText text, const ::utils::UUIDs& ids) {
  sql::List list;
  list.items.reserve(static_cast<std::size_t>(ids.uuids_size()));
  // An unset entry reads as the default message, whose bytes are empty.
  for (const ::utils::UUID& id : ids.uuids()) list.items.emplace_back(ToBytes(id.uuid()));
  // All the ids become one list argument, which the query renders as the whole parenthesised list.
  query.Where(std::string(text.view()), Args(std::move(list)));
}

util::Status WhereRequiredIdList(sql::Query& query, SqlText text, const ::utils::UUIDs& ids) {
  // The check comes before any change, so on error the query is untouched.
  if (ids.uuids_size() == 0) return util::Error("ids is empty");
  WhereIdList(query, text, ids);
  return util::Status::Ok();
}

void WhereUuidLiteral(sql::Query& query, SqlText column, const ::utils::UUID& id) {
  // A literal, not a bound value: the stored conditions compare the binary
  // key column with a hex byte string directly.
  const std::string& bytes = id.uuid();
  std::string text;
  // The 5 extra bytes are " = " plus "0x", with two hex digits per byte; a 16-byte key adds 32.
  text.reserve(column.view().size() + 5 + 2 * bytes.size());
  text.append(column.view()).append(" = ");
  sql::AppendHexLiteral(bytes, text);
  query.Where(std::move(text));
}

void WhereUuid(sql::Query& query, SqlText text, const ::utils::UUID& id) {
  query.Where(std::string(text.view()), Args(ToBytes(id.uuid())));
}

void WhereSoftDelete(sql::Query& query, bool deleted) {
  query.Where(deleted ? "NOT (deleted_at IS NULL)" : "deleted_at IS NULL");
}

std::string LikePattern(std::string_view search) {
  std::string pattern;
  pattern.reserve(search.size() + 2);
  pattern.append(1, '%').append(search).append(1, '%');
  return pattern;
}

void WhereLike(sql::Query& query, SqlText text, std::string_view search) {
  // One pattern argument per "?": "a LIKE ? OR b LIKE ?" counts 2, so the pattern is copied once
  // and then moved into the last place.
  const auto places = static_cast<std::size_t>(std::count(text.view().begin(), text.view().end(), '?'));
  std::vector<sql::Arg> args;
  args.reserve(places);
  // A text with no "?" builds no pattern and binds nothing.
  if (places > 0) {
    std::string pattern = LikePattern(search);
    for (std::size_t i = 1; i < places; ++i) args.emplace_back(pattern);
    args.emplace_back(std::move(pattern));
  }
  query.Where(std::string(text.view()), std::move(args));
}

util::Result<sql::Time> BoundTime(const google::protobuf::Timestamp& ts, std::string_view field) {
  util::Result<sql::Time> time = ToSqlTime(TimeFromProto(ts));
  // The field name is prepended, giving for example "query_end_time: time ...s is outside the
  // range of a bound time".
  if (!time.ok()) return util::Error::Wrap(std::string(field), std::move(time).error());
  return time;
}

util::Status WhereTimeWindow(sql::Query& query, SqlText text, const google::protobuf::Timestamp& start,
                             std::string_view start_field, const google::protobuf::Timestamp& end,
                             std::string_view end_field) {
  // The start is converted first, so its error wins when both fail.
  util::Result<sql::Time> from = BoundTime(start, start_field);
  if (!from.ok()) return std::move(from).error();
  util::Result<sql::Time> to = BoundTime(end, end_field);
  if (!to.ok()) return std::move(to).error();
  // The start is bound before the end, to match the order of the "?" places in `text`.
  query.Where(std::string(text.view()), Args(*from, *to));
  return util::Status::Ok();
}

util::Status WhereTime(sql::Query& query, SqlText text, const google::protobuf::Timestamp& ts,
                       std::string_view field) {
  util::Result<sql::Time> time = BoundTime(ts, field);
  if (!time.ok()) return std::move(time).error();
  query.Where(std::string(text.view()), Args(*time));
  return util::Status::Ok();
}

void WhereDecimal(sql::Query& query, SqlText column, std::int64_t number) {
  // The number is written into the text, not bound.
  query.Where(Equals(column.view(), sql::DecimalLiteral(number)));
}

void WhereValue(sql::Query& query, SqlText text, sql::Value value) {
  query.Where(std::string(text.view()), Args(std::move(value)));
}

}  // namespace brovin::orm
