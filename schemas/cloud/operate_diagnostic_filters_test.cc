/*
 * Checks the diagnostic list filters by rendering the query each one returns and comparing its SQL
 * text and bound values. A table of cases drives the event filter: each case fills a fresh filter,
 * runs it on an empty query, and also checks that the request is unchanged. Separate tests cover
 * which search texts count as UUIDs, an unset filter passing a given query through, a time the
 * bound time cannot hold, and the last-event-time filter.
 */
#include "schemas/cloud/operate_diagnostic_filters.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace brovin::records {
namespace {

using ::manage_task_map::ListDiagEventInfoReq;
using ::manage_task_map::ListDiagEventInfoReqFilter;
using ::manage_task_map::ListLastDiagEventTimeReq;
using std::chrono::seconds;

// 16 bytes 0x00 0x11 .. 0xFF.
const std::string kKey("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff", 16);
// The literal WhereUuidLiteral writes into the SQL for kKey; literals bind no value, which is why
// cases that use it expect no vars for that condition.
const std::string kKeyHex = "0x00112233445566778899AABBCCDDEEFF";
// What a set but empty filter renders: failure_type is always written, and level and model are 0
// rather than the any-value 100, so both get conditions.
const std::string kDefaults = "failure_type = 0 AND level = 0 AND model = 0";

// Builds the bound byte value that an id list entry is expected to carry.
sql::Bytes B(std::string_view s) { return sql::Bytes(s.begin(), s.end()); }

void SetTime(google::protobuf::Timestamp* ts, std::int64_t secs) { ts->set_seconds(secs); }

// One table row: a label for the trace, a filler for the filter, and the expected SQL and bound
// values.
struct DiagCase {
  const char* name;
  std::function<void(ListDiagEventInfoReqFilter&)> fill;
  std::string sql;
  std::vector<sql::Value> vars;
};

TEST(DiagEventInfoFilterTest, Conditions) {
  const std::string pump = "%pump%";
  // The search condition is expected in parentheses, since it is an OR group joined to the others
  // by AND.
  const std::string like = "(device_name LIKE ? OR event_desc LIKE ? OR CAST(event_id AS CHAR) LIKE ?)";
  const DiagCase cases[] = {
      {"set but empty filter: the three defaults", [](auto&) {}, kDefaults, {}},
      {"any level and module", [](auto& f) {
         // CURRENT renders as failure_type = 1, and 100 in both fields drops the level and model
         // conditions.
         f.set_failure_type(::manage_task_map::CURRENT);
         f.set_failure_level(100);
         f.set_failure_model(100);
       }, "failure_type = 1", {}},
      {"level without a name", [](auto& f) { f.set_failure_level(101); },
       "failure_type = 0 AND level = 101 AND model = 0", {}},
      {"negative level is written with its sign", [](auto& f) { f.set_failure_level(-3); },
       "failure_type = 0 AND level = -3 AND model = 0", {}},
      {"event_id -5 adds nothing", [](auto& f) { f.set_event_id(-5); }, kDefaults, {}},
      {"event_id 7", [](auto& f) { f.set_event_id(7); }, "failure_type = 0 AND event_id = 7 AND level = 0 AND model = 0", {}},
      {"only the start time: no window", [](auto& f) { SetTime(f.mutable_query_start_time(), 10); }, kDefaults, {}},
      {"only the end time: no window", [](auto& f) { SetTime(f.mutable_query_end_time(), 10); }, kDefaults, {}},
      {"set but empty device_ids adds nothing", [](auto& f) { f.mutable_device_ids(); }, kDefaults, {}},
      {"device_ids with an unset entry", [&](auto& f) {
         // An entry with no uuid set still takes a placeholder and binds empty bytes.
         f.mutable_device_ids()->add_uuids();
         f.mutable_device_ids()->add_uuids()->set_uuid(kKey);
       }, "device_id IN (?,?) AND " + kDefaults, {sql::Bytes{}, B(kKey)}},
      {"device_id with no bytes", [](auto& f) { f.mutable_device_id(); }, "device_id = 0x00 AND " + kDefaults, {}},
      {"search text", [](auto& f) { f.set_search("pump"); }, kDefaults + " AND " + like, {pump, pump, pump}},
      {"search keeps LIKE wildcards", [](auto& f) { f.set_search("50%_off"); }, kDefaults + " AND " + like,
       {std::string("%50%_off%"), std::string("%50%_off%"), std::string("%50%_off%")}},
      {"status", [](auto& f) { f.set_status(::manage_task_map::RECOVER_STATUS); }, kDefaults + " AND status = 2", {}},
      {"every condition, in order", [&](auto& f) {
         // Sets every field, so the expected SQL pins the order in which the filter adds
         // conditions, with the window in parentheses and seven bound values.
         f.mutable_device_ids()->add_uuids()->set_uuid(kKey);
         f.mutable_device_id()->set_uuid(kKey);
         f.set_failure_type(::manage_task_map::CURRENT);
         f.mutable_customerid()->set_uuid(kKey);
         SetTime(f.mutable_last_diag_event_time(), 100);
         SetTime(f.mutable_query_start_time(), 200);
         SetTime(f.mutable_query_end_time(), 300);
         f.set_event_id(9);
         f.set_failure_level(2);
         f.set_failure_model(3);
         f.set_search("pump");
         f.set_status(::manage_task_map::EXIST_STATUS);
       },
       "device_id IN (?) AND device_id = " + kKeyHex + " AND failure_type = 1 AND customer_id = " + kKeyHex +
           " AND create_time >= ? AND (occur_time > ? AND occur_time < ?) AND event_id = 9 AND level = 2 AND "
           "model = 3 AND " + like + " AND status = 1",
       {B(kKey), sql::Time(seconds(100)), sql::Time(seconds(200)), sql::Time(seconds(300)), pump, pump, pump}},
  };
  for (const DiagCase& c : cases) {
    SCOPED_TRACE(c.name);
    ListDiagEventInfoReq req;
    c.fill(*req.mutable_filter());
    // A copy taken before the call and compared by serialization afterwards shows that the filter
    // only reads the request.
    const ListDiagEventInfoReq before = req;
    // A fresh query is used, so the rendered SQL holds only what the filter added.
    util::Result<sql::Query> q = BeforeListDiagEventInfo(req, sql::Query());
    ASSERT_TRUE(q.ok()) << q.error().ToString();
    util::Result<sql::Expr> e = q->Render();
    ASSERT_TRUE(e.ok()) << e.error().ToString();
    EXPECT_EQ(e->sql, c.sql);
    EXPECT_EQ(e->vars, c.vars);
    EXPECT_EQ(req.SerializeAsString(), before.SerializeAsString());
  }
}

TEST(DiagEventInfoFilterTest, SearchAsUuid) {
  const char* const uuids[] = {
      "00112233445566778899aabbccddeeff",
      "00112233445566778899AABBCCDDEEFF",
      "00112233-4455-6677-8899-aabbccddeeff",
      "00112233-4455-6677-8899-AABBCCDDEEFF",
      "{00112233-4455-6677-8899-aabbccddeeff}",
      "(00112233-4455-6677-8899-aabbccddeeff)",
      "x00112233-4455-6677-8899-aabbccddeeffx",
      "urn:uuid:00112233-4455-6677-8899-aabbccddeeff",
      "URN:UUID:00112233-4455-6677-8899-AABBCCDDEEFF",
  };
  for (const char* text : uuids) {
    SCOPED_TRACE(text);
    ListDiagEventInfoReq req;
    req.mutable_filter()->set_search(text);
    // The value 100 suppresses level and model, leaving only failure_type and the device condition
    // in the expected SQL.
    req.mutable_filter()->set_failure_level(100);
    req.mutable_filter()->set_failure_model(100);
    util::Result<sql::Query> q = BeforeListDiagEventInfo(req, sql::Query());
    ASSERT_TRUE(q.ok());
    EXPECT_EQ(q->Render()->sql, "failure_type = 0 AND device_id = " + kKeyHex);
  }
  // Near misses that must fall back to the LIKE search, binding "%<text>%" three times.
  const char* const texts[] = {
      "00112233-4455-6677-8899_aabbccddeeff",           // not a hyphen in a hyphen place
      "0011223344556677889gaabbccddeeff",               // not a hex digit
      "urn:uuix:00112233-4455-6677-8899-aabbccddeeff",  // wrong prefix
      "00112233-4455-6677-8899-aabbccddeef",            // 35 characters
      " 00112233-4455-6677-8899-aabbccddeeff",          // 37 characters
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    ListDiagEventInfoReq req;
    req.mutable_filter()->set_search(text);
    util::Result<sql::Query> q = BeforeListDiagEventInfo(req, sql::Query());
    ASSERT_TRUE(q.ok());
    const std::string pattern = std::string("%").append(text).append("%");
    EXPECT_EQ(q->Render()->vars, (std::vector<sql::Value>{pattern, pattern, pattern}));
  }
}

TEST(DiagEventInfoFilterTest, UnsetFilterKeepsTheQuery) {
  ListDiagEventInfoReq req;
  // Paging is set but filter is not, showing that only the filter's presence matters.
  req.mutable_paging();
  sql::Query given;
  // A condition already on the query must come back as it is.
  given.Where("tenant = ?", {std::int64_t{4}});
  util::Result<sql::Query> q = BeforeListDiagEventInfo(req, given);
  ASSERT_TRUE(q.ok());
  EXPECT_EQ(*q, given);

  ListLastDiagEventTimeReq last;
  util::Result<sql::Query> q2 = BeforeListLastDiagEventTime(last, given);
  ASSERT_TRUE(q2.ok());
  EXPECT_EQ(*q2, given);
}

TEST(DiagEventInfoFilterTest, TimeBeyondTheBoundRangeFails) {
  ListDiagEventInfoReq req;
  // -10,000,000,000,000 seconds lies far outside what the bound time can hold, so the error names
  // query_start_time and no query is returned.
  SetTime(req.mutable_filter()->mutable_query_start_time(), -10'000'000'000'000);  // no valid timestamp
  SetTime(req.mutable_filter()->mutable_query_end_time(), 0);
  util::Result<sql::Query> q = BeforeListDiagEventInfo(req, sql::Query());
  ASSERT_FALSE(q.ok());
  EXPECT_EQ(q.error().ToString(), "query_start_time: time -10000000000000s is outside the range of a bound time");
}

TEST(LastDiagEventTimeFilterTest, Conditions) {
  ListLastDiagEventTimeReq req;
  // limit is set to show that it adds no condition.
  req.mutable_filter()->set_limit(10);
  util::Result<sql::Query> q = BeforeListLastDiagEventTime(req, sql::Query());
  ASSERT_TRUE(q.ok());
  EXPECT_EQ(q->Render()->sql, "type = 0");

  req.mutable_filter()->mutable_device_id()->set_uuid(kKey);
  req.mutable_filter()->set_failure_type(::manage_task_map::CURRENT);
  q = BeforeListLastDiagEventTime(req, sql::Query());
  ASSERT_TRUE(q.ok());
  EXPECT_EQ(q->Render()->sql, "device_id = " + kKeyHex + " AND type = 1");
  // Both conditions are literals, so nothing is bound.
  EXPECT_TRUE(q->Render()->vars.empty());
}

}  // namespace
}  // namespace brovin::records
