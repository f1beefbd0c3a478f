// The HTTP route table against the route list written down from the schema
// documentation: every record service route and the robot API routes, in
// route order. Every schema file of the list is in the build; one missing
// from the descriptor set fails the table check, named.

#include "schemas/cloud/route_table.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/descriptor_set.h"

namespace brovin::cloud {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// One expected route. The number is its 1-based position in GoldenList. Rows are compared through
// Row, so only the shape test reads the number, and it uses it to tell record routes (1 to 220)
// from robot routes.
struct GoldenRoute {
  int number;
  std::string file;
  std::string rpc;
  std::string method;
  std::string path;
  std::string body;
  bool filter;
};

// Which routes GoldenList emits for an entity. kAllFive gives create, read, update, delete and
// list. kNoUpdate drops update, and kNoList drops list. kConfigQueries replaces all five with the
// two config query routes.
enum class Ops { kAllFive, kNoUpdate, kNoList, kConfigQueries };

// One entity of a record service: its five routes (or four) under
// "/api/v1/gorm/<route>/".
struct EntityRoutes {
  // The schema file also picks the package part of the gRPC name, through Package.
  const char* file;
  // Joined after the package to form the gRPC prefix, e.g. "/manage_task_map.OperateAlertServer/".
  const char* service;
  const char* entity;  // unused for kConfigQueries
  // The path segment is not always the snake form of entity: Config uses "operate_config" and
  // SegPoiRelation uses "seg_poi".
  const char* route;
  // Used as the full read operation name, since read names differ in shape, e.g. "ReadAlert"
  // against "ReadBoardInfoById".
  const char* read;
  Ops ops;
};

// GoldenList walks this array front to back, so moving an entry moves its routes in the expected
// table. 42 kAllFive entries give 210 routes; the config queries add 2, and SubTaskTrace and
// CompartmentDataController add 4 each, ending the record routes at number 220.
constexpr EntityRoutes kEntities[] = {
    {"cloud/operate_alert.proto", "OperateAlertServer", "Alert", "alert", "ReadAlert", Ops::kAllFive},
    {"cloud/operate_alert.proto", "OperateAlertServer", "DeviceAlertTime", "device_alert_time",
     "ReadDeviceAlertTime", Ops::kAllFive},
    {"cloud/operate_arm_control.proto", "OperateControlTokenServer", "ControlToken", "control_token",
     "ReadControlToken", Ops::kAllFive},
    {"cloud/operate_board_info.proto", "OperateBoardInfoServer", "BoardInfo", "board_info", "ReadBoardInfoById",
     Ops::kAllFive},
    {"cloud/operate_board_info.proto", "OperateBoardInfoServer", "DeviceBoardAssociation",
     "device_board_association", "ReadDeviceBoardAssociationById", Ops::kAllFive},
    {"cloud/operate_calibration_data.proto", "OperateCalibrationServer", "RobotCalibrationInfo",
     "robot_calibration_info", "ReadRobotCalibrationInfoById", Ops::kAllFive},
    {"cloud/operate_calibration_data.proto", "OperateCalibrationServer", "CalibrationFile", "calibration_file",
     "ReadCalibrationFileById", Ops::kAllFive},
    {"cloud/operate_compartment.proto", "OperateCompartmentServer", "CompartmentData", "compartment_data",
     "ReadCompartmentDataById", Ops::kAllFive},
    {"cloud/operate_compartment.proto", "OperateCompartmentServer", "TrackData", "track_data", "ReadTrackDataById",
     Ops::kAllFive},
    {"cloud/operate_config_file.proto", "OperateConfigServer", "Config", "operate_config", "ReadConfigById",
     Ops::kAllFive},
    {"cloud/operate_config_file.proto", "OperateConfigServer", "ConfigGroup", "config_group",
     "ReadConfigGroupById", Ops::kAllFive},
    {"cloud/operate_config_file.proto", "OperateConfigServer", "GroupConfigRelation", "group_config_relation",
     "ReadGroupConfigRelationById", Ops::kAllFive},
    {"cloud/operate_config_file.proto", "OperateConfigServer", "RobotGroupRelation", "robot_group_relation",
     "ReadRobotGroupRelationById", Ops::kAllFive},
    {"cloud/operate_config_file.proto", "OperateConfigServer", "", "config", "", Ops::kConfigQueries},
    {"cloud/operate_consumable.proto", "OperateConsumableServer", "ConsumableType", "consumable_type",
     "ReadConsumableTypeById", Ops::kAllFive},
    {"cloud/operate_consumable.proto", "OperateConsumableServer", "DeviceConsumable", "device_consumable",
     "ReadDeviceConsumableById", Ops::kAllFive},
    {"cloud/operate_daily_report.proto", "OperateDailyReportServer", "DailyReport", "daily_report",
     "ReadDailyReportById", Ops::kAllFive},
    {"cloud/operate_daily_report.proto", "OperateDailyReportServer", "RobotDailyReport", "robot_daily_report",
     "ReadRobotDailyReportById", Ops::kAllFive},
    {"cloud/operate_diagnostic.proto", "OperateDiagEventInfoServer", "DiagEventInfo", "diag_event_info",
     "ReadDiagEventInfo", Ops::kAllFive},
    {"cloud/operate_diagnostic.proto", "OperateDiagEventInfoServer", "LastDiagEventTime", "last_diag_event_time",
     "ReadLastDiagEventTime", Ops::kAllFive},
    {"cloud/operate_edit_layout.proto", "OperateEditLayoutServer", "EditLayout", "edit_layout", "ReadEditLayout",
     Ops::kAllFive},
    {"cloud/operate_iot_device.proto", "OperateIotDeviceServer", "IotDevice", "iot_device", "ReadIotDevice",
     Ops::kAllFive},
    {"cloud/operate_iot_vendor.proto", "OperateIotVendorServer", "IotVendor", "iot_vendor", "ReadIotVendor",
     Ops::kAllFive},
    {"cloud/operate_live_token.proto", "OperateLiveTokenServer", "LiveToken", "live_token", "ReadLiveToken",
     Ops::kAllFive},
    {"cloud/operate_map.proto", "OperateMapServer", "Map", "map", "ReadMapById", Ops::kAllFive},
    {"cloud/operate_map.proto", "OperateMapServer", "MapZoneRelation", "map_zone_relation",
     "ReadMapZoneRelationById", Ops::kAllFive},
    {"cloud/operate_poi.proto", "OperatePoiServer", "Poi", "poi", "ReadPoi", Ops::kAllFive},
    {"cloud/operate_robot_location.proto", "OperateRobotLocationServer", "RobotLocation", "robot_location",
     "ReadRobotLocationById", Ops::kAllFive},
    {"cloud/operate_seg.proto", "OperateSegServer", "Seg", "seg", "ReadSeg", Ops::kAllFive},
    {"cloud/operate_seg.proto", "OperateSegServer", "SegPoiRelation", "seg_poi", "ReadSegPoiRelation",
     Ops::kAllFive},
    {"cloud/operate_session.proto", "OperateSessionInfoServer", "SessionInfo", "session_info",
     "ReadSessionInfoById", Ops::kAllFive},
    {"cloud/operate_sub_task.proto", "OperateSubTaskServer", "SubTask", "sub_task", "ReadSubTaskById",
     Ops::kAllFive},
    {"cloud/operate_task.proto", "OperateTaskServer", "Task", "task", "ReadTaskById", Ops::kAllFive},
    {"cloud/operate_task.proto", "OperateTaskServer", "SubTaskRelation", "sub_task_relation",
     "ReadSubTaskRelationById", Ops::kAllFive},
    {"cloud/operate_task_report.proto", "OperateTaskReportServer", "TaskReport", "task_report",
     "ReadTaskReportById", Ops::kAllFive},
    {"cloud/operate_task_report.proto", "OperateTaskReportServer", "SubTaskReport", "sub_task_report",
     "ReadSubTaskReportById", Ops::kAllFive},
    {"cloud/operate_task_report.proto", "OperateTaskReportServer", "SubTaskTrace", "sub_task_trace",
     "ReadSubTaskTraceById", Ops::kNoUpdate},
    {"cloud/operate_task_schedule.proto", "OperateTaskScheduleServer", "TaskSchedule", "task_schedule",
     "ReadTaskScheduleById", Ops::kAllFive},
    {"cloud/operate_updown_sync_task.proto", "UpDownSyncTaskServer", "UpDownSyncTask", "updown_sync_task",
     "ReadUpDownSyncTaskById", Ops::kAllFive},
    {"cloud/operate_water_data.proto", "DirtyDetectDataServer", "DirtyDetectData", "dirty_detect_data",
     "ReadDirtyDetectDataById", Ops::kAllFive},
    {"cloud/operate_work_order.proto", "OperateWorkOrderServer", "WorkOrder", "work_order", "ReadWorkOrderById",
     Ops::kAllFive},
    {"cloud/operate_zone.proto", "OperateZoneServer", "ZoneInfo", "zone_info", "ReadZoneInfoById", Ops::kAllFive},
    {"cloud/operate_zone.proto", "OperateZoneServer", "ZoneData", "zone_data", "ReadZoneDataById", Ops::kAllFive},
    {"cloud/operate_zone.proto", "OperateZoneServer", "ZoneVerification", "zone_verification",
     "ReadZoneVerificationById", Ops::kAllFive},
    {"cloud/operate_zone.proto", "OperateZoneServer", "CompartmentDataController", "compartment_data_controller",
     "ReadCompartmentDataControllerById", Ops::kNoList},
};

// The robot web routes of RobotApiServer: operation, method, last path
// segment, filter. None has a body.
struct RobotRoute {
  const char* rpc;
  const char* method;
  const char* word;
  bool filter;
};

// These follow all record routes as numbers 221 to 235, in this order. The path is
// "/api/v1/server/robot/" plus word, and word is not derived from rpc (GetTrashList binds
// "waste_list").
constexpr RobotRoute kRobotRoutes[] = {
    {"GetRobotList", "GET", "list", false},
    {"GetDefaultRobot", "GET", "default", false},
    {"GetRobotInfo", "GET", "info", true},
    {"GetRobotStatus", "GET", "status", true},
    {"GetCurMapPGM", "GET", "get_cur_map", true},
    {"GetMapPGM", "GET", "get_map", true},
    {"GetCurTaskPaths", "GET", "get_cur_task_paths", true},
    {"LoginRobot", "GET", "login", true},
    {"GetCleanSum", "GET", "clean_sum", true},
    {"GetCleanInfo", "GET", "clean_info", true},
    {"GetTaskRecordInfo", "GET", "task_info", true},
    {"DoAction", "POST", "do", true},
    {"GetCleanList", "GET", "clean_list", true},
    {"RobotStatusTopic", "GET", "robot_topic", false},
    {"GetTrashList", "GET", "waste_list", true},
};

// Only the updown sync file uses "updown_trans_task". Every other file passed here falls to
// "manage_task_map", so a record file in another package needs its own case.
std::string Package(const std::string& file) {
  return file == "cloud/operate_updown_sync_task.proto" ? "updown_trans_task" : "manage_task_map";
}

// The Alert entry, for example, yields numbers 1 to 5, starting with
// "/manage_task_map.OperateAlertServer/CreateAlert" as POST "/api/v1/gorm/alert/create" with body
// "*" and no filter.
std::vector<GoldenRoute> GoldenList() {
  std::vector<GoldenRoute> routes;
  auto add = [&routes](const std::string& file, const std::string& rpc, const char* method, const std::string& path,
                       const char* body, bool filter) {
    // The number is taken from the size before the push, so the first route gets 1.
    routes.push_back({static_cast<int>(routes.size()) + 1, file, rpc, method, path, body, filter});
  };
  for (const EntityRoutes& e : kEntities) {
    const std::string prefix = std::string("/").append(Package(e.file)).append(".").append(e.service).append("/");
    const std::string path = std::string("/api/v1/gorm/") + e.route + "/";
    // Both config queries are GETs without a body and with a filter. They use no entity, which is
    // why entity and read are empty for this entry.
    if (e.ops == Ops::kConfigQueries) {
      add(e.file, prefix + "GetConfigsByRobotId", "GET", path + "get_configs_by_robot_id", "", true);
      add(e.file, prefix + "CheckGroupsConflict", "GET", path + "check_groups_conflict", "", true);
      continue;
    }
    // Writes are POSTs with body "*" and no filter. Read is the only GET and the only one with a
    // filter, and it sits second, before update.
    add(e.file, prefix + "Create" + e.entity, "POST", path + "create", "*", false);
    add(e.file, prefix + e.read, "GET", path + "read", "", true);
    if (e.ops != Ops::kNoUpdate) add(e.file, prefix + "Update" + e.entity, "POST", path + "update", "*", false);
    add(e.file, prefix + "Delete" + e.entity, "POST", path + "delete", "*", false);
    if (e.ops != Ops::kNoList) add(e.file, prefix + "List" + e.entity, "POST", path + "list", "*", false);
  }
  // Robot routes carry no body, hence the empty string; the method and filter come from the row.
  for (const RobotRoute& r : kRobotRoutes) {
    add("cloud/robot_api_server.proto", std::string("/robot_api_server.RobotApiServer/") + r.rpc, r.method,
        std::string("/api/v1/server/robot/") + r.word, "", r.filter);
  }
  return routes;
}

// Flattens a route to one string, so a mismatch shows the whole row in the failure message, e.g.
// cloud/operate_alert.proto /manage_task_map.OperateAlertServer/CreateAlert POST
// /api/v1/gorm/alert/create body="*" filter=no.
std::string Row(const std::string& file, const std::string& rpc, std::string_view method, std::string_view path,
                std::string_view body, bool filter) {
  return file + " " + rpc + " " + std::string(method) + " " + std::string(path) + " body=\"" + std::string(body) +
         "\" filter=" + (filter ? "yes" : "no");
}

// The first character is skipped unchecked as the leading slash. For "/api/x", the slash at 4
// gives "api" and start becomes 5; no slash follows, so end is 6, giving "x", and start 7 ends the
// loop. A trailing slash adds a final empty segment; an empty path gives none.
std::vector<std::string> Split(std::string_view path) {
  std::vector<std::string> segments;
  size_t start = 1;
  while (start <= path.size()) {
    // find returns npos after the last slash; clamping to the size makes the last segment run to
    // the end.
    const size_t end = std::min(path.find('/', start), path.size());
    segments.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return segments;
}

// The golden list itself holds the documented totals.
TEST(RouteTableTest, GoldenListHasTheDocumentedShape) {
  const std::vector<GoldenRoute> golden = GoldenList();
  // ASSERT, because the indices 219 and 220 read below would be out of range on a shorter list.
  ASSERT_EQ(golden.size(), 235u);
  // Each comparison adds a bool, counting as 0 or 1.
  int get = 0, post_all = 0, post_bare = 0, filters = 0, record_filters = 0;
  std::set<std::string> files;
  for (const GoldenRoute& r : golden) {
    files.insert(r.file);
    get += r.method == "GET";
    post_all += r.method == "POST" && r.body == "*";
    // Only DoAction is a POST without a body.
    post_bare += r.method == "POST" && r.body.empty();
    filters += r.filter;
    // 44 read routes plus the 2 config queries give 46. The robot list adds 12 more, for 58.
    record_filters += r.filter && r.number <= 220;
  }
  EXPECT_EQ(files.size(), 27u);
  // 60 = 44 reads + 2 config queries + 14 robot GETs (all robot routes but DoAction).
  EXPECT_EQ(get, 60);
  // 174 = 42 entities × 4 writes + 3 for SubTaskTrace + 3 for CompartmentDataController.
  EXPECT_EQ(post_all, 174);
  EXPECT_EQ(post_bare, 1);
  EXPECT_EQ(filters, 58);
  EXPECT_EQ(record_filters, 46);
  // Index 219 is number 220, the last record route. It is a delete because
  // CompartmentDataController has no list. Index 220 is the first robot route.
  EXPECT_EQ(golden[219].rpc, "/manage_task_map.OperateZoneServer/DeleteCompartmentDataController");
  EXPECT_EQ(golden[220].rpc, "/robot_api_server.RobotApiServer/GetRobotList");
}

// Every schema file of the golden list is in the build, and the table equals
// the golden list in order.
TEST(RouteTableTest, TableIsTheGoldenList) {
  const std::set<std::string> built = test::DescriptorSetFiles(BROVIN_SCHEMA_DESC);
  // An empty set would report every file as missing, so the test stops here with the path instead.
  ASSERT_FALSE(built.empty()) << "cannot read " << BROVIN_SCHEMA_DESC;
  std::vector<std::string> want;
  std::set<std::string> missing;
  for (const GoldenRoute& r : GoldenList()) {
    // Each absent file is named once in the set. The loop goes on, so the missing files and the
    // row comparison both report.
    if (built.count(r.file) == 0) missing.insert(r.file);
    want.push_back(Row(r.file, r.rpc, r.method, r.path, r.body, r.filter));
  }
  EXPECT_THAT(missing, IsEmpty()) << "schema files of the route list missing from the descriptor set";
  std::vector<std::string> got;
  for (const RouteEntry& entry : HttpRouteTable()) {
    const httproute::RouteData& d = *entry.data;
    // Presence of a filter, not d.filter, goes into the row, so the table must attach filters
    // exactly where the golden list does. The next test ties the two together.
    got.push_back(Row(std::string(d.file), std::string(d.rpc), d.method, d.path, d.body, entry.filter.has_value()));
  }
  // Checks count and order, not only membership.
  EXPECT_THAT(got, ElementsAreArray(want));
}

// Every entry is the literal pattern of its path, compiled with the
// colon-verb option, and its filter is empty.
TEST(RouteTableTest, EveryPatternIsItsLiteralPath) {
  // Holds "METHOD path" keys, so a second route bound to the same method and path fails.
  std::set<std::string> bound;
  for (const RouteEntry& entry : HttpRouteTable()) {
    const httproute::RouteData& d = *entry.data;
    SCOPED_TRACE(d.rpc);
    // Every route has the same ten op codes. Every golden path splits into five segments, e.g.
    // "/api/v1/gorm/alert/create" gives api, v1, gorm, alert, create.
    EXPECT_THAT(d.op_codes, ElementsAre(2, 0, 2, 1, 2, 2, 2, 3, 2, 4));
    const std::vector<std::string> segments = Split(d.path);
    // The literal pool must equal the split segments, in order.
    EXPECT_THAT(d.pool, ElementsAreArray(segments));
    EXPECT_EQ(d.verb, "");
    // ASSERT, because the loop below calls segment(i) for every split segment.
    ASSERT_EQ(entry.pattern.segment_count(), segments.size());
    for (size_t i = 0; i < segments.size(); ++i) EXPECT_EQ(entry.pattern.segment(i), segments[i]);
    EXPECT_EQ(entry.pattern.verb(), "");
    EXPECT_TRUE(entry.pattern.colon_verb());
    // A compiled filter exists exactly when the route data asks for one, and it excludes no
    // fields.
    EXPECT_EQ(entry.filter.has_value(), d.filter);
    if (entry.filter) {
      EXPECT_TRUE(entry.filter->excluded_fields.empty());
    }
    // insert returns false in second when the key is already in the set.
    EXPECT_TRUE(bound.insert(std::string(d.method) + " " + std::string(d.path)).second) << "bound twice";
  }
}

TEST(RouteTableTest, BuiltOnceAndSharedAcrossThreads) {
  // Each thread writes only its own element, and all are read only after every join.
  std::vector<const RouteEntry*> seen(4);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&seen, i] { seen[i] = HttpRouteTable().data(); });
  }
  for (std::thread& t : threads) t.join();
  // Each pointer must equal the main thread's, so all callers got the same storage, not one table
  // per thread.
  for (const RouteEntry* p : seen) EXPECT_EQ(p, HttpRouteTable().data());
}

