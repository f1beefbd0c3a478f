// The map, task and report records and their list filters on a real MariaDB
// server: every record's row made by ToORM is inserted and read back through
// ToPB, the five tables with keyword columns are written, read and filtered
// through their quoted identifiers, and each list filter's conditions are run
// with their bound values.

#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include "cloud/operate_daily_report.orm.pb.h"
#include "cloud/operate_edit_layout.orm.pb.h"
#include "cloud/operate_map.orm.pb.h"
#include "cloud/operate_poi.orm.pb.h"
#include "cloud/operate_seg.orm.pb.h"
#include "cloud/operate_sub_task.orm.pb.h"
#include "cloud/operate_task.orm.pb.h"
#include "cloud/operate_task_report.orm.pb.h"
#include "cloud/operate_task_schedule.orm.pb.h"
#include "cloud/operate_updown_sync_task.orm.pb.h"
#include "cloud/operate_work_order.orm.pb.h"
#include "cloud/operate_zone.orm.pb.h"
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
#include "tests/mariadb/environment.h"
#include "tests/mariadb/tables.h"
#include "tests/orm/record_samples.h"

namespace brovin::testdb {
namespace {

namespace mtm = ::manage_task_map;
namespace uds = ::updown_trans_task;
using Labels = std::set<int>;
using google::protobuf::util::MessageDifferencer;

// Row ids end in their label; other ids start with a tag byte.
std::string Id(int label) { return test::SampleUuid(0x7d, label); }
// All referenced ids pass the same second argument, so they differ from one another only by their
// tag.
std::string Other(int tag) { return test::SampleUuid(tag, 0xee); }
// Base time in seconds; seeded reports start 100, 200 and 300 seconds after it, so the window
// cases can test each bound one second either side.
constexpr std::int64_t kT0 = 1'700'000'000;

// Only the seconds are set; the nanoseconds stay zero.
void SetTime(google::protobuf::Timestamp* ts, std::int64_t secs) { ts->set_seconds(secs); }
// Entries are appended as given, empty strings included, which is how the cases build a list with
// an unset entry.
void AddIds(::utils::UUIDs* ids, std::initializer_list<std::string> entries) {
  for (const std::string& e : entries) ids->add_uuids()->set_uuid(e);
}

// Creates a record's table and inserts the rows of `records`.
template <typename Row, typename Record>
util::Status CreateAndFill(Connection& db, const std::vector<Record>& records) {
  // Stops at the first failure: a failed table creation, a failed ToORM conversion or a failed
  // insert returns that status and leaves the later records unwritten.
  if (util::Status s = CreateTable<Row>(db); !s.ok()) return s;
  for (const Record& r : records) {
    orm::Conversion<Row> row = ToORM(r);
    if (!row.status.ok()) return row.status;
    if (util::Status s = InsertRow(db, row.value); !s.ok()) return s;
  }
  return util::Status::Ok();
}

// A record whose key (field `Id` or `id`) is Id(label), with `fill` applied.
template <typename Record>
Record Labeled(int label, const std::function<void(Record&)>& fill = {}) {
  Record r;
  // The key is found by reflection so one helper serves records whose key field is named Id and
  // those named id; the cast requires that field to be a ::utils::UUID message, and one of the two
  // names must exist.
  const auto* key = Record::descriptor()->FindFieldByName("Id");
  if (key == nullptr) key = Record::descriptor()->FindFieldByName("id");
  auto* id = static_cast<::utils::UUID*>(r.GetReflection()->MutableMessage(&r, key));
  id->set_uuid(Id(label));
  // fill runs after the key is set, and an empty std::function is skipped, so Labeled<R>(n) gives
  // a record with only its key.
  if (fill) fill(r);
  return r;
}

// Ids the seeded rows refer to.
const std::string kC1 = Other(0xc1), kC2 = Other(0xc2);  // customers
const std::string kN1 = Other(0xa1);                      // next versions
const std::string kM1 = Other(0x31), kM2 = Other(0x32);  // maps, segments, tasks, reports ...
const std::string kZ1 = Other(0x41), kZ2 = Other(0x42);  // zones, points of interest, sub-tasks ...
const std::string kD1 = Other(0xd1), kD2 = Other(0xd2), kD3 = Other(0xd3);  // devices, robots

void SetId(::utils::UUID* id, const std::string& bytes) { id->set_uuid(bytes); }

// The filter tests' rows, table by table.
util::Status SeedTables(Connection& db) {
  util::Status s;
  // add keeps the first failing status and drops later ones; each CreateAndFill still runs,
  // because it is evaluated as the argument before add checks s, so tables after a failure are
  // still created.
  const auto add = [&](util::Status next) {
    if (s.ok()) s = std::move(next);
  };
  // Map rows: kC1 owns 1 and 2, kC2 owns 3, and rows 1 and 3 carry next version kN1; customer kC1
  // together with kN1 therefore selects only row 1.
  add(CreateAndFill<mtm::MapDataORM>(db, std::vector<mtm::MapData>{
      Labeled<mtm::MapData>(1, [](auto& r) { SetId(r.mutable_customerid(), kC1); SetId(r.mutable_nextversion(), kN1); }),
      Labeled<mtm::MapData>(2, [](auto& r) { SetId(r.mutable_customerid(), kC1); }),
      Labeled<mtm::MapData>(3, [](auto& r) { SetId(r.mutable_customerid(), kC2); SetId(r.mutable_nextversion(), kN1); }),
  }));
  // The factory returns a closure that captures its arguments by value, since they go out of scope
  // when the factory returns and the closure runs later inside Labeled.
  const auto relation = [](const std::string& map, const std::string& zone, bool deleted) {
    return [=](mtm::MapZoneRelation& r) {
      SetId(r.mutable_map_id(), map);
      SetId(r.mutable_zone_id(), zone);
      if (deleted) SetTime(r.mutable_deletedat(), kT0);
    };
  };
  // Links 2 and 4 are marked deleted at kT0, so the live links are 1 and 3, which is what a filter
  // with nothing set lists.
  add(CreateAndFill<mtm::MapZoneRelationORM>(db, std::vector<mtm::MapZoneRelation>{
      Labeled<mtm::MapZoneRelation>(1, relation(kM1, kZ1, false)),
      Labeled<mtm::MapZoneRelation>(2, relation(kM1, kZ2, true)),
      Labeled<mtm::MapZoneRelation>(3, relation(kM2, kZ1, false)),
      Labeled<mtm::MapZoneRelation>(4, relation(kM2, kZ2, true)),
  }));
  // Zone 2 is the only deleted zone, so a filter on ids 1 and 2 lists 1 when live rows are wanted
  // and 2 when deleted ones are.
  add(CreateAndFill<mtm::ZoneInfoORM>(db, std::vector<mtm::ZoneInfo>{
      Labeled<mtm::ZoneInfo>(1), Labeled<mtm::ZoneInfo>(2, [](auto& r) { SetTime(r.mutable_deletedat(), kT0); }),
      Labeled<mtm::ZoneInfo>(3)}));
  // kC1 owns zones 1 and 2 with native ids kZ1 and kZ2; row 3 belongs to kC2 and has no native id.
  add(CreateAndFill<mtm::ZoneDataORM>(db, std::vector<mtm::ZoneData>{
      Labeled<mtm::ZoneData>(1, [](auto& r) { SetId(r.mutable_customerid(), kC1); SetId(r.mutable_zonenativeid(), kZ1); }),
      Labeled<mtm::ZoneData>(2, [](auto& r) { SetId(r.mutable_customerid(), kC1); SetId(r.mutable_zonenativeid(), kZ2); }),
      Labeled<mtm::ZoneData>(3, [](auto& r) { SetId(r.mutable_customerid(), kC2); }),
  }));
  // Created with no rows: these two tables only need to exist for EveryRecordRoundTrips.
  add(CreateAndFill<mtm::CompartmentDataControllerORM>(db, std::vector<mtm::CompartmentDataController>{}));
  add(CreateAndFill<mtm::ZoneVerificationORM>(db, std::vector<mtm::ZoneVerification>{}));
  add(CreateAndFill<mtm::SegORM>(db, std::vector<mtm::Seg>{Labeled<mtm::Seg>(1), Labeled<mtm::Seg>(2),
                                                           Labeled<mtm::Seg>(3)}));
  add(CreateAndFill<mtm::PointOfInterestORM>(db, std::vector<mtm::PointOfInterest>{
      Labeled<mtm::PointOfInterest>(1), Labeled<mtm::PointOfInterest>(2), Labeled<mtm::PointOfInterest>(3)}));
  // The orders are 30, 10 and 20 for labels 1, 2 and 3, out of label order, so sorting by `order`
  // in KeywordColumnsInConditions yields 2, 3, 1 and not the id order.
  add(CreateAndFill<mtm::EditLayoutsORM>(db, std::vector<mtm::EditLayouts>{
      Labeled<mtm::EditLayouts>(1, [](auto& r) { r.set_order(30); }),
      Labeled<mtm::EditLayouts>(2, [](auto& r) { r.set_order(10); }),
      Labeled<mtm::EditLayouts>(3, [](auto& r) { r.set_order(20); })}));
  const auto seg_poi = [](const std::string& seg, const std::string& poi, bool deleted) {
    return [=](mtm::SegPoiRelation& r) {
      SetId(r.mutable_segid(), seg);
      SetId(r.mutable_poiid(), poi);
      if (deleted) SetTime(r.mutable_deletedat(), kT0);
    };
  };
  // Same shape as the map-zone links, with row 2 the only deleted one.
  add(CreateAndFill<mtm::SegPoiRelationORM>(db, std::vector<mtm::SegPoiRelation>{
      Labeled<mtm::SegPoiRelation>(1, seg_poi(kM1, kZ1, false)),
      Labeled<mtm::SegPoiRelation>(2, seg_poi(kM1, kZ2, true)),
      Labeled<mtm::SegPoiRelation>(3, seg_poi(kM2, kZ1, false))}));
  // Tasks are seeded like the map rows: kC1 owns 1 and 2, kC2 owns 3, and kN1 follows 1 and 3.
  add(CreateAndFill<mtm::TaskORM>(db, std::vector<mtm::Task>{
      Labeled<mtm::Task>(1, [](auto& r) { SetId(r.mutable_customerid(), kC1); SetId(r.mutable_nextversion(), kN1); }),
      Labeled<mtm::Task>(2, [](auto& r) { SetId(r.mutable_customerid(), kC1); }),
      Labeled<mtm::Task>(3, [](auto& r) { SetId(r.mutable_customerid(), kC2); SetId(r.mutable_nextversion(), kN1); }),
  }));
  const auto sub_rel = [](const std::string& task, const std::string& sub, int order, bool deleted) {
    return [=](mtm::SubTaskRelation& r) {
      SetId(r.mutable_task_id(), task);
      SetId(r.mutable_sub_task_id(), sub);
      r.set_order(order);
      if (deleted) SetTime(r.mutable_deletedat(), kT0);
    };
  };
  // Row 2 is deleted and has the lowest order, 1; the live rows have orders 3 and 2, so `order` >
  // 1 picks labels 3 and 1 in sorted order.
  add(CreateAndFill<mtm::SubTaskRelationORM>(db, std::vector<mtm::SubTaskRelation>{
      Labeled<mtm::SubTaskRelation>(1, sub_rel(kM1, kZ1, 3, false)),
      Labeled<mtm::SubTaskRelation>(2, sub_rel(kM1, kZ2, 1, true)),
      Labeled<mtm::SubTaskRelation>(3, sub_rel(kM2, kZ1, 2, false))}));
  // Rows 1 and 3 share the desc wipe, so the keyword test's equality case has a tie, which its
  // ORDER BY on `id` breaks.
  add(CreateAndFill<mtm::SubTaskORM>(db, std::vector<mtm::SubTask>{
      Labeled<mtm::SubTask>(1, [](auto& r) { SetId(r.mutable_zoneid(), kZ1); r.set_desc("wipe"); }),
      Labeled<mtm::SubTask>(2, [](auto& r) {
        SetId(r.mutable_zoneid(), kZ1);
        SetId(r.mutable_nextversion(), kN1);
        r.set_desc("mop");
      }),
      Labeled<mtm::SubTask>(3, [](auto& r) { SetId(r.mutable_zoneid(), kZ2); r.set_desc("wipe"); })}));
  // Rows 1 and 3 keep the default schedule type and row 2 is ScheduleTypeNormal; the task filter
  // for kM1 therefore lists 1 but not 2, because an unset type still selects the default.
  add(CreateAndFill<mtm::TaskScheduleORM>(db, std::vector<mtm::TaskSchedule>{
      Labeled<mtm::TaskSchedule>(1, [](auto& r) { SetId(r.mutable_taskid(), kM1); }),
      Labeled<mtm::TaskSchedule>(2, [](auto& r) {
        SetId(r.mutable_taskid(), kM1);
        r.set_scheduletype(mtm::ScheduleTypeNormal);
      }),
      Labeled<mtm::TaskSchedule>(3, [](auto& r) { SetId(r.mutable_robotid(), kD1); })}));
  // Each report finishes 50 seconds after it starts; only the reports built with customer true
  // carry kC1.
  const auto report = [](std::int64_t start, const std::string& device, bool customer) {
    return [=](mtm::TaskReport& r) {
      SetTime(r.mutable_start_time(), start);
      SetTime(r.mutable_finish_time(), start + 50);
      SetId(r.mutable_device_id(), device);
      if (customer) SetId(r.mutable_customer_id(), kC1);
    };
  };
  // Start times are kT0+100, +200 and +300 on devices kD1, kD1 and kD2. Report 4 starts at
  // -1,000,000,000 on kD3 with no customer; the pre-1970 window and the device_ids cases rely on
  // it.
  add(CreateAndFill<mtm::TaskReportORM>(db, std::vector<mtm::TaskReport>{
      Labeled<mtm::TaskReport>(1, report(kT0 + 100, kD1, true)),
      Labeled<mtm::TaskReport>(2, report(kT0 + 200, kD1, true)),
      Labeled<mtm::TaskReport>(3, report(kT0 + 300, kD2, true)),
      Labeled<mtm::TaskReport>(4, report(-1'000'000'000, kD3, false))}));  // 1938
  // Report kM1 owns sub-task reports 1 and 2; the descs a, b and c give the keyword test's <> 'b'
  // case two rows.
  add(CreateAndFill<mtm::SubTaskReportORM>(db, std::vector<mtm::SubTaskReport>{
      Labeled<mtm::SubTaskReport>(1, [](auto& r) { SetId(r.mutable_task_report_id(), kM1); SetId(r.mutable_sub_task_id(), kZ1); r.set_desc("a"); }),
      Labeled<mtm::SubTaskReport>(2, [](auto& r) { SetId(r.mutable_task_report_id(), kM1); SetId(r.mutable_sub_task_id(), kZ2); r.set_desc("b"); }),
      Labeled<mtm::SubTaskReport>(3, [](auto& r) { SetId(r.mutable_task_report_id(), kM2); SetId(r.mutable_sub_task_id(), kZ1); r.set_desc("c"); }),
  }));
  // Only the table is made: trace keys come from the database, and SubTaskTraceKeysAndFilter
  // writes the rows.
  add(CreateTable<mtm::SubTaskTraceORM>(db));
  // Daily reports finish 1000 seconds after they start, far past any upper bound the cases use, so
  // a selected row shows that the finish time is not compared with that bound.
  const auto daily = [](std::int64_t start, bool customer) {
    return [=](mtm::DailyReport& r) {
      SetTime(r.mutable_start_time(), start);
      SetTime(r.mutable_finish_time(), start + 1000);
      if (customer) SetId(r.mutable_customer_id(), kC1);
    };
  };
  add(CreateAndFill<mtm::DailyReportORM>(db, std::vector<mtm::DailyReport>{
      Labeled<mtm::DailyReport>(1, daily(kT0 + 100, true)), Labeled<mtm::DailyReport>(2, daily(kT0 + 200, true)),
      Labeled<mtm::DailyReport>(3, daily(kT0 + 300, false))}));
  // Daily report kM1 has robots kD1 and kD2; robot kD1 also appears under kM2.
  add(CreateAndFill<mtm::RobotDailyReportORM>(db, std::vector<mtm::RobotDailyReport>{
      Labeled<mtm::RobotDailyReport>(1, [](auto& r) { SetId(r.mutable_robot_id(), kD1); SetId(r.mutable_daily_report_id(), kM1); }),
      Labeled<mtm::RobotDailyReport>(2, [](auto& r) { SetId(r.mutable_robot_id(), kD2); SetId(r.mutable_daily_report_id(), kM1); }),
      Labeled<mtm::RobotDailyReport>(3, [](auto& r) { SetId(r.mutable_robot_id(), kD1); SetId(r.mutable_daily_report_id(), kM2); }),
  }));
  const auto sync = [](const std::string& resource, const std::string& chassis, const std::string& controller) {
    return [=](uds::UpDownSyncTaskInfo& r) {
      SetId(r.mutable_resource_id(), resource);
      SetId(r.mutable_related_chassis_map_id(), chassis);
      SetId(r.mutable_related_controller_id(), controller);
    };
  };
  // Rows 1 and 3 share resource kM1 and chassis map kZ1; rows 1 and 2 share controller kD1.
  add(CreateAndFill<uds::UpDownSyncTaskInfoORM>(db, std::vector<uds::UpDownSyncTaskInfo>{
      Labeled<uds::UpDownSyncTaskInfo>(1, sync(kM1, kZ1, kD1)),
      Labeled<uds::UpDownSyncTaskInfo>(2, sync(kM2, kZ2, kD1)),
      Labeled<uds::UpDownSyncTaskInfo>(3, sync(kM1, kZ1, kD2))}));
  // Only noise contains oi, so the LIKE '%oi%' case selects row 2 alone.
  add(CreateAndFill<mtm::WorkOrderORM>(db, std::vector<mtm::WorkOrder>{
      Labeled<mtm::WorkOrder>(1, [](auto& r) { r.set_desc("leak"); }),
      Labeled<mtm::WorkOrder>(2, [](auto& r) { r.set_desc("noise"); })}));
  // Ok only if every step above succeeded; otherwise it holds the first failure.
  return s;
}

class MapTaskReportDbTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite. Without a server the tables stay unseeded and setup_ keeps its
  // default value; SetUp then skips or fails each test before setup_ is read.
  static void SetUpTestSuite() {
    if (SharedServer() != nullptr) setup_ = SeedTables(SharedServer()->db());
  }

  void SetUp() override {
    // Must come first: it skips or fails the test when there is no server, before db() or setup_
    // would be used.
    BROVIN_REQUIRE_TEST_SERVER();
    // Because setup_ is computed once, a seeding failure fails every test of the suite with the
    // same first error.
    ASSERT_TRUE(setup_.ok()) << setup_.error().ToString();
  }

  // Valid only after SetUp has passed the server check, since SharedServer() may return nullptr.
  static Connection& db() { return SharedServer()->db(); }

  static util::Status setup_;
};

// Out-of-class definition of the shared seeding status, default-constructed.
util::Status MapTaskReportDbTest::setup_;

// The labels (last id byte) of the rows of `table` that `where` selects.
util::Result<Labels> SelectLabels(std::string_view table, const sql::Expr& where) {
  // The table name is quoted with Quote. The WHERE clause is added only when the rendered SQL is
  // non-empty, so an empty Expr selects every row.
  std::string query = "SELECT `id` FROM " + Quote(table);
  if (!where.sql.empty()) query += " WHERE " + where.sql;
  // One result column, read as bytes; the bound values come from the rendered expression in order.
  util::Result<Rows> rows = SharedServer()->db().Select(query, where.vars, {ValueKind::kBytes});
  if (!rows.ok()) return std::move(rows).error();
  Labels labels;
  // The label is the last byte of each id, so the result is a set that ignores row order.
  for (const Row& row : *rows) labels.insert(std::get<sql::Bytes>(row[0]).back());
  return labels;
}

// One list filter case: the filter fields set, and the rows selected.
template <typename Filter>
struct Case {
  // Shown through SCOPED_TRACE, so a failing expectation names its case.
  const char* name;
  // Applied to a fresh request's filter; even an empty lambda has already called mutable_filter,
  // which marks the filter as set.
  std::function<void(Filter&)> fill;
  // Compared with the selected labels as a set, so the order of rows does not matter.
  Labels want;
};

// Filter is deduced from the type Req::filter() returns, with const and reference removed, so each
// case vector must name that same filter type.
template <typename Req, typename Filter = std::remove_cvref_t<decltype(std::declval<Req>().filter())>>
void ExpectSelects(util::Result<sql::Query> (*filter)(const Req&, sql::Query), std::string_view table,
                   const std::vector<Case<Filter>>& cases, const Labels& all) {
  // Each case starts from a default Req, so fields set by one case never carry into the next.
  for (const Case<Filter>& c : cases) {
    SCOPED_TRACE(c.name);
    Req req;
    // mutable_filter marks the filter present, so a case that sets nothing can still differ from
    // the no-filter run below: on map_zone_relations it lists live links 1 and 3, while the run
    // with no filter lists all four.
    c.fill(*req.mutable_filter());
    // The filter function adds its conditions to an empty query; Render turns them into SQL text
    // and bound values.
    util::Result<sql::Query> q = filter(req, sql::Query());
    ASSERT_TRUE(q.ok()) << q.error().ToString();
    util::Result<sql::Expr> where = q->Render();
    ASSERT_TRUE(where.ok());
    util::Result<Labels> got = SelectLabels(table, *where);
    ASSERT_TRUE(got.ok()) << got.error().ToString();
    EXPECT_EQ(*got, c.want);
  }
  // Without a filter every row is listed, deleted ones too.
  util::Result<sql::Query> q = filter(Req(), sql::Query());
  ASSERT_TRUE(q.ok());
  util::Result<Labels> got = SelectLabels(table, *q->Render());
  ASSERT_TRUE(got.ok()) << got.error().ToString();
  // `all` must name every seeded label of the table.
  EXPECT_EQ(*got, all);
}

TEST_F(MapTaskReportDbTest, MapAndZoneFilters) {
  // A set but empty next version selects nothing. A 4-byte prefix of kC1, or a 1 MB customer id,
  // also selects nothing and raises no error, so ids are compared as whole values.
  ExpectSelects(&records::BeforeListMap, "map_data",
                std::vector<Case<mtm::ListMapReqFilter>>{
                    {"nothing set", [](auto&) {}, {1, 2, 3}},
                    {"customer", [](auto& f) { SetId(f.mutable_customerid(), kC1); }, {1, 2}},
                    {"customer and next version", [](auto& f) {
                       SetId(f.mutable_customerid(), kC1);
                       SetId(f.mutable_nextversion(), kN1);
                     }, {1}},
                    {"next version of no bytes", [](auto& f) { f.mutable_nextversion(); }, {}},
                    {"next version of 16 zero bytes", [](auto& f) { SetId(f.mutable_nextversion(), std::string(16, '\0')); },
                     {2}},
                    {"customer of 4 bytes", [](auto& f) { SetId(f.mutable_customerid(), kC1.substr(0, 4)); }, {}},
                    {"customer of 1 MB", [](auto& f) { SetId(f.mutable_customerid(), std::string(1 << 20, '\xc1')); }, {}},
                },
                {1, 2, 3});
  // An unset isdeleted lists live links only and true lists deleted ones; either setting combines
  // with the map or zone id, so map kM1 gives 1 live and 2 deleted.
  ExpectSelects(&records::BeforeListMapZoneRelation, "map_zone_relations",
                std::vector<Case<mtm::ListMapZoneRelationReqFilter>>{
                    {"nothing set: live links", [](auto&) {}, {1, 3}},
                    {"deleted links", [](auto& f) { f.set_isdeleted(true); }, {2, 4}},
                    {"map", [](auto& f) { SetId(f.mutable_mapid(), kM1); }, {1}},
                    {"deleted links of a map", [](auto& f) {
                       SetId(f.mutable_mapid(), kM1);
                       f.set_isdeleted(true);
                     }, {2}},
                    {"zone", [](auto& f) { SetId(f.mutable_zoneid(), kZ1); }, {1, 3}},
                },
                {1, 2, 3, 4});
  // Set but empty ids add no condition here, unlike sub_tasks in TaskFilters, where an empty list
  // selects nothing. Ids 1 and 2 give 1 among live rows and 2 among deleted rows.
  ExpectSelects(&records::BeforeListZoneInfo, "zone_infos",
                std::vector<Case<mtm::ListZoneInfoReqFilter>>{
                    {"nothing set", [](auto&) {}, {1, 3}},
                    {"deleted", [](auto& f) { f.set_isdeleted(true); }, {2}},
                    {"ids", [](auto& f) { AddIds(f.mutable_ids(), {Id(1), Id(2)}); }, {1}},
                    {"deleted among ids", [](auto& f) {
                       f.set_isdeleted(true);
                       AddIds(f.mutable_ids(), {Id(1), Id(2)});
                     }, {2}},
                    {"set but empty ids", [](auto& f) { f.mutable_ids(); }, {1, 3}},
                },
                {1, 2, 3});
  // No zone_data row is marked deleted, so these cases test only the id conditions; ids given as
  // 3, 1 select both rows whatever the list order.
  ExpectSelects(&records::BeforeListZoneData, "zone_data",
                std::vector<Case<mtm::ListZoneDataReqFilter>>{
                    {"customer", [](auto& f) { SetId(f.mutable_customerid(), kC1); }, {1, 2}},
                    {"customer and native zone", [](auto& f) {
                       SetId(f.mutable_customerid(), kC1);
                       SetId(f.mutable_zonenativeid(), kZ2);
                     }, {2}},
                    {"ids", [](auto& f) { AddIds(f.mutable_ids(), {Id(3), Id(1)}); }, {1, 3}},
                    {"set but empty ids", [](auto& f) { f.mutable_ids(); }, {1, 2, 3}},
                },
                {1, 2, 3});
}

TEST_F(MapTaskReportDbTest, SegPoiAndEditLayoutFilters) {
  // The three tables share one filter shape, a list of ids, so one set of checks runs on each
  // table.
  for (std::string_view table : {"segs", "point_of_interests", "edit_layouts"}) {
    SCOPED_TRACE(table);
    // Picks the request type by table name; q starts as an empty query so it holds a value before
    // one branch replaces it.
    const auto run = [&](const std::vector<std::string>& ids) -> util::Result<Labels> {
      ::utils::UUIDs list;
      for (const std::string& id : ids) list.add_uuids()->set_uuid(id);
      util::Result<sql::Query> q = sql::Query();
      if (table == "segs") {
        mtm::ListSegReq req;
        *req.mutable_filter()->mutable_ids() = list;
        q = records::BeforeListSeg(req, sql::Query());
      } else if (table == "point_of_interests") {
        mtm::ListPoiReq req;
        *req.mutable_filter()->mutable_ids() = list;
        q = records::BeforeListPoi(req, sql::Query());
      } else {
        mtm::ListEditLayoutReq req;
        *req.mutable_filter()->mutable_ids() = list;
        q = records::BeforeListEditLayout(req, sql::Query());
      }
      if (!q.ok()) return std::move(q).error();
      return SelectLabels(table, *q->Render());
    };
    // An empty entry is skipped and a 4-byte prefix matches nothing. An empty list is refused with
    // the error ids is empty, rather than listing all rows or none.
    EXPECT_EQ(*run({Id(1), Id(3)}), (Labels{1, 3}));
    EXPECT_EQ(*run({"", Id(2)}), (Labels{2}));
    EXPECT_EQ(*run({Id(2).substr(0, 4)}), (Labels{}));
    EXPECT_EQ(run({}).error().ToString(), "ids is empty");
  }
  // Link 2 is the only deleted one: poi kZ1 lists the live 1 and 3, adding seg kM1 leaves 1, and
  // the deleted links of kM1 are just 2.
  ExpectSelects(&records::BeforeListSegPoiRelation, "seg_poi_relations",
                std::vector<Case<mtm::ListSegPoiRelationReqFilter>>{
                    {"nothing set", [](auto&) {}, {1, 3}},
                    {"poi", [](auto& f) { SetId(f.mutable_poiid(), kZ1); }, {1, 3}},
                    {"poi and seg", [](auto& f) {
                       SetId(f.mutable_poiid(), kZ1);
                       SetId(f.mutable_segid(), kM1);
                     }, {1}},
                    {"deleted of a seg", [](auto& f) {
                       SetId(f.mutable_segid(), kM1);
                       f.set_isdeleted(true);
                     }, {2}},
                },
                {1, 2, 3});
}

TEST_F(MapTaskReportDbTest, TaskFilters) {
  // kN1 follows tasks 1 and 3, and only task 1 also belongs to kC1.
  ExpectSelects(&records::BeforeListTask, "tasks",
                std::vector<Case<mtm::ListTaskReqFilter>>{
                    {"customer and next version", [](auto& f) {
                       SetId(f.mutable_customerid(), kC1);
                       SetId(f.mutable_nextversion(), kN1);
                     }, {1}},
                    {"next version", [](auto& f) { SetId(f.mutable_nextversion(), kN1); }, {1, 3}},
                },
                {1, 2, 3});
  // Row 2 is the only deleted relation, so task kM1 lists 1 among live rows and 2 among deleted
  // ones; sub-task kZ1 is on the live rows 1 and 3.
  ExpectSelects(&records::BeforeListSubTaskRelation, "sub_task_relations",
                std::vector<Case<mtm::ListSubTaskRelationReqFilter>>{
                    {"nothing set", [](auto&) {}, {1, 3}},
                    {"task", [](auto& f) { SetId(f.mutable_task_id(), kM1); }, {1}},
                    {"deleted of a task", [](auto& f) {
                       SetId(f.mutable_task_id(), kM1);
                       f.set_isdeleted(true);
                     }, {2}},
                    {"sub-task", [](auto& f) { SetId(f.mutable_sub_task_id(), kZ1); }, {1, 3}},
                },
                {1, 2, 3});
  // A set but empty ids list selects nothing here, and an unset entry is skipped. The type field
  // adds no condition. kZ1 with kN1 matches only row 2, the mop sub-task.
  ExpectSelects(&records::BeforeListSubTask, "sub_tasks",
                std::vector<Case<mtm::ListSubTaskReqFilter>>{
                    {"no ids: none listed", [](auto& f) { f.mutable_ids(); }, {}},
                    {"two ids", [](auto& f) { AddIds(f.mutable_ids(), {Id(1), Id(3)}); }, {1, 3}},
                    {"an unset entry", [](auto& f) { AddIds(f.mutable_ids(), {"", Id(2)}); }, {2}},
                    {"the type is not read", [](auto& f) { f.set_type(::task_center::SubTaskDescTypeStation); },
                     {1, 2, 3}},
                    {"zone and next version", [](auto& f) {
                       SetId(f.mutable_zoneid(), kZ1);
                       SetId(f.mutable_nextversion(), kN1);
                     }, {2}},
                },
                {1, 2, 3});
  // With nothing set, only rows of the default schedule type, 1 and 3, are listed; task kM1 lists
  // 1 but not the Normal row 2 for the same reason, and robot kD1 matches row 3.
  ExpectSelects(&records::BeforeListTaskSchedule, "task_schedules",
                std::vector<Case<mtm::ListTaskScheduleReqFilter>>{
                    {"nothing set: immediate only", [](auto&) {}, {1, 3}},
                    {"normal", [](auto& f) { f.set_scheduletype(mtm::ScheduleTypeNormal); }, {2}},
                    {"task", [](auto& f) { SetId(f.mutable_taskid(), kM1); }, {1}},
                    {"robot", [](auto& f) { SetId(f.mutable_robotid(), kD1); }, {3}},
                },
                {1, 2, 3});
}

TEST_F(MapTaskReportDbTest, ReportFilters) {
  // Sets both bounds of the window; the cases that set only one bound build their filter inline.
  const auto window = [](std::int64_t from, std::int64_t to) {
    return [=](mtm::ListTaskReportReqFilter& f) {
      SetTime(f.mutable_start_time(), from);
      SetTime(f.mutable_finish_time(), to);
    };
  };
  // With strict bounds, of the starts kT0+100, +200 and +300 only +200 lies inside. Widened to
  // 99..301, all three do, though report 3 finishes at kT0+350, past the upper bound. A start time
  // alone lists report 4 too. device_ids skips the empty entry and matches kD2 and kD3; combined
  // with device kD1 both conditions must hold, and no row does.
  ExpectSelects(&records::BeforeListTaskReport, "task_reports",
                std::vector<Case<mtm::ListTaskReportReqFilter>>{
                    {"bounds are strict", window(kT0 + 100, kT0 + 300), {2}},
                    {"just around the bounds", window(kT0 + 99, kT0 + 301), {1, 2, 3}},
                    {"only a start time", [](auto& f) { SetTime(f.mutable_start_time(), kT0); }, {1, 2, 3, 4}},
                    {"before 1970", window(-1'000'000'001, -999'999'999), {4}},
                    {"after 2262", window(10'000'000'000, 20'000'000'000), {}},
                    {"customer", [](auto& f) { SetId(f.mutable_customer_id(), kC1); }, {1, 2, 3}},
                    {"device", [](auto& f) { SetId(f.mutable_device_id(), kD1); }, {1, 2}},
                    {"device_ids", [](auto& f) { AddIds(f.mutable_device_ids(), {kD2, "", kD3}); }, {3, 4}},
                    {"device and device_ids both hold", [](auto& f) {
                       SetId(f.mutable_device_id(), kD1);
                       AddIds(f.mutable_device_ids(), {kD2});
                     }, {}},
                    {"set but empty device_ids", [](auto& f) { f.mutable_device_ids(); }, {1, 2, 3, 4}},
                },
                {1, 2, 3, 4});
  // Report kM1 owns sub-task reports 1 and 2; adding sub-task kZ1 leaves 1.
  ExpectSelects(&records::BeforeListSubTaskReport, "sub_task_reports",
                std::vector<Case<mtm::ListSubTaskReportReqFilter>>{
                    {"report", [](auto& f) { SetId(f.mutable_task_report_id(), kM1); }, {1, 2}},
                    {"report and sub-task", [](auto& f) {
                       SetId(f.mutable_task_report_id(), kM1);
                       SetId(f.mutable_sub_task_id(), kZ1);
                     }, {1}},
                },
                {1, 2, 3});
  // Daily starts are kT0+100, +200 and +300: the window 100..300 keeps 200 only. The window
  // 50..250 with kC1 keeps 1 and 2, though they finish at kT0+1100 and +1200. A finish time alone
  // adds no condition.
  ExpectSelects(&records::BeforeListDailyReport, "daily_reports",
                std::vector<Case<mtm::ListDailyReportReqFilter>>{
                    {"bounds are strict", [](auto& f) {
                       SetTime(f.mutable_start_time(), kT0 + 100);
                       SetTime(f.mutable_finish_time(), kT0 + 300);
                     }, {2}},
                    {"customer and window; the finish time is not compared", [](auto& f) {
                       SetId(f.mutable_customer_id(), kC1);
                       SetTime(f.mutable_start_time(), kT0 + 50);
                       SetTime(f.mutable_finish_time(), kT0 + 250);
                     }, {1, 2}},
                    {"only a finish time", [](auto& f) { SetTime(f.mutable_finish_time(), kT0); }, {1, 2, 3}},
                },
                {1, 2, 3});
  // Daily report kM1 owns rows 1 and 2 and robot kD1 rows 1 and 3, so both together leave 1.
  ExpectSelects(&records::BeforeListRobotDailyReport, "robot_daily_reports",
                std::vector<Case<mtm::ListRobotDailyReportReqFilter>>{
                    {"report", [](auto& f) { SetId(f.mutable_daily_report_id(), kM1); }, {1, 2}},
                    {"report and robot", [](auto& f) {
                       SetId(f.mutable_daily_report_id(), kM1);
                       SetId(f.mutable_robot_id(), kD1);
                     }, {1}},
                    {"robot", [](auto& f) { SetId(f.mutable_robot_id(), kD1); }, {1, 3}},
                },
                {1, 2, 3});
}

TEST_F(MapTaskReportDbTest, UpDownSyncTaskFilter) {
  using F = uds::ListUpDownSyncTaskReqFilter;
  // The cast lets the cases pass values outside the enum's named values.
  const auto condition = [](int c) { return static_cast<uds::ListUpDownSyncTaskCondition>(c); };
  // Condition 0 is the default and filters by ids; 1 to 3 select by resource ids, chassis map or
  // controller as whole byte values, so a 4-byte prefix of kZ2 matches nothing. -1, 4 and the
  // largest int32 act as no filter. Resource kM1 is on rows 1 and 3, chassis kZ2 on row 2,
  // controller kD1 on 1 and 2.
  ExpectSelects(&records::BeforeListUpDownSyncTask, "up_down_sync_task_infos",
                std::vector<Case<F>>{
                    {"0: ids", [](auto& f) { AddIds(f.mutable_ids(), {Id(1), Id(3)}); }, {1, 3}},
                    {"1: resource ids", [&](auto& f) {
                       f.set_condition(condition(1));
                       AddIds(f.mutable_resource_ids(), {kM1});
                     }, {1, 3}},
                    {"2: chassis map by its bytes", [&](auto& f) {
                       f.set_condition(condition(2));
                       SetId(f.mutable_related_chassis_map_id(), kZ2);
                     }, {2}},
                    {"2: chassis map of 4 bytes", [&](auto& f) {
                       f.set_condition(condition(2));
                       SetId(f.mutable_related_chassis_map_id(), kZ2.substr(0, 4));
                     }, {}},
                    {"3: controller by its bytes", [&](auto& f) {
                       f.set_condition(condition(3));
                       SetId(f.mutable_related_controller_id(), kD1);
                     }, {1, 2}},
                    {"-1: as no filter", [&](auto& f) { f.set_condition(condition(-1)); }, {1, 2, 3}},
                    {"4: as no filter", [&](auto& f) { f.set_condition(condition(4)); }, {1, 2, 3}},
                    {"2^31-1: as no filter", [&](auto& f) {
                       f.set_condition(condition(std::numeric_limits<std::int32_t>::max()));
                     }, {1, 2, 3}},
                },
                {1, 2, 3});
}

// Every record's row, written by ToORM and read back through ToPB, with every
// field set and with none set; the rows are removed again.
template <typename Record, typename Row>
void ExpectRoundTrip(Connection& db) {
  SCOPED_TRACE(Record::descriptor()->full_name());
  Record full;
  test::FillSample(full, 0x60);
  // Two records pass through: the full sample and one carrying only its key. The label 0x61 keeps
  // that key apart from the seeded labels 1 to 4.
  for (const Record& pb : {full, Labeled<Record>(0x61)}) {
    orm::Conversion<Row> row = ToORM(pb);
    ASSERT_TRUE(row.status.ok());
    ASSERT_TRUE(InsertRow(db, row.value).ok()) << pb.ShortDebugString();
    // The scan relies on Row::kColumns holding a primary-key column. The same index then picks the
    // key's value from ColumnValues, whose order must match kColumns.
    std::size_t key = 0;
    while (!Row::kColumns[key].primary_key) ++key;
    sql::Expr where{std::string(Row::kColumns[key].quoted) + " = ?", {(*orm::ColumnValues(row.value))[key]}};
    // Selecting by key must return exactly one row, the one just written.
    util::Result<std::vector<Row>> back = SelectRows<Row>(db, where);
    ASSERT_TRUE(back.ok()) << back.error().ToString();
    ASSERT_EQ(back->size(), 1u);
    orm::Conversion<Record> again = ToPB(back->front());
    ASSERT_TRUE(again.status.ok());
    Record want = pb;
    // The comparison is against a copy of the written record passed through test::AsReadBack, not
    // against pb itself.
    test::AsReadBack(want);
    EXPECT_TRUE(MessageDifferencer::Equals(again.value, want))
        << again.value.ShortDebugString() << "\nwant " << want.ShortDebugString();
    // Removing the row keeps the seeded tables as the filter tests expect them: those compare
    // exact label sets, and a leftover row would join every no-filter listing.
    EXPECT_TRUE(db.Exec("DELETE FROM " + Quote(Row::TableName()) + " WHERE " + where.sql, where.vars).ok());
  }
}

// Relies on SeedTables having created each of these tables. SubTaskTrace is absent because the
// database assigns its key and it has its own test.
TEST_F(MapTaskReportDbTest, EveryRecordRoundTrips) {
  ExpectRoundTrip<mtm::MapData, mtm::MapDataORM>(db());
  ExpectRoundTrip<mtm::MapZoneRelation, mtm::MapZoneRelationORM>(db());
  ExpectRoundTrip<mtm::ZoneInfo, mtm::ZoneInfoORM>(db());
  ExpectRoundTrip<mtm::ZoneData, mtm::ZoneDataORM>(db());
  ExpectRoundTrip<mtm::CompartmentDataController, mtm::CompartmentDataControllerORM>(db());
  ExpectRoundTrip<mtm::ZoneVerification, mtm::ZoneVerificationORM>(db());
  ExpectRoundTrip<mtm::Seg, mtm::SegORM>(db());
  ExpectRoundTrip<mtm::SegPoiRelation, mtm::SegPoiRelationORM>(db());
  ExpectRoundTrip<mtm::PointOfInterest, mtm::PointOfInterestORM>(db());
  ExpectRoundTrip<mtm::EditLayouts, mtm::EditLayoutsORM>(db());
  ExpectRoundTrip<mtm::Task, mtm::TaskORM>(db());
  ExpectRoundTrip<mtm::SubTaskRelation, mtm::SubTaskRelationORM>(db());
  ExpectRoundTrip<mtm::SubTask, mtm::SubTaskORM>(db());
  ExpectRoundTrip<mtm::TaskSchedule, mtm::TaskScheduleORM>(db());
  ExpectRoundTrip<mtm::TaskReport, mtm::TaskReportORM>(db());
  ExpectRoundTrip<mtm::SubTaskReport, mtm::SubTaskReportORM>(db());
  ExpectRoundTrip<mtm::DailyReport, mtm::DailyReportORM>(db());
  ExpectRoundTrip<mtm::RobotDailyReport, mtm::RobotDailyReportORM>(db());
  ExpectRoundTrip<uds::UpDownSyncTaskInfo, uds::UpDownSyncTaskInfoORM>(db());
  ExpectRoundTrip<mtm::WorkOrder, mtm::WorkOrderORM>(db());
}

// The trace key is the database's: a row written with key 0 gets the next
// number, and the filter selects traces by their report.
TEST_F(MapTaskReportDbTest, SubTaskTraceKeysAndFilter) {
  // Two traces for kM1 and one for kM2, so the filter below should find two; the pointers avoid
  // copying the strings.
  for (const std::string* report : {&kM1, &kM1, &kM2}) {
    mtm::SubTaskTrace trace;
    SetId(trace.mutable_sub_task_report_id(), *report);
    trace.mutable_pose()->set_x(1.5);
    ASSERT_TRUE(InsertRow(db(), ToORM(trace).value).ok());
  }
  // An empty Expr reads every trace; the count of three holds only while no other test writes this
  // table.
  util::Result<std::vector<mtm::SubTaskTraceORM>> rows = SelectRows<mtm::SubTaskTraceORM>(db(), sql::Expr{});
  ASSERT_TRUE(rows.ok()) << rows.error().ToString();
  ASSERT_EQ(rows->size(), 3u);
  // The checks take the rows in the order SelectRows returns them and expect consecutive keys from
  // the database.
  EXPECT_GT(rows->at(0).Id, 0);
  EXPECT_EQ(rows->at(1).Id, rows->at(0).Id + 1);
  // 1.5 is exact in binary, so equality is a fair check of the pose after its round trip.
  EXPECT_EQ(ToPB(rows->at(2)).value.pose().x(), 1.5);

  mtm::ListSubTaskTraceReq req;
  SetId(req.mutable_filter()->mutable_sub_task_report_id(), kM1);
  SetTime(req.mutable_filter()->mutable_timestamp(), kT0);  // not read
  // The filter is applied to an empty query, and its rendered expression goes straight to
  // SelectRows.
  util::Result<sql::Query> q = records::BeforeListSubTaskTrace(req, sql::Query());
  ASSERT_TRUE(q.ok());
  util::Result<std::vector<mtm::SubTaskTraceORM>> of_report = SelectRows<mtm::SubTaskTraceORM>(db(), *q->Render());
  ASSERT_TRUE(of_report.ok()) << of_report.error().ToString();
  // Two of the three traces refer to kM1.
  EXPECT_EQ(of_report->size(), 2u);
}

// The five tables whose columns bear SQL keywords are created, written and
// read above; here they are filtered and sorted by those columns, named by
// their quoted identifiers.
TEST_F(MapTaskReportDbTest, KeywordColumnsInConditions) {
  // Returns a column's quoted identifier from the record's column list, or the bare name when no
  // column has that name.
  const auto column = [](std::span<const orm::Column> cols, std::string_view name) {
    for (const orm::Column& c : cols) {
      if (c.name == name) return std::string(c.quoted);
    }
    return std::string(name);
  };
  const struct {
    std::string_view table;
    std::string column;
    sql::Value value;
    std::string condition;  // with `column`
    std::vector<int> want;  // in the order of `column`
  } cases[] = {
      {"sub_task_relations", column(mtm::SubTaskRelationORM::kColumns, "order"), std::int64_t{1}, " > ?", {3, 1}},
      {"edit_layouts", column(mtm::EditLayoutsORM::kColumns, "order"), std::int64_t{10}, " >= ?", {2, 3, 1}},
      {"sub_tasks", column(mtm::SubTaskORM::kColumns, "desc"), std::string("wipe"), " = ?", {1, 3}},
      {"sub_task_reports", column(mtm::SubTaskReportORM::kColumns, "desc"), std::string("b"), " <> ?", {1, 3}},
      {"work_orders", column(mtm::WorkOrderORM::kColumns, "desc"), std::string("%oi%"), " LIKE ?", {2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    // Ordering by the keyword column and then by `id` puts ties, such as the two wipe sub-tasks,
    // in id order; for edit_layouts the orders 10, 20, 30 give labels 2, 3, 1.
    const std::string query = "SELECT `id` FROM " + Quote(c.table) + " WHERE " + c.column + c.condition +
                              " ORDER BY " + c.column + ", `id`";
    // The single value binds to the one ? in condition.
    util::Result<Rows> rows = db().Select(query, {c.value}, {ValueKind::kBytes});
    ASSERT_TRUE(rows.ok()) << rows.error().ToString();
    std::vector<int> got;
    for (const Row& row : *rows) got.push_back(std::get<sql::Bytes>(row[0]).back());
    // got is compared as a sequence, so here the order matters, unlike the label sets of the
    // filter tests.
    EXPECT_EQ(got, c.want);
    // Unquoted, the keyword ends the statement's sense.
    EXPECT_FALSE(db().Select("SELECT `id` FROM " + Quote(c.table) + " WHERE " +
                                 c.column.substr(1, c.column.size() - 2) + c.condition,
                             {c.value}, {ValueKind::kBytes})
                     .ok());
  }
}

// Column sizes are the tables' format: "blob" holds 65,535 bytes (about 2,200
// poses); the strict server refuses a longer value and truncates nothing.
TEST_F(MapTaskReportDbTest, BlobColumnsHoldTheirSizeAndNoMore) {
  // Both counts give label 0x72, since poses / 1000 is 2 in either case. The first row's deletion
  // therefore also leaves the second insert free to fail on size alone.
  for (const int poses : {2000, 2600}) {
    SCOPED_TRACE(poses);
    mtm::Seg seg = Labeled<mtm::Seg>(0x70 + poses / 1000);
    for (int i = 0; i < poses; ++i) {
      pose::Pose* p = seg.mutable_rectangle()->add_poses();
      p->set_x(i + 0.25);
      p->set_y(-i - 0.5);
      p->set_yaw(0.125);
    }
    orm::Conversion<mtm::SegORM> row = ToORM(seg);
    ASSERT_TRUE(row.status.ok());
    util::Status s = InsertRow(db(), row.value);
    // The branch follows the encoded size of the Rectangle column, not the pose count, so it
    // tracks the real encoding.
    if (row.value.Rectangle->size() <= 65'535) {
      ASSERT_TRUE(s.ok()) << s.error().ToString();
      // The id is bound as bytes copied from the uuid string.
      sql::Expr where{"`id` = ?", {sql::Bytes(seg.id().uuid().begin(), seg.id().uuid().end())}};
      util::Result<std::vector<mtm::SegORM>> back = SelectRows<mtm::SegORM>(db(), where);
      ASSERT_TRUE(back.ok());
      EXPECT_EQ(ToPB(back->at(0)).value.rectangle().poses_size(), poses);
      EXPECT_TRUE(db().Exec("DELETE FROM `segs` WHERE `id` = ?", where.vars).ok());
    } else {
      // The message check separates the size refusal from other failures, such as a duplicate key.
      ASSERT_FALSE(s.ok());
      EXPECT_NE(s.error().ToString().find("too long"), std::string::npos) << s.error().ToString();
    }
  }
  // Afterwards only the seeded segs 1 to 3 remain: the fitting row was removed and the long one
  // never stored.
  util::Result<Labels> left = SelectLabels("segs", sql::Expr{});
  ASSERT_TRUE(left.ok());
  EXPECT_EQ(*left, (Labels{1, 2, 3}));
}

}  // namespace
}  // namespace brovin::testdb
