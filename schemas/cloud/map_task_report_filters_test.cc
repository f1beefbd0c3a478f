// The list filters of the map, task and report records: request -> condition
// texts in order with their bound values, or the error and no query.
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "schemas/cloud/operate_daily_report_filters.h"
#include "schemas/cloud/operate_edit_layout_filters.h"
#include "schemas/cloud/operate_map_filters.h"
#include "schemas/cloud/operate_poi_filters.h"
#include "schemas/cloud/operate_seg_filters.h"
#include "schemas/cloud/operate_sub_task_filters.h"
#include "schemas/cloud/operate_task_filters.h"
#include "schemas/cloud/operate_task_report_filters.h"
#include "schemas/cloud/operate_task_schedule_filters.h"
#include "schemas/cloud/operate_updown_sync_task_filters.h"
#include "schemas/cloud/operate_zone_filters.h"

namespace brovin::records {
namespace {

namespace mtm = ::manage_task_map;
namespace uds = ::updown_trans_task;
using std::chrono::seconds;

// 16 bytes 0x00 0x11 .. 0xFF, and a second key.
const std::string kA("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff", 16);
// The literal the filters write into the condition text for a field holding kA.
const std::string kAHex = "0x00112233445566778899AABBCCDDEEFF";
// Concatenates `text` n times; used to build the hex literal of a key that repeats one byte.
std::string Repeat(const char* text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}
const std::string kB(16, '\xb1');
// kB repeats one byte 16 times, so its literal is "0x" followed by that byte's two hex digits 16
// times.
const std::string kBHex = "0x" + Repeat("B1", 16);
const std::string kC(16, '\x0c');
const std::string kCHex = "0x" + Repeat("0C", 16);

// B gives the bound-bytes form of a key, T the bound-time form expected for a timestamp of `secs`
// seconds.
sql::Bytes B(std::string_view s) { return sql::Bytes(s.begin(), s.end()); }
sql::Time T(std::int64_t secs) { return sql::Time(seconds(secs)); }

// Appends one UUID per entry to the given list, in order, so the expected bound values follow the
// same order.
void AddIds(::utils::UUIDs* ids, std::initializer_list<const std::string*> entries) {
  for (const std::string* e : entries) {
    ::utils::UUID* id = ids->add_uuids();
    if (e != nullptr) id->set_uuid(*e);  // nullptr: an unset entry
  }
}

// What a filter gives for one request: the rendered conditions, or an error.
struct Outcome {
  // Stays false on either failure, so a case expecting success reports the error text instead.
  bool ok = false;
  std::string sql;
  std::vector<sql::Value> vars;
  std::string error;
};

// Builds the request with `fill` applied to its filter, runs `filter` on a
// query holding no condition, checks that the request is unchanged, and
// renders the result.
template <typename Req, typename Fill>
Outcome Apply(util::Result<sql::Query> (*filter)(const Req&, sql::Query), Fill fill) {
  Req req;
  fill(*req.mutable_filter());
  const std::string before = req.SerializeAsString();
  // The query starts with no condition, so the rendered SQL holds only what this filter adds.
  util::Result<sql::Query> q = filter(req, sql::Query());
  EXPECT_EQ(req.SerializeAsString(), before) << "the filter changed its request";
  Outcome out;
  if (!q.ok()) {
    out.error = q.error().ToString();
    return out;
  }
  util::Result<sql::Expr> e = q->Render();
  if (!e.ok()) {
    // The prefix tells a render failure from an error the filter returned; no case expects it.
    out.error = "render: " + e.error().ToString();
    return out;
  }
  out.ok = true;
  out.sql = e->sql;
  out.vars = e->vars;
  return out;
}

// One row of a table: name, deferred filter run, and either the expected SQL and vars or the exact
// error text.
struct Case {
  const char* name;
  std::function<Outcome()> run;
  std::string sql;               // when `error` is empty
  std::vector<sql::Value> vars;
  // An empty error means success is expected; otherwise the text must match exactly and sql and
  // vars are not checked.
  std::string error = {};        // the error text; no query then
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome got = c.run();
    if (!c.error.empty()) {
      EXPECT_FALSE(got.ok);
      EXPECT_EQ(got.error, c.error);
      continue;
    }
    // A failed ASSERT ends the calling test, so later rows of the same table go unchecked.
    ASSERT_TRUE(got.ok) << got.error;
    EXPECT_EQ(got.sql, c.sql);
    EXPECT_EQ(got.vars, c.vars);
  }
}

// Defers Apply until RunCases calls it, so each request is built when its row runs; rows that
// capture a local by reference are safe because RunCases runs within that local's scope.
template <typename Req, typename Fill>
std::function<Outcome()> On(util::Result<sql::Query> (*filter)(const Req&, sql::Query), Fill fill) {
  return [=] { return Apply(filter, fill); };
}

// A request without a filter gets back exactly the query it came with, for
// every filter, whatever else the request holds.
template <typename Req>
void ExpectUnsetFilterKeepsQuery(util::Result<sql::Query> (*filter)(const Req&, sql::Query)) {
  Req req;
  // Paging is set to show that parts of the request other than the filter have no effect.
  req.mutable_paging()->set_limit(5);
  sql::Query given;
  given.Where("tenant = ?", {std::int64_t{7}});
  // The tenant condition rides along; equality of the result with `given` proves no condition was
  // added or dropped.
  util::Result<sql::Query> q = filter(req, given);
  ASSERT_TRUE(q.ok()) << q.error().ToString();
  EXPECT_EQ(*q, given);
}

// Every filter in this file, including those that fail on a set filter without ids, returns the
// given query when the request has no filter.
TEST(MapTaskReportFiltersTest, UnsetFilterKeepsTheQuery) {
  ExpectUnsetFilterKeepsQuery(&BeforeListMap);
  ExpectUnsetFilterKeepsQuery(&BeforeListMapZoneRelation);
  ExpectUnsetFilterKeepsQuery(&BeforeListZoneInfo);
  ExpectUnsetFilterKeepsQuery(&BeforeListZoneData);
  ExpectUnsetFilterKeepsQuery(&BeforeListSeg);
  ExpectUnsetFilterKeepsQuery(&BeforeListSegPoiRelation);
  ExpectUnsetFilterKeepsQuery(&BeforeListPoi);
  ExpectUnsetFilterKeepsQuery(&BeforeListEditLayout);
  ExpectUnsetFilterKeepsQuery(&BeforeListTask);
  ExpectUnsetFilterKeepsQuery(&BeforeListSubTaskRelation);
  ExpectUnsetFilterKeepsQuery(&BeforeListSubTask);
  ExpectUnsetFilterKeepsQuery(&BeforeListTaskSchedule);
  ExpectUnsetFilterKeepsQuery(&BeforeListTaskReport);
  ExpectUnsetFilterKeepsQuery(&BeforeListSubTaskReport);
  ExpectUnsetFilterKeepsQuery(&BeforeListSubTaskTrace);
  ExpectUnsetFilterKeepsQuery(&BeforeListDailyReport);
  ExpectUnsetFilterKeepsQuery(&BeforeListRobotDailyReport);
  ExpectUnsetFilterKeepsQuery(&BeforeListUpDownSyncTask);
}

TEST(MapFiltersTest, Conditions) {
  RunCases({
      {"map: nothing set", On(&BeforeListMap, [](auto&) {}), "", {}},
      {"map: customer before next version", On(&BeforeListMap, [](auto& f) {
         // Next version is set before customer, yet customer renders first: the order is the
         // filter's, not the setters'.
         f.mutable_nextversion()->set_uuid(kB);
         f.mutable_customerid()->set_uuid(kA);
       }), "customer_id = " + kAHex + " AND next_version = " + kBHex, {}},
      {"map: an id of no bytes", On(&BeforeListMap, [](auto& f) { f.mutable_customerid(); }), "customer_id = 0x00",
       {}},
      {"relation: nothing set lists live links", On(&BeforeListMapZoneRelation, [](auto&) {}), "deleted_at IS NULL",
       {}},
      {"relation: deleted links of a map", On(&BeforeListMapZoneRelation, [](auto& f) {
         // With isdeleted true the soft-delete test is negated and comes after the other
         // conditions.
         f.set_isdeleted(true);
         f.mutable_mapid()->set_uuid(kA);
       }), "map_id = " + kAHex + " AND NOT (deleted_at IS NULL)", {}},
      {"relation: map before zone", On(&BeforeListMapZoneRelation, [](auto& f) {
         f.mutable_zoneid()->set_uuid(kB);
         f.mutable_mapid()->set_uuid(kA);
       }), "map_id = " + kAHex + " AND zone_id = " + kBHex + " AND deleted_at IS NULL", {}},
  });
}

TEST(ZoneFiltersTest, Conditions) {
  RunCases({
      {"zone info: nothing set", On(&BeforeListZoneInfo, [](auto&) {}), "deleted_at IS NULL", {}},
      {"zone info: deleted, two ids", On(&BeforeListZoneInfo, [](auto& f) {
         // Here the deleted test comes before the ids, the reverse of the relation filters where
         // it trails.
         f.set_isdeleted(true);
         AddIds(f.mutable_ids(), {&kA, &kB});
       }), "NOT (deleted_at IS NULL) AND id IN (?,?)", {B(kA), B(kB)}},
      {"zone info: set but empty ids add nothing", On(&BeforeListZoneInfo, [](auto& f) { f.mutable_ids(); }),
       "deleted_at IS NULL", {}},
      {"zone data: all four in order", On(&BeforeListZoneData, [](auto& f) {
         // The four fields render as customer, next version, zone native id, ids, whatever order
         // they are set in; zone data adds no soft-delete condition at all.
         AddIds(f.mutable_ids(), {&kC});
         f.mutable_zonenativeid()->set_uuid(kC);
         f.mutable_nextversion()->set_uuid(kB);
         f.mutable_customerid()->set_uuid(kA);
       }),
       "customer_id = " + kAHex + " AND next_version = " + kBHex + " AND zone_native_id = " + kCHex + " AND id IN (?)",
       {B(kC)}},
      {"zone data: next version alone, no soft delete",
       On(&BeforeListZoneData, [](auto& f) { f.mutable_nextversion()->set_uuid(kB); }), "next_version = " + kBHex, {}},
      {"zone data: set but empty ids add nothing", On(&BeforeListZoneData, [](auto& f) {
         // Present but empty ids add nothing here, where the config filter would render "id IN
         // (NULL)".
         f.mutable_ids();
         f.mutable_customerid()->set_uuid(kA);
       }), "customer_id = " + kAHex, {}},
  });
}

TEST(SegPoiEditLayoutFiltersTest, RequiredIdLists) {
  // Three bytes, shorter than the 16-byte keys, to show that bound ids are not checked for length.
  const std::string short_id = "\x01\x02\x03";
  RunCases({
      {"seg: no ids", On(&BeforeListSeg, [](auto&) {}), "", {}, "ids is empty"},
      {"seg: empty ids", On(&BeforeListSeg, [](auto& f) { f.mutable_ids(); }), "", {}, "ids is empty"},
      {"seg: two ids in order", On(&BeforeListSeg, [](auto& f) { AddIds(f.mutable_ids(), {&kB, &kA}); }),
       "id IN (?,?)", {B(kB), B(kA)}},
      {"seg: short and unset entries bound as they are",
       On(&BeforeListSeg, [&](auto& f) { AddIds(f.mutable_ids(), {&short_id, nullptr}); }), "id IN (?,?)",
       {B(short_id), sql::Bytes{}}},
      {"poi: no ids", On(&BeforeListPoi, [](auto&) {}), "", {}, "ids is empty"},
      {"poi: empty ids", On(&BeforeListPoi, [](auto& f) { f.mutable_ids(); }), "", {}, "ids is empty"},
      {"poi: two ids", On(&BeforeListPoi, [](auto& f) { AddIds(f.mutable_ids(), {&kA, &kB}); }), "id IN (?,?)",
       {B(kA), B(kB)}},
      {"edit layout: no ids", On(&BeforeListEditLayout, [](auto&) {}), "", {}, "ids is empty"},
      {"edit layout: empty ids", On(&BeforeListEditLayout, [](auto& f) { f.mutable_ids(); }), "", {},
       "ids is empty"},
      {"edit layout: a short id", On(&BeforeListEditLayout, [&](auto& f) { AddIds(f.mutable_ids(), {&short_id}); }),
       "id IN (?)", {B(short_id)}},
  });
}

TEST(SegPoiEditLayoutFiltersTest, SegPoiRelation) {
  RunCases({
      {"nothing set", On(&BeforeListSegPoiRelation, [](auto&) {}), "deleted_at IS NULL", {}},
      {"poi before seg, deleted", On(&BeforeListSegPoiRelation, [](auto& f) {
         // Seg is set first but poi renders first, and the deleted test trails both.
         f.mutable_segid()->set_uuid(kB);
         f.mutable_poiid()->set_uuid(kA);
         f.set_isdeleted(true);
       }), "poi_id = " + kAHex + " AND seg_id = " + kBHex + " AND NOT (deleted_at IS NULL)", {}},
      {"poi id of no bytes", On(&BeforeListSegPoiRelation, [](auto& f) { f.mutable_poiid(); }),
       "poi_id = 0x00 AND deleted_at IS NULL", {}},
      {"seg id of 4 bytes", On(&BeforeListSegPoiRelation, [](auto& f) { f.mutable_segid()->set_uuid("\x01\x02\xab\xff"); }),
       "seg_id = 0x0102ABFF AND deleted_at IS NULL", {}},
  });
}

// Task, relation, sub-task and schedule filters; each case notes which fields are read and in what
// order.
TEST(TaskFiltersTest, Conditions) {
  RunCases({
      {"task: nothing set", On(&BeforeListTask, [](auto&) {}), "", {}},
      {"task: customer first", On(&BeforeListTask, [](auto& f) {
         f.mutable_nextversion()->set_uuid(kB);
         f.mutable_customerid()->set_uuid(kA);
       }), "customer_id = " + kAHex + " AND next_version = " + kBHex, {}},
      {"relation: nothing set", On(&BeforeListSubTaskRelation, [](auto&) {}), "deleted_at IS NULL", {}},
      {"relation: deleted only", On(&BeforeListSubTaskRelation, [](auto& f) { f.set_isdeleted(true); }),
       "NOT (deleted_at IS NULL)", {}},
      {"relation: task before sub-task", On(&BeforeListSubTaskRelation, [](auto& f) {
         // Task id renders before sub-task id regardless of which is set first.
         f.mutable_sub_task_id()->set_uuid(kB);
         f.mutable_task_id()->set_uuid(kA);
       }), "task_id = " + kAHex + " AND sub_task_id = " + kBHex + " AND deleted_at IS NULL", {}},
      {"sub-task: only the type is not read",
       On(&BeforeListSubTask, [](auto& f) { f.set_type(::task_center::SubTaskDescTypeStation); }), "", {}},
      {"sub-task: two ids", On(&BeforeListSubTask, [](auto& f) { AddIds(f.mutable_ids(), {&kA, &kB}); }),
       "id in (?,?)", {B(kA), B(kB)}},
      {"sub-task: set but empty ids bind one NULL", On(&BeforeListSubTask, [](auto& f) { f.mutable_ids(); }),
       "id in (?)", {sql::Null{}}},
      {"sub-task: ids, zone, next version", On(&BeforeListSubTask, [](auto& f) {
         // Sub-task conditions render as ids, zone, next version; present but empty ids bind a
         // single NULL rather than adding nothing.
         f.mutable_nextversion()->set_uuid(kC);
         f.mutable_zoneid()->set_uuid(kB);
         AddIds(f.mutable_ids(), {&kA});
       }), "id in (?) AND zone_id = " + kBHex + " AND next_version = " + kCHex, {B(kA)}},
      {"schedule: nothing set lists immediate schedules", On(&BeforeListTaskSchedule, [](auto&) {}),
       "schedule_type = ?", {std::int64_t{0}}},
      {"schedule: all five in order", On(&BeforeListTaskSchedule, [](auto& f) {
         // Renders as task, next version, robot, customer, then schedule type; the schedule type
         // condition is present even when unset, bound as 0.
         f.set_scheduletype(mtm::ScheduleTypeNormal);
         f.mutable_customerid()->set_uuid(kC);
         f.mutable_nextversion()->set_uuid(kB);
         f.mutable_robotid()->set_uuid(kA);
         f.mutable_taskid()->set_uuid(kA);
       }),
       "task_id = " + kAHex + " AND next_version = " + kBHex + " AND robot_id = " + kAHex + " AND customer_id = " +
           kCHex + " AND schedule_type = ?",
       {std::int64_t{1}}},
      {"schedule: a type without a name is bound as it is",
       On(&BeforeListTaskSchedule, [](auto& f) { f.set_scheduletype(static_cast<mtm::ScheduleType>(-4)); }),
       "schedule_type = ?", {std::int64_t{-4}}},
  });
}

TEST(ReportFiltersTest, Conditions) {
  // The window condition both report filters use; it needs both a start and a finish time.
  const std::string window = "(start_time > ? AND start_time < ?)";
  RunCases({
      {"task report: start time alone adds no window",
       On(&BeforeListTaskReport, [](auto& f) { f.mutable_start_time()->set_seconds(10); }), "", {}},
      {"task report: finish time alone adds no window",
       On(&BeforeListTaskReport, [](auto& f) { f.mutable_finish_time()->set_seconds(10); }), "", {}},
      {"task report: customer, window, device", On(&BeforeListTaskReport, [](auto& f) {
         // Set in reverse order; rendered as customer, window, device, with the window's two times
         // bound start first.
         f.mutable_device_id()->set_uuid(kB);
         f.mutable_finish_time()->set_seconds(300);
         f.mutable_start_time()->set_seconds(200);
         f.mutable_customer_id()->set_uuid(kA);
       }), "customer_id = " + kAHex + " AND " + window + " AND device_id = " + kBHex, {T(200), T(300)}},
      {"task report: every field", On(&BeforeListTaskReport, [](auto& f) {
         // Times far outside the usual range are accepted when they fit a bound time; the unset
         // device_ids entry binds empty bytes.
         f.mutable_customer_id()->set_uuid(kA);
         f.mutable_task_schedule_id()->set_uuid(kB);
         f.mutable_start_time()->set_seconds(-86'400);        // before 1970
         f.mutable_finish_time()->set_seconds(20'000'000'000);  // after 2262
         f.mutable_device_id()->set_uuid(kC);
         AddIds(f.mutable_device_ids(), {&kA, nullptr, &kB});
       }),
       "customer_id = " + kAHex + " AND task_schedule_id = " + kBHex + " AND " + window + " AND device_id = " + kCHex +
           " AND device_id IN (?,?,?)",
       {T(-86'400), T(20'000'000'000), B(kA), sql::Bytes{}, B(kB)}},
      {"task report: set but empty device_ids add nothing",
       On(&BeforeListTaskReport, [](auto& f) { f.mutable_device_ids(); }), "", {}},
      {"task report: start beyond the bound range", On(&BeforeListTaskReport, [](auto& f) {
         // The int64 minimum cannot be bound as a time, so the filter fails, naming the field and
         // value, and returns no query even though customer was set.
         f.mutable_start_time()->set_seconds(std::numeric_limits<std::int64_t>::min());
         f.mutable_finish_time()->set_seconds(0);
         f.mutable_customer_id()->set_uuid(kA);
       }), "", {}, "start_time: time -9223372036854775808s is outside the range of a bound time"},
      {"task report: finish beyond the bound range", On(&BeforeListTaskReport, [](auto& f) {
         f.mutable_start_time()->set_seconds(0);
         // The same check on the finish time; the error names that field instead.
         f.mutable_finish_time()->set_seconds(std::numeric_limits<std::int64_t>::max());
       }), "", {}, "finish_time: time 9223372036854775807s is outside the range of a bound time"},
      {"sub-task report: report before sub-task", On(&BeforeListSubTaskReport, [](auto& f) {
         // Sub-task id is set first but the report id renders first.
         f.mutable_sub_task_id()->set_uuid(kB);
         f.mutable_task_report_id()->set_uuid(kA);
       }), "task_report_id = " + kAHex + " AND sub_task_id = " + kBHex, {}},
      {"trace: the timestamp is not read",
       On(&BeforeListSubTaskTrace, [](auto& f) { f.mutable_timestamp()->set_seconds(5); }), "", {}},
      {"trace: report id", On(&BeforeListSubTaskTrace, [](auto& f) { f.mutable_sub_task_report_id()->set_uuid(kA); }),
       "sub_task_report_id = " + kAHex, {}},
      {"daily: nothing set", On(&BeforeListDailyReport, [](auto&) {}), "", {}},
      {"daily: one time alone", On(&BeforeListDailyReport, [](auto& f) {
         // A finish time without a start adds no window, so only the customer condition renders.
         f.mutable_customer_id()->set_uuid(kA);
         f.mutable_finish_time()->set_seconds(9);
       }), "customer_id = " + kAHex, {}},
      {"daily: customer and window", On(&BeforeListDailyReport, [](auto& f) {
         f.mutable_finish_time()->set_seconds(9);
         f.mutable_start_time()->set_seconds(1);
         f.mutable_customer_id()->set_uuid(kA);
       }), "customer_id = " + kAHex + " AND " + window, {T(1), T(9)}},
      {"daily: window beyond the bound range", On(&BeforeListDailyReport, [](auto& f) {
         // The start time is out of range while the finish time is fine; the error names
         // start_time.
         f.mutable_start_time()->set_seconds(std::numeric_limits<std::int64_t>::max());
         f.mutable_finish_time()->set_seconds(9);
       }), "", {}, "start_time: time 9223372036854775807s is outside the range of a bound time"},
      {"robot daily: report before robot", On(&BeforeListRobotDailyReport, [](auto& f) {
         // Daily report id renders before robot id.
         f.mutable_robot_id()->set_uuid(kB);
         f.mutable_daily_report_id()->set_uuid(kA);
       }), "daily_report_id = " + kAHex + " AND robot_id = " + kBHex, {}},
      {"robot daily: robot alone", On(&BeforeListRobotDailyReport, [](auto& f) { f.mutable_robot_id()->set_uuid(kB); }),
       "robot_id = " + kBHex, {}},
  });
}

// The condition field picks exactly one condition and the fields of the others are not read; an
// unset condition acts as 0 and needs ids.
TEST(UpDownSyncTaskFilterTest, OneConditionByKind) {
  RunCases({
      {"nothing set: condition 0 without ids", On(&BeforeListUpDownSyncTask, [](auto&) {}), "", {}, "ids is empty"},
      {"0: empty ids", On(&BeforeListUpDownSyncTask, [](auto& f) { f.mutable_ids(); }), "", {}, "ids is empty"},
      {"0: resource ids not read", On(&BeforeListUpDownSyncTask, [](auto& f) {
         // Resource ids are filled but condition 0 reads only ids; the unset entry binds empty
         // bytes.
         AddIds(f.mutable_ids(), {&kA, nullptr});
         AddIds(f.mutable_resource_ids(), {&kB});
       }), "id IN (?,?)", {B(kA), sql::Bytes{}}},
      {"1: resource ids unset", On(&BeforeListUpDownSyncTask, [](auto& f) {
         // Ids are set but condition 1 needs resource ids; the two resource-id errors differ in
         // wording and each is matched exactly.
         f.set_condition(uds::LIST_UP_DOWN_SYNC_BY_RESOURCE_IDS);
         AddIds(f.mutable_ids(), {&kA});
       }), "", {}, "resource ids is empty"},
      {"1: resource ids empty", On(&BeforeListUpDownSyncTask, [](auto& f) {
         f.set_condition(uds::LIST_UP_DOWN_SYNC_BY_RESOURCE_IDS);
         f.mutable_resource_ids();
       }), "", {}, "resource_ids is empty"},
      {"1: two resource ids", On(&BeforeListUpDownSyncTask, [](auto& f) {
         f.set_condition(uds::LIST_UP_DOWN_SYNC_BY_RESOURCE_IDS);
         AddIds(f.mutable_resource_ids(), {&kB, &kA});
       }), "resource_id IN (?,?)", {B(kB), B(kA)}},
      {"2: chassis map unset, controller set", On(&BeforeListUpDownSyncTask, [](auto& f) {
         // A controller id does not satisfy condition 2.
         f.set_condition(uds::LIST_UP_DOWN_SYNC_BY_RELATED_CHASSIS_ID);
         f.mutable_related_controller_id()->set_uuid(kA);
       }), "", {}, "related chassis map id is empty"},
      {"2: chassis map bound", On(&BeforeListUpDownSyncTask, [](auto& f) {
         f.set_condition(uds::LIST_UP_DOWN_SYNC_BY_RELATED_CHASSIS_ID);
         f.mutable_related_chassis_map_id()->set_uuid(kA);
       }), "related_chassis_map_id = ?", {B(kA)}},
      {"2: chassis map of no bytes", On(&BeforeListUpDownSyncTask, [](auto& f) {
         f.set_condition(uds::LIST_UP_DOWN_SYNC_BY_RELATED_CHASSIS_ID);
         // A present chassis map id with no bytes is accepted and bound as empty bytes; only an
         // unset one is an error.
         f.mutable_related_chassis_map_id();
       }), "related_chassis_map_id = ?", {sql::Bytes{}}},
      {"3: controller unset", On(&BeforeListUpDownSyncTask, [](auto& f) {
         f.set_condition(uds::LIST_UP_DOWN_SYNC_BY_RELATED_CONTROLLER_ID);
         f.mutable_related_chassis_map_id()->set_uuid(kA);
       }), "", {}, "related controller id is empty"},
      {"3: controller bound", On(&BeforeListUpDownSyncTask, [](auto& f) {
         f.set_condition(uds::LIST_UP_DOWN_SYNC_BY_RELATED_CONTROLLER_ID);
         f.mutable_related_controller_id()->set_uuid(kB);
       }), "related_controller_id = ?", {B(kB)}},
      {"4: unchanged", On(&BeforeListUpDownSyncTask, [](auto& f) {
         // Values outside the named conditions leave the query as it came, with no error and no
         // condition.
         f.set_condition(static_cast<uds::ListUpDownSyncTaskCondition>(4));
       }), "", {}},
      {"-1: unchanged", On(&BeforeListUpDownSyncTask, [](auto& f) {
         f.set_condition(static_cast<uds::ListUpDownSyncTaskCondition>(-1));
       }), "", {}},
      {"2^31-1: unchanged", On(&BeforeListUpDownSyncTask, [](auto& f) {
         // Even with ids set, an unknown condition adds nothing.
         f.set_condition(static_cast<uds::ListUpDownSyncTaskCondition>(std::numeric_limits<std::int32_t>::max()));
         AddIds(f.mutable_ids(), {&kA});
       }), "", {}},
  });
}

// UUID filter fields of any length: a literal grows with the bytes, a bound
// UUID keeps them; neither rejects nor cuts them.
TEST(MapTaskReportFiltersTest, UuidFieldsOfAnyLength) {
  // One mebibyte of a single repeated byte, far past a 16-byte key.
  const std::string mb(1 << 20, '\xa5');
  Outcome literal = Apply(&BeforeListTask, [&](auto& f) { f.mutable_customerid()->set_uuid(mb); });
  ASSERT_TRUE(literal.ok);
  // "customer_id = 0x" is 16 characters, then two hex digits per byte, so 16 + 2 × 1048576
  // characters in all.
  EXPECT_EQ(literal.sql.size(), std::string("customer_id = 0x").size() + 2 * mb.size());
  // Everything after the 16-character prefix must be the digits A and 5.
  EXPECT_EQ(literal.sql.find_first_not_of("A5", 16), std::string::npos);
  Outcome bound = Apply(&BeforeListUpDownSyncTask, [&](auto& f) {
    f.set_condition(uds::LIST_UP_DOWN_SYNC_BY_RELATED_CONTROLLER_ID);
    f.mutable_related_controller_id()->set_uuid(mb);
  });
  ASSERT_TRUE(bound.ok);
  // The bound form keeps the whole value as it was given.
  EXPECT_EQ(bound.vars, (std::vector<sql::Value>{B(mb)}));
}

}  // namespace
}  // namespace brovin::records