// Routes and slots must be as many; otherwise nothing is written, past the
// slots or into them.
TEST(RouteTableTest, RoutesAndSlotsOfDifferentSizesAreRefused) {
  // All three routes share one two-literal pattern, so every compiled slot has two segments.
  static constexpr int kOps[] = {2, 0, 2, 1};
  static constexpr std::string_view kPool[] = {"api", "x"};
  // Route B alone has filter false, so in an accepted case its slot gets no filter.
  const httproute::RouteData routes[] = {
      {"a.proto", "/p.S/A", "GET", "/api/x", "", kOps, kPool, "", true},
      {"a.proto", "/p.S/B", "POST", "/api/x", "*", kOps, kPool, "", false},
      {"a.proto", "/p.S/C", "GET", "/api/x", "", kOps, kPool, "", true},
  };
  // Mismatches in both directions, with either side empty, against two accepted equal sizes.
  const struct {
    std::size_t routes;
    std::size_t slots;
    const char* error;  // null: accepted
  } cases[] = {
      {3, 2, "route count 3 differs from slot count 2"},
      {2, 3, "route count 2 differs from slot count 3"},
      {1, 0, "route count 1 differs from slot count 0"},
      {0, 1, "route count 0 differs from slot count 1"},
      {3, 3, nullptr},
      {0, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.routes) + " routes, " + std::to_string(c.slots) + " slots");
    // More slots than are ever passed: a write past those passed lands in the
    // rest and is seen here.
    RouteEntry slots[4];
    // first(n) passes prefixes of both arrays, so CompileRoutes sees exactly n routes and n slots.
    const util::Status status =
        CompileRoutes(std::span(routes).first(c.routes), std::span(slots).first(c.slots));
    if (c.error != nullptr) {
      ASSERT_FALSE(status.ok());
      // The error names both counts, routes first.
      EXPECT_EQ(status.error().ToString(), c.error);
    } else {
      ASSERT_TRUE(status.ok()) << status.error().ToString();
    }
    // All four slots are checked. After a refusal none is filled. After {3, 3}, slots 0 to 2 hold
    // their routes and slot 3 keeps its default: null data, zero segments and no filter.
    for (std::size_t i = 0; i < std::size(slots); ++i) {
      const bool filled = c.error == nullptr && i < c.slots;
      EXPECT_EQ(slots[i].data, filled ? &routes[i] : nullptr) << "slot " << i;
      EXPECT_EQ(slots[i].pattern.segment_count(), filled ? 2u : 0u) << "slot " << i;
      // In the {3, 3} case slots 0 and 2 have a filter and slot 1 does not.
      EXPECT_EQ(slots[i].filter.has_value(), filled && routes[i].filter) << "slot " << i;
    }
  }
}

