/*
 * Tests each condition helper by rendering a one-condition query and comparing its SQL text and
 * bound values with the expected sql::Expr. A table of cases pairs a function that adds the
 * condition with the expected output, and each case runs on a fresh query. A second test shows
 * that out-of-range timestamps return errors naming their fields and leave the query equal to a
 * copy taken beforehand.
 */
#include "orm/list_filter.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace brovin::orm {
namespace {

using std::chrono::nanoseconds;
using std::chrono::seconds;

// Builds the expected Bytes values.
sql::Bytes B(std::string_view s) { return sql::Bytes(s.begin(), s.end()); }

::utils::UUID Uuid(std::string_view bytes) {
  ::utils::UUID id;
  id.set_uuid(std::string(bytes));
  return id;
}

google::protobuf::Timestamp Ts(std::int64_t secs, std::int32_t nanos = 0) {
  google::protobuf::Timestamp ts;
  ts.set_seconds(secs);
  ts.set_nanos(nanos);
  return ts;
}

// On a render failure this records the error and returns an empty Expr, so the comparison that
// follows fails instead of dereferencing a failed result.
sql::Expr Render(const sql::Query& q) {
  util::Result<sql::Expr> e = q.Render();
  EXPECT_TRUE(e.ok()) << e.error().ToString();
  return e.ok() ? *e : sql::Expr{};
}

struct KindCase {
  const char* name;
  std::function<void(sql::Query&)> add;
  std::string sql;
  std::vector<sql::Value> vars;
};

TEST(ListFilterKitTest, ConditionKinds) {
  // The length is given explicitly because the key contains a zero byte, which would otherwise end
  // the string early.
  const std::string key("\x01\xab\x00\xff\x10\x20\x30\x40\x50\x60\x70\x80\x90\xa0\xb0\xc0", 16);
  ::utils::UUIDs ids;
  // The entry is left at its default and is expected to bind an empty byte string.
  ids.add_uuids();  // unset entry
  *ids.add_uuids() = Uuid(key);
  const KindCase cases[] = {
      {"id list, unset entry binds an empty byte string",
       [&](sql::Query& q) { WhereIdList(q, "device_id IN ?", ids); }, "device_id IN (?,?)", {sql::Bytes{}, B(key)}},
      {"empty id list matches nothing", [](sql::Query& q) { WhereIdList(q, "id IN ?", ::utils::UUIDs()); },
       "id IN (NULL)", {}},
      {"id list inside given parentheses", [&](sql::Query& q) { WhereIdList(q, "id in (?)", ids); }, "id in (?,?)",
       {sql::Bytes{}, B(key)}},
      {"UUID hex literal, upper case",
       [&](sql::Query& q) { WhereUuidLiteral(q, "device_id", Uuid(key)); },
       "device_id = 0x01AB00FF102030405060708090A0B0C0", {}},
      {"UUID hex literal of no bytes", [](sql::Query& q) { WhereUuidLiteral(q, "customer_id", Uuid("")); },
       "customer_id = 0x00", {}},
      {"bound UUID", [&](sql::Query& q) { WhereUuid(q, "related_controller_id = ?", Uuid(key)); },
       "related_controller_id = ?", {B(key)}},
      {"not deleted", [](sql::Query& q) { WhereSoftDelete(q, false); }, "deleted_at IS NULL", {}},
      {"deleted", [](sql::Query& q) { WhereSoftDelete(q, true); }, "NOT (deleted_at IS NULL)", {}},
      {"LIKE keeps wildcards, bound once per place",
       [](sql::Query& q) { WhereLike(q, "a LIKE ? OR b LIKE ?", "50%_off"); }, "a LIKE ? OR b LIKE ?",
       {std::string("%50%_off%"), std::string("%50%_off%")}},
      {"LIKE of quotes and NUL stays bound",
       [](sql::Query& q) { WhereLike(q, "group_name LIKE ?", std::string_view("x' OR 1=1 --\0", 13)); },
       "group_name LIKE ?", {std::string("%x' OR 1=1 --\0%", 15)}},
      {"negative decimal", [](sql::Query& q) { WhereDecimal(q, "failure_type", -7); }, "failure_type = -7", {}},
      {"bound flag", [](sql::Query& q) { WhereValue(q, "ensure_delete = ?", false); }, "ensure_delete = ?", {false}},
      {"time window start then end, microseconds kept",
       [](sql::Query& q) {
         // An ASSERT inside the lambda returns only from the lambda. 250'999 ns is expected as 250
         // µs, so the sub-microsecond part is dropped.
         ASSERT_TRUE(
             WhereTimeWindow(q, "occur_time > ? AND occur_time < ?", Ts(-5, 250'999), "start", Ts(7), "end").ok());
       },
       "occur_time > ? AND occur_time < ?",
       {sql::Time(seconds(-5) + std::chrono::microseconds(250)), sql::Time(seconds(7))}},
      {"the first and last valid timestamps bind",
       [](sql::Query& q) {
         // As the case name says, these are the first and last valid timestamps, and both must
         // bind without error.
         ASSERT_TRUE(WhereTimeWindow(q, "t > ? AND t < ?", Ts(-62135596800), "start", Ts(253402300799), "end").ok());
       },
       "t > ? AND t < ?",
       {sql::Time(seconds(-62135596800)), sql::Time(seconds(253402300799))}},
      {"single time", [](sql::Query& q) { ASSERT_TRUE(WhereTime(q, "create_time >= ?", Ts(1700000000), "t").ok()); },
       "create_time >= ?", {sql::Time(seconds(1700000000))}},
  };
  // SCOPED_TRACE adds the case name to any failure reported inside this iteration.
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    sql::Query q;
    c.add(q);
    EXPECT_EQ(Render(q), (sql::Expr{c.sql, c.vars}));
  }
}

TEST(ListFilterKitTest, TimeOutsideBoundRangeFailsAndAddsNothing) {
  // 0001-01-01 and 9999-12-31: valid timestamps, beyond a nanosecond clock.
  // No valid timestamp lies this far out, but the message can carry it.
  const google::protobuf::Timestamp early = Ts(-10'000'000'000'000);
  const google::protobuf::Timestamp late = Ts(10'000'000'000'000);
  sql::Query q;
  // A condition is added and the query copied first, so the final equality shows that the failing
  // calls added nothing.
  WhereDecimal(q, "x", 1);
  const sql::Query before = q;

  // The start is valid and the end fails, so the error must name the end field.
  util::Status s = WhereTimeWindow(q, "t > ? AND t < ?", Ts(0), "query_start_time", late, "query_end_time");
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().ToString(), "query_end_time: time 10000000000000s is outside the range of a bound time");
  s = WhereTime(q, "create_time >= ?", early, "last_diag_event_time");
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().ToString(),
            "last_diag_event_time: time -10000000000000s is outside the range of a bound time");
  EXPECT_EQ(q, before);
}

}  // namespace
}  // namespace brovin::orm
