#ifndef BROVIN_ORM_LIST_FILTER_H_
#define BROVIN_ORM_LIST_FILTER_H_

// The condition kit of the record list filters: each function adds one WHERE
// condition of a fixed kind to a query under construction, built from the
// protobuf types of a list request's filter.
//
//   sql::Query q;
//   if (f.device_ids().uuids_size() > 0) orm::WhereIdList(q, "device_id IN ?", f.device_ids());
//   if (f.has_device_id()) orm::WhereUuidLiteral(q, "device_id", f.device_id());
//   orm::WhereDecimal(q, "failure_type", f.failure_type());
//   if (!f.search().empty()) orm::WhereLike(q, "device_name LIKE ? OR event_desc LIKE ?", f.search());
//
// Condition texts and column names are SqlText: string literals only, so no
// outside value can reach the condition text through them. The two literal
// kinds (WhereUuidLiteral, WhereDecimal) write their value into the text with
// the formatters of sql/literal.h, whose output is "0x" and hex digits, or an
// optional "-" and decimal digits; every other value is bound to a "?".
//
// The kit never tests whether a field is set: the filter decides that, and
// calls the kit only for the conditions it adds.
//
// Thread-safety: no state; each call touches only the query passed to it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <google/protobuf/timestamp.pb.h>

#include "sql/expr.h"
#include "sql/query.h"
#include "util/error.h"
#include "utils/uuid.pb.h"

namespace brovin::orm {

// Condition text or a column name written in the program. Only a string
// literal converts to it (the constructor runs at compile time).
class SqlText {
 public:
  template <std::size_t N>
  consteval SqlText(const char (&text)[N]) : text_(text, N - 1) {}  // NOLINT: implicit by design

  constexpr std::string_view view() const noexcept { return text_; }

 private:
  std::string_view text_;
};

// Id list: `text` (e.g. "id IN ?", "device_id IN ?" or "id in (?)") bound to
// one list holding the byte string of every entry of `ids`, in order; an
// unset entry gives an empty byte string. An empty list renders as "(NULL)"
// (or binds one NULL inside "(?)"), which matches no row.
void WhereIdList(sql::Query& query, SqlText text, const ::utils::UUIDs& ids);

// Id list that must hold an entry: as WhereIdList, or the error
// "ids is empty" (query unchanged) when `ids` has no entries; an unset field
// reads as empty.
util::Status WhereRequiredIdList(sql::Query& query, SqlText text, const ::utils::UUIDs& ids);

// UUID hex literal: "<column> = 0x<hex>", the hex of the UUID's bytes in
// upper case; no bytes give "0x00", which matches no 16-byte key.
void WhereUuidLiteral(sql::Query& query, SqlText column, const ::utils::UUID& id);

// Bound UUID: `text` (e.g. "related_controller_id = ?") bound to the UUID's
// byte string.
void WhereUuid(sql::Query& query, SqlText text, const ::utils::UUID& id);

// Soft delete: "deleted_at IS NULL", or "NOT (deleted_at IS NULL)" when
// `deleted` is true.
void WhereSoftDelete(sql::Query& query, bool deleted);

// The LIKE pattern of a search text: "%<search>%". Percent signs and
// underscores inside the text are not escaped and act as wildcards.
std::string LikePattern(std::string_view search);

// LIKE pattern: `text` (one LIKE term, or several joined by OR) with the
// pattern of `search` bound to every "?".
void WhereLike(sql::Query& query, SqlText text, std::string_view search);

// The instant of a timestamp (in UTC) as a bound time. Error:
// "<field>: time <seconds>s is outside the range of a bound time" for an
// instant the bound time type cannot hold (more than about 292,000 years
// from 1970; every valid timestamp fits).
util::Result<sql::Time> BoundTime(const google::protobuf::Timestamp& ts, std::string_view field);

// Time window: `text` (e.g. "occur_time > ? AND occur_time < ?") bound to the
// start and then the end time. Errors: those of BoundTime, with the field
// names given; on error the query is unchanged.
util::Status WhereTimeWindow(sql::Query& query, SqlText text, const google::protobuf::Timestamp& start,
                             std::string_view start_field, const google::protobuf::Timestamp& end,
                             std::string_view end_field);

// Single time: `text` (e.g. "create_time >= ?") bound to the time. Errors:
// that of BoundTime; on error the query is unchanged.
util::Status WhereTime(sql::Query& query, SqlText text, const google::protobuf::Timestamp& ts,
                       std::string_view field);

// Decimal literal: "<column> = <number>" in decimal, "-" when negative; an
// enumeration is written as its number.
void WhereDecimal(sql::Query& query, SqlText column, std::int64_t number);

// Bound number or flag: `text` (e.g. "type = ?", "ensure_delete = ?") bound
// to `value`.
void WhereValue(sql::Query& query, SqlText text, sql::Value value);

}  // namespace brovin::orm

#endif  // BROVIN_ORM_LIST_FILTER_H_