// A route the compiler rejects ends the table step: nothing after it runs.
TEST(RouteTableDeathTest, ARejectedRouteEndsTheProcessWithStatusOne) {
  // The threadsafe style runs the death test in a freshly started child, which suits a binary
  // whose other tests start threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  static constexpr int kOps[] = {2, 0, 2, 1};
  static constexpr std::string_view kGood[] = {"api", "x"};
  // The second literal holds a slash, so the route built on it is refused.
  static constexpr std::string_view kBad[] = {"api", "x/y"};
  const httproute::RouteData routes[] = {
      {"a.proto", "/p.S/M", "GET", "/api/x", "", kOps, kGood, "", true},
      {"a.proto", "/p.S/N", "GET", "/api/x/y", "", kOps, kBad, "", true},
  };
  RouteEntry slots[2];
  // If CompileRoutes returned, the extra line and exit code 0 would both fail, since the anchored
  // pattern allows exactly one line. The message names literal 1, which is kBad[1], "x/y". The
  // first route is fine and is compiled first.
  EXPECT_EXIT(
      {
        static_cast<void>(CompileRoutes(routes, slots));
        std::fputs("after the step\n", stderr);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(1), "^Pattern initialization failed: literal 1 of the pool holds a slash: \"x/y\"\n$");
}

}  // namespace
}  // namespace brovin::cloud
