// The robot component schemas as the generated pool and classes see them.
//
// Each table has one row per file, enumeration, service or field case; a new
// robot schema file adds its rows to the tables below.

#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/util/json_util.h>

#include "robot/inner_task_center.pb.h"
#include "robot/pose.pb.h"
#include "robot/task_center.pb.h"
#include "schemas/schema_info.h"
#include "tests/schema_checks.h"

namespace brovin::schemas {
namespace {

namespace pb = google::protobuf;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using EnumValueList = std::vector<std::pair<std::string, int>>;

const pb::DescriptorPool& Pool() { return *pb::DescriptorPool::generated_pool(); }

// ---------------------------------------------------------------------------
// Files: path, package, imports in order, messages (nested included), enums,
// services.

TEST(RobotSchemasTest, FilesHaveTheirCounts) {
  const test::SchemaFileExpectation files[] = {
      {"robot/inner_task_center.proto", "task_center", {}, 3, 1, 0},
      {"robot/pose.proto", "pose", {}, 5, 0, 0},
      {"robot/task_center.proto", "task_center", {"robot/pose.proto"}, 22, 13, 0},
  };
  for (const auto& file : files) test::ExpectSchemaFile(file);
}

// ---------------------------------------------------------------------------
// Enumerations value by value: the longest ones, those with gaps and those
// with large numbers.

struct EnumCase {
  std::string full_name;
  EnumValueList values;  // in declaration order
};

EnumValueList Numbered(std::initializer_list<std::pair<int, std::vector<std::string>>> blocks) {
  // Each block: first number, then names numbered consecutively from it.
  EnumValueList out;
  for (const auto& [first, names] : blocks) {
    int number = first;
    for (const auto& name : names) out.emplace_back(name, number++);
  }
  return out;
}

std::vector<EnumCase> EnumCases() {
  return {
      {"task_center.EnumFsmSubStatus",
       Numbered({{0,
                  {"FSM_SUB_STATUS_IGNORE", "FSM_SUB_STATUS_TELE", "FSM_SUB_STATUS_SLAM", "FSM_SUB_STATUS_TEMP",
                   "FSM_SUB_STATUS_CRON", "FSM_SUB_STATUS_CRUISE", "FSM_SUB_STATUS_PROCESSING",
                   "FSM_SUB_STATUS_NAVIGATION", "FSM_SUB_STATUS_ARM_TELE", "FSM_SUB_STATUS_COMPARTMENT_SLAM",
                   "FSM_SUB_STATUS_ARM_CHANGE_TOOL", "FSM_SUB_STATUS_TRACK_TEACHING"}},
                 {200, {"FSM_SUB_STATUS_PRECHARGING", "FSM_SUB_STATUS_CHARGING"}},
                 {300,
                  {"FSM_SUB_STATUS_RETURNNING", "FSM_SUB_STATUS_SUPPLYING", "FSM_SUB_STATUS_SELFCLEANNING",
                   "FSM_SUB_STATUS_IDLE", "FSM_SUB_STATUS_OUT"}},
                 {400,
                  {"FSM_GO_WAIT_POINT", "FSM_ORDER_LIFT", "FSM_WAIT_LIFT", "FSM_ENTRY_LIFT", "FSM_GOBACK_WAIT_POINT",
                   "FSM_GO_TAKE_POINT", "FSM_WAIT_ARRIVE_TARGET_FLOOR", "FSM_OUT_LIFT", "FSM_WAIT_NEXT_ORDER",
                   "FSM_TAKE_LIFT", "FSM_GO_WAIT_LIFT_POINT", "FSM_WAIT_LIFT_ASSIGN", "FSM_GET_TAKE_WAIT_LIFT"}},
                 {500, {"FSM_SUB_STATUS_GO_DOCKING_POINT", "FSM_SUB_STATUS_DOCKING_STOP", "FSM_SUB_REST_IN_WAIT_POINT"}},
                 {600,
                  {"FSM_SUB_WC_CLEAN",
                   "FSM_SUB_NAV_WC_OBSERVE_POINT",
                   "FSM_SUB_OBSERVE_BEFORE_WC_CLEAN",
                   "FSM_SUB_ZONE_CLEAN",
                   "FSM_SUB_URINAL_CLEAN",
                   "FSM_SUB_COMPARTMENT_CLEAN",
                   "FSM_SUB_NAV_WC_COMPARTMENT",
                   "FSM_SUB_NAV_WC_PUBLIC_ZONE_CLEAN_START_POINT",
                   "FSM_SUB_NAV_URINAL_CLEAN_POINT",
                   "FSM_SUB_CYCLE_EXECUTE",
                   "FSM_SUB_ARM_BRUSH_SELF_CLEAN",
                   "FSM_SUB_ARM_MOP_SELF_CLEAN",
                   "FSM_SUB_WC_SEAT_COVERAGE_CLEAN",
                   "FSM_SUB_WC_SEAT_SPOT_CLEAN",
                   "FSM_SUB_WC_UPPER_EDGE_COVERAGE_CLEAN",
                   "FSM_SUB_WC_UPPER_EDGE_SPOT_CLEAN",
                   "FSM_SUB_WC_INNER_WALL_COVERAGE_CLEAN",
                   "FSM_SUB_WC_INNER_WALL_SPOT_CLEAN",
                   "FSM_SUB_WC_FLUSH",
                   "FSM_SUB_ADJUST_TOILET_STATUS",
                   "FSM_SUB_DIRTY_CHECK",
                   "FSM_SUB_OBSERVE_TOILET"}}})},
      {"task_center.EnumFsmStatus",
       Numbered({{0,
                  {"FSM_IGNORE", "FSM_IDLE", "FSM_WORKING", "FSM_CHARGING", "FSM_REPAIR", "FSM_EMERGENCY",
                   "FSM_PAUSE", "FSM_STATION", "FSM_LIFT", "FSM_DOCKING"}}})},
      {"task_center.EnumTaskType",
       {{"TASK_TYPE_CRON", 0},
        {"TASK_TYPE_TEMP", 1},
        {"TASK_TYPE_CRUISE", 2},
        {"TASK_TYPE_DEEP_CLEAN", 3},
        {"TASK_TYPE_PATROL_CLEANING", 20}}},
      {"task_center.HAICLevelType",
       Numbered({{0, {"HAICLevel_unknown", "HAICLevel_clean", "HAICLevel_semi_polluted", "HAICLevel_polluted"}}})},
      {"task_center.SubTaskDescType",
       Numbered({{0, {"SubTaskDescTypeClean", "SubTaskDescTypeStation", "SubTaskDescTypeWaitStationPointRest"}}})},
      {"task_center.SupplyTag",
       Numbered({{0,
                  {"SUPPLY_ALL", "SUPPLY_POWER_OUT", "DEEP_SELF_CLEAN_INSERT", "DEEP_SELF_CLEAN_FINAL",
                   "SUPPLY_PURE_CHARGE"}}})},
      {"task_center.EnumInnerStationType",
       Numbered({{0,
                  {"INNER_STATION_TYPE_INVALID", "INNER_STATION_TYPE_BS", "INNER_STATION_TYPE_EC",
                   "INNER_STATION_TYPE_EG"}}})},
  };
}

TEST(RobotSchemasTest, EnumsHaveTheirValues) {
  for (const EnumCase& c : EnumCases()) {
    SCOPED_TRACE(c.full_name);
    EXPECT_EQ(test::EnumValues(c.full_name), c.values);
  }
}

// ---------------------------------------------------------------------------
// Messages whose declaration order differs from their field numbers.

struct FieldOrderCase {
  std::string message;
  std::vector<int> numbers;  // in declaration order
};

TEST(RobotSchemasTest, FieldsKeepTheirDeclarationOrder) {
  const FieldOrderCase cases[] = {
      {"task_center.ActionZone", {1, 2, 3, 4, 5, 6, 7, 13, 8, 9, 10, 11, 12, 14, 15, 16, 17}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const pb::Descriptor* message = Pool().FindMessageTypeByName(c.message);
    ASSERT_NE(message, nullptr);
    std::vector<int> numbers;
    for (int i = 0; i < message->field_count(); ++i) numbers.push_back(message->field(i)->number());
    EXPECT_EQ(numbers, c.numbers);
  }
}

// ---------------------------------------------------------------------------
// JSON names of fields spelt in mixed case: the JSON name is the field name.

struct JsonNameCase {
  std::string message;
  std::string field;
  std::string json_name;
};

TEST(RobotSchemasTest, MixedCaseFieldsKeepTheirJsonNames) {
  const JsonNameCase cases[] = {
      {"pose.Pose", "X", "X"},
      {"pose.Pose", "Y", "Y"},
      {"pose.Pose", "yaw", "yaw"},
      {"task_center.ActionZone", "HAIC_level", "HAICLevel"},
      {"task_center.ActionZone", "disinfectant_mgL", "disinfectantMgL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message + "." + c.field);
    const pb::Descriptor* message = Pool().FindMessageTypeByName(c.message);
    ASSERT_NE(message, nullptr);
    const pb::FieldDescriptor* field = message->FindFieldByName(c.field);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->json_name(), c.json_name);
  }
}

}  // namespace
}  // namespace brovin::schemas
