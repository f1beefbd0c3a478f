// The robot component schemas as the generated pool and classes see them.
//
// Each test is a table with one row per file, enumeration, service or case;
// a new robot schema file adds its rows to the tables below.

#include <gmock/gmock.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/stubs/logging.h>
#include <google/protobuf/util/json_util.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "robot/base_station_cloud.pb.h"
#include "robot/base_station_common.pb.h"
#include "robot/base_station_manager.pb.h"
#include "robot/base_station_mqtt.pb.h"
#include "robot/cleaning_component.pb.h"
#include "robot/data_center.pb.h"
#include "robot/diag_srv.pb.h"
#include "robot/embedded_ota.pb.h"
#include "robot/execute_engine.pb.h"
#include "robot/inner_task_center.pb.h"
#include "robot/lift_system.pb.h"
#include "robot/map_transmission.pb.h"
#include "robot/monitor.pb.h"
#include "robot/motor_data.pb.h"
#include "robot/pose.pb.h"
#include "robot/robot.pb.h"
#include "robot/robot_common.pb.h"
#include "robot/sensor_data.pb.h"
#include "robot/task_center.pb.h"
#include "robot/temporary_docking_point.pb.h"
#include "robot/track_teaching.pb.h"
#include "robot/wc_clean_task.pb.h"
#include "schemas/schema_info.h"
#include "tests/schema_checks.h"
#include "utils/service_version.pb.h"
#include "utils/uuid.pb.h"

namespace brovin::schemas {
namespace {

namespace pb = google::protobuf;

using EnumValueList = std::vector<std::pair<std::string, int>>;

// Every lookup in these tests goes through the pool that protobuf fills with the descriptors of
// the generated code linked into the test binary. That makes the checks describe the schemas as
// the generated classes see them, not as a freshly parsed .proto file would.
const pb::DescriptorPool& Pool() { return *pb::DescriptorPool::generated_pool(); }

// Takes the package-qualified name, such as "task_center.EnumTaskType", and returns nullptr when
// the pool has no such enumeration. Each caller asserts non-null before dereferencing the result.
const pb::EnumDescriptor* FindEnum(const std::string& full_name) { return Pool().FindEnumTypeByName(full_name); }

using test::NewMessage;
using test::SpacedHex;
using test::FromSpacedHex;

// ---------------------------------------------------------------------------
// Files: path, package, imports in order, messages (nested included), enums,
// services.

TEST(RobotSchemasTest, FilesHaveTheirCounts) {
  // Columns follow the section heading: path, package, imports in declaration order, messages
  // counting nested ones, enums, services. The message column sums to 184, the enum column to 73
  // and the service column to 6. Those are the unit totals asserted in RobotUnitIsComplete, so a
  // new or changed file must update both tests. Two files share the package "task_center", so
  // their type names share one namespace in the pool.
  const test::SchemaFileExpectation files[] = {
      {"robot/base_station_cloud.proto", "glimrose_base_station_cloud", {"robot/base_station_common.proto"}, 13, 0, 1},
      {"robot/base_station_common.proto", "glimrose_base_station_common", {}, 5, 1, 0},
      {"robot/base_station_manager.proto",
       "glimrose_base_station_manager",
       {"robot/base_station_common.proto", "robot/pose.proto", "google/protobuf/timestamp.proto",
        "robot/task_center.proto"},
       8,
       1,
       1},
      {"robot/base_station_mqtt.proto",
       "glimrose_base_station_mqtt",
       {"robot/base_station_common.proto", "robot/base_station_cloud.proto"},
       17,
       7,
       0},
      {"robot/execute_engine.proto", "execute_engine", {}, 0, 1, 0},
      {"robot/inner_task_center.proto", "task_center", {}, 3, 1, 0},
      {"robot/pose.proto", "pose", {}, 5, 0, 0},
      {"robot/robot_common.proto", "robot_common", {}, 0, 5, 0},
      {"robot/task_center.proto", "task_center", {"robot/pose.proto"}, 22, 13, 0},
      {"robot/temporary_docking_point.proto",
       "glimrose_temporary_docking_point",
       {"robot/pose.proto", "google/protobuf/timestamp.proto", "utils/uuid.proto"},
       10,
       0,
       1},
      {"robot/bottom_interact_center.proto", "common_pack", {}, 0, 2, 0},
      {"robot/cleaning_component.proto", "cleaning_component", {}, 20, 15, 0},
      {"robot/data_center.proto", "data_center", {}, 6, 0, 0},
      {"robot/diag_srv.proto", "diag_srv", {}, 1, 2, 0},
      {"robot/embedded_ota.proto", "embedded_ota", {}, 4, 2, 1},
      {"robot/hardware_information.proto", "hardware_information", {}, 2, 0, 1},
      {"robot/lift_system.proto", "lift_system", {"robot/inner_task_center.proto", "robot/pose.proto"}, 22, 6, 0},
      {"robot/map_transmission.proto",
       "map_transmission",
       {"utils/uuid.proto", "google/protobuf/empty.proto", "utils/service_version.proto", "robot/pose.proto",
        "google/protobuf/timestamp.proto"},
       16,
       3,
       1},
      {"robot/monitor.proto", "monitor", {}, 4, 1, 0},
      {"robot/motor_data.proto", "motor_data", {"robot/sensor_data.proto"}, 3, 0, 0},
      {"robot/robot.proto",
       "robot",
       {"robot/cleaning_component.proto", "robot/sensor_data.proto", "robot/motor_data.proto"},
       1,
       0,
       0},
      {"robot/sensor_data.proto", "bottom_internal", {}, 7, 6, 0},
      {"robot/track_teaching.proto",
       "track_teaching",
       {"robot/wc_clean_task.proto", "utils/uuid.proto", "robot/pose.proto"},
       4,
       0,
       0},
      {"robot/wc_clean_task.proto", "wc_clean_task", {"utils/uuid.proto", "robot/pose.proto"}, 11, 7, 0},
  };
  // Rows are checked one after another, in table order. Any per-row reporting is left to
  // test::ExpectSchemaFile.
  for (const auto& file : files) test::ExpectSchemaFile(file);
}

// Every file of the robot unit, in file-name order, with the unit's totals.
TEST(RobotSchemasTest, RobotUnitIsComplete) {
  // The same 24 files as the table above, listed alphabetically. A file missing here would drop
  // its messages, enums and methods from the totals below, and those totals would then fail.
  const char* const kFiles[] = {
      "base_station_cloud",
      "base_station_common",
      "base_station_manager",
      "base_station_mqtt",
      "bottom_interact_center",
      "cleaning_component",
      "data_center",
      "diag_srv",
      "embedded_ota",
      "execute_engine",
      "hardware_information",
      "inner_task_center",
      "lift_system",
      "map_transmission",
      "monitor",
      "motor_data",
      "pose",
      "robot",
      "robot_common",
      "sensor_data",
      "task_center",
      "temporary_docking_point",
      "track_teaching",
      "wc_clean_task",
  };
  // Running totals over all 24 files. They are compared only after every file has been found.
  int messages = 0, enums = 0, values = 0, services = 0, methods = 0;
  for (const char* name : kFiles) {
    // Rebuilds the path from the bare name, so "pose" becomes "robot/pose.proto". That matches the
    // paths in the file table.
    const std::string path = std::string("robot/") + name + ".proto";
    const pb::FileDescriptor* file = test::FindSchemaFile(path);
    // A fatal assertion ends the whole test at the first missing file, so partial sums are never
    // compared with the totals.
    ASSERT_NE(file, nullptr) << path;
    for (int i = 0; i < file->message_type_count(); ++i) {
      // Only top-level messages are walked here. Nested messages are counted by
      // test::CountMessages, which keeps the total comparable with the "nested included" column of
      // the file table.
      messages += test::CountMessages(*file->message_type(i));
      // Enumerations are summed only at file level, at the next line. This check covers only the
      // direct enums of top-level messages, which would otherwise be missed by that sum.
      EXPECT_EQ(file->message_type(i)->enum_type_count(), 0) << "no robot enumeration is nested";
    }
    enums += file->enum_type_count();
    // Counts every declared value, including those in blocks with gaps. For example, RobotCmd
    // contributes each name in its blocks starting at 0, 101, 201 and onward, not its highest
    // number.
    for (int i = 0; i < file->enum_type_count(); ++i) values += file->enum_type(i)->value_count();
    services += file->service_count();
    // Methods are summed per service. The 18 expected below equals 1 + 3 + 3 + 1 + 2 + 8 from the
    // service table in ServicesHaveTheirMethods.
    for (int i = 0; i < file->service_count(); ++i) methods += file->service(i)->method_count();
  }
  // 184 messages, 73 enums and 6 services equal the column sums of the file table. A change to one
  // table needs the matching change here.
  EXPECT_EQ(messages, 184);
  EXPECT_EQ(enums, 73);
  EXPECT_EQ(values, 647);
  EXPECT_EQ(services, 6);
  EXPECT_EQ(methods, 18);
}

// ---------------------------------------------------------------------------
// Enumerations value by value: the longest ones, those with gaps and those
// with large numbers.

struct EnumCase {
  // Package-qualified enum name, passed unchanged to test::EnumValues and used as the failure
  // trace.
  std::string full_name;
  EnumValueList values;  // in declaration order
};

// Each block: the first number, then names numbered consecutively from it.
EnumValueList Numbered(std::initializer_list<std::pair<int, std::vector<std::string>>> blocks) {
  // Expands blocks of consecutive names into (name, number) pairs. Blocks are appended in the
  // order given, and overlap and ordering are not checked. An empty list of blocks yields an empty
  // list of values.
  EnumValueList out;
  // Traced on RobotModelID: the block at 0 has eleven names, so MODEL_INVALID is 0 and
  // MODEL_SUPPLY is 10. The block at 101 then gives MODEL_QUERY 101, MODEL_MODIFY 102 and
  // MODEL_TRACK_TEACHING 103.
  for (const auto& [first, names] : blocks) {
    // A fresh counter per block makes each block restart at its own first number, whatever the
    // previous block reached.
    int number = first;
    // Post-increment gives the name the current number first and only then advances. For a block
    // {750, {A, B, C}}, that yields 750, 751 and 752.
    for (const auto& name : names) out.emplace_back(name, number++);
  }
  return out;
}

// Builds a new table on each call. Each list must be in declaration order, because the comparison
// later is an ordered vector equality: a missing, extra or reordered value fails the case. Enums
// whose numbers are not consecutive runs, like MotorCmdEnum with 0, 1, 3, are written as explicit
// pairs.
std::vector<EnumCase> EnumCases() {
  // Several later cases rest on these blocks. RobotEventId's block at 10000 has fifteen names,
  // ending at 10014, so 10015 is unnamed before the block at 10016. Its block at 70000 has
  // thirteen names, so TOOL_STRETCH_INING is 70012. RobotCmd's block at 750 makes
  // CMD_TEACHING_BOLLBACK 751. CompartmentWorkType runs 0 to 32, with CLEAN_TOILET_RIM at 6,
  // RETRACT_ARM at 14 and OBSERVE_TOILET_STATUS at 32.
  return {
      {"robot_common.RobotModelID",
       Numbered({{0,
                  {"MODEL_INVALID", "MODEL_LOCATION", "MODEL_NAVIGATION", "MODEL_SUNDRAK", "MODEL_SWEEP", "MODEL_SLAM",
                   "MODEL_SECURITY", "MODEL_MANUAL", "MODEL_CHARGE", "MODEL_ELEVATOR", "MODEL_SUPPLY"}},
                 {101, {"MODEL_QUERY", "MODEL_MODIFY", "MODEL_TRACK_TEACHING"}},
                 {200, {"MODEL_SINGLE"}},
                 {300, {"MODEL_OTA"}},
                 {400, {"MODEL_DEBUG"}},
                 {1000, {"MODEL_PATROL_CLEAN", "MODEL_CANCEL_PATROL_CLEAN"}}})},
      {"robot_common.RobotCmd",
       Numbered(
           {{0,
             {"CMD_INVALID", "CMD_INIT_LOCATION", "CMD_INIT_POSE", "CMD_START", "CMD_CANCEL", "CMD_PAUSE", "CMD_DONE",
              "CMD_PREEMPT", "CMD_EXIT"}},
            {101,
             {"CMD_NAVIGATION_MOVE", "CMD_NAVIGATION_WORK", "CMD_ON_CLICK_RETURN", "CMD_SANITIZATION",
              "CMD_DOCKING_POINT", "CMD_STATION_WAIT_POINT_FOR_REST"}},
            {201, {"CMD_SUNDRAK_WORK", "CMD_MOP_REPLACE"}},
            {301, {"CMD_SLAM_WORK", "CMD_SLAM_COMPLETE", "CMD_SLAM_CONTINUE"}},
            {311,
             {"CMD_COMPARTMENT_MAPPING_START", "CMD_COMPARTMENT_COLLECTION_NEXT", "CMD_COMPARTMENT_MAPPING_COMPLETE",
              "CMD_COMPARTMENT_MAPPING_CANCEL", "CMD_QUERY_COMPARTMENT_MAPPING_COMPLETE"}},
            {401, {"CMD_STOP", "CMD_MODERATE", "CMD_RECOVERY"}},
            {501,
             {"CMD_TELECONTROL_START", "CMD_TELECONTROL_STOP", "CMD_CANCEL_TASK", "CMD_PAUSE_TASK", "CMD_RECOVER_TASK",
              "CMD_CANCEL_ALL_TASK", "CMD_ARM_TELE_START", "CMD_ARM_TELE_STOP", "CMD_START_CHANGE_TOOL",
              "CMD_STOP_CHANGE_TOOL", "CMD_RELEASE_ARM_TOOL"}},
            {601, {"CMD_TAKE_ELEVATOR"}},
            {701, {"CMD_SLEEP", "CMD_WAKEUP"}},
            {750, {"CMD_QUERY_TEACHING_POINTS", "CMD_TEACHING_BOLLBACK", "CMD_TEACHING_COMPLETE"}},
            {1001,
             {"CMD_QUERY_FSM_STATUS", "CMD_QUERY_CURRENT_MAP", "CMD_QUERY_TASK_LIST", "CMD_QUERY_MOVE_TRACE",
              "CMD_QUERY_CURRENT_TASKID", "CMD_QUERY_LOC_SCORE", "CMD_QUERY_ROBOT_LEVEL_ZERO",
              "CMD_QUERY_WC_TASK_MOVE_TRACE"}},
            {2001,
             {"CMD_REAL_TIME_TASK", "CMD_SET_DEFAULT_MAP", "CMD_WC_CLEAN_TASK", "CMD_COMPARTMENT_CLEAN_TASK",
              "CMD_ARM_TOOL_SELF_CLEAN"}},
            {3001, {"CMD_MODIFY_DEL_MAP", "CMD_EMC_SUPPORT"}},
            {4001, {"CMD_ARM_CLEAN_TOILET_DEBUG", "CMD_COVER_CLEAN_COMPARTMENT_DEBUG"}},
            {10001, {"CMD_ISSUE_BASE_STATION", "CMD_QUERY_BASE_STATION", "CMD_QUERY_ROBOT_INFO"}},
            {20001, {"CMD_MONITOR_RESTART_NODE", "CMD_MONITOR_CHECK_NODE_EXIST", "CMD_MONITOR_SET_MAIN_SWITCH"}},
            {30001, {"CMD_OTA_UPGRADE", "CMD_OTA_FINISH", "CMD_RECOVERY_STATION_TASK"}},
            {40001, {"CMD_RECOVERY_DOCKING_STATUS"}}})},
      {"robot_common.ErrCode",
       Numbered({{0, {"SUCCESS"}},
                 {10001,
                  {"MODEL_NOT_SUPPORT", "CMD_NOT_SUPPORT", "MODEL_OR_CMD_ERROR", "SERVER_CALL_FAILURE",
                   "DATA_SERIALIZE_FAILED", "DATA_DESERIALIZE_FAILED", "INCOMPLETE_REQUEST_DATA", "REQ_PARAMETER_ERROR",
                   "INTERNAL_SERVER_ERROR", "ROBOT_NOT_READY"}},
                 {20001,
                  {"TASK_COMMIT_FAILURE", "QUEUE_FULL_OR_TASK_ID_CONFLICT", "CURRENT_STATUS_BAN_ADD_TASK",
                   "ROBOT_IN_BUMPER_TRIG"}},
                 {30003, {"UNDEFINED_BASESTATION"}},
                 {40001, {"OTA_NOT_READY"}}})},
      {"robot_common.RobotEventId",
       Numbered(
           {{0, {"ROBOT_EVENT_NONE", "NOT_SLEEP", "CLOSE_NOT_SLEEP"}},
            {10000,
             {"SWEEP_TASK_START", "SWEEP_TASK_COMPLETE", "TASK_IN_PAUSE", "TASK_OUT_PAUSE", "ROBOT_STOP_OBSTACLE",
              "ROBOT_OUT_STOP_OBSTACLE", "TRANSITION_TASK_START", "SWEEP_TASK_MAP_DATA_NOT_MATCH", "SLAM_WORK",
              "SLAM_COMPLETE", "ROBOT_DIR_ERROR", "SWEEP_TASK_CANCEL", "AROUND_OBSTACLE", "SLAM_LOST",
              "LOCATION_LOST"}},
            {10016,
             {"EMERGENCY_STOP_PRESSED",
              "EMERGENCY_STOP_RELEASED",
              "COLLISION_BAR_TRIGGERED",
              "CHARGING_TRIGGERED",
              "LOW_POWER_TRIGGERED",
              "CLEAN_WATER_TRIGGERED",
              "DIRTY_WATER_TRIGGERED",
              "DUST_BOX_TRIGGERED",
              "CLEAN_WATER_FULL_TRIGGERED",
              "ROBOT_START_ALIGN",
              "ROBOT_START_SUPPLY",
              "ROBOT_END_SUPPLY",
              "ROBOT_START_CLEAN",
              "ROBOT_START_RETURN",
              "ROBOT_END_CLEAN",
              "ROBOT_ARRIVE_WAIT_LIFT_POINT",
              "ROBOT_WAIT_LIFT_HUMAN_OBS",
              "ROBOT_CANNOT_ARRIVE_WAIT_LIFT_POINT",
              "ROBOT_ENTRY_LIFT",
              "ROBOT_ENTRY_LIFT_HUMAN_OBS",
              "ROBOT_GOBACK_WAIT_POINT",
              "ROBOT_SPEAK_TARGET_FLOOR",
              "ROBOT_OUT_LIFT",
              "ROBOT_OUT_LIFT_OBS",
              "ROBOT_TURN_IN_LIFT",
              "LIFT_TASK_CLOSE_LIGHT",
              "LIFT_TASK_OVER_OPEN_LIGHT",
              "SWEEP_TASK_ABORT",
              "ROBOT_GOTO_WAIT_POINT",
              "STATION_TASK_ERROR",
              "ROBOT_DOCKING",
              "ROBOT_OUT_DOCKING",
              "LIFT_AREA_OCCUPIED",
              "ROBOT_GO_WAIT_STATION_POINT",
              "STATION_TASK_IS_CANCELED",
              "GO_BACK_STATION_WAIT_POINT_FAILED",
              "ROBOT_DISCOVER_HUMAN_AT_CLOSE_RANGE_WHEN_CLEAN",
              "RESET_STATION_FLAG",
              "TRY_WAKEUP_ROBOT",
              "MANUAL_DISTRIBUTE_STATION_TASK_SUCCESS",
              "WC_CLEAN_OBSERVE_POINT_UNREACHABLE",
              "PUBLIC_ZONE_CLEAN_START_POINT_UNREACHABLE",
              "POINT_UNREACHABLE_WHEN_ZONE_CLEAN",
              "URINAL_CLEAN_POINT_UNREACHABLE",
              "COMPARTMENT_POINT_UNREACHABLE",
              "ENTRY_COMPARTMENT_FAILED",
              "OUT_COMPARTMENT_FAILED",
              "GO_OBSERVE_POINT",
              "OBSERVE_START",
              "GO_URINAL_POINT",
              "URINAL_CLEAN_START",
              "GO_COMPARTMENT_POINT",
              "COMPARTMENT_CLEAN_START",
              "PUBLIC_ZONE_CLEAN_START",
              "WC_CLEAN_TASK_OVER",
              "COMPARTMENT_MAPPING_START",
              "COMPARTMENT_MAPPING_COMPLETE",
              "COMPARTMENT_MAPPING_CANCELED",
              "COMPARTMENT_MAPPING_ABORT",
              "ARM_WORK_FAILED",
              "RECYCLE_ARM_FAILED",
              "SLAM_EXCEPTION",
              "BEFORE_OUT_COMPARTMENT",
              "GO_SINK_POINT",
              "SINK_CLEAN_START",
              "GO_URINAL_GROUND_POINT",
              "URINAL_GROUND_CLEAN_START"}},
            {20000, {"HARDWARE_DETECT_FAIL", "HARDWARE_DETECT_SUCCESS"}},
            {50000,
             {"PATROL_CLEAN_TASK_START", "PATROL_CLEAN_TASK_COMPLETE", "ARM_GRASP_TASK_START",
              "ARM_GRASP_TASK_COMPLETE", "DETECT_WASTE_AND_MOVE_HANDLE", "CONTINUE_PATROL_CLEAN", "MOVE_TO_BASE_WASTE",
              "MOVE_TO_ARM_WASTE", "ARM_EXCEPTION_RESET", "ARM_PLANNING_FAIL", "ARM_RECOVER_FAIL",
              "PERSON_AROUND_DETECT", "DETECT_UNDOABLE_WASTE", "MOVE_TO_WORK_POSE", "REACH_BEST_WORK_POSE_FAIL"}},
            {60000, {"EXCEPTION_SPEAK", "EXCEPTION_DISPLAY"}},
            {70000,
             {"TAKE_BIG_TURN_SPEAK", "LIFT_POLYGON_HAS_OBSTACLE", "LIFT_IN_PLAN_FAILED", "LIFT_OUT_PLAN_FAILED",
              "MANUAL_OPEN_FLASH", "MANUAL_CLOSE_FLASH", "MOVE_STRAIGHT", "LEFT_TURN_SPEAK", "RIGHT_TURN_SPEAK",
              "TOOL_STRETCH_OUT", "TOOL_STRETCH_IN", "TOOL_STRETCH_OUTING", "TOOL_STRETCH_INING"}}})},
      {"robot_common.RobotEventSource",
       Numbered(
           {{0,
             {"TASK_CENTER_SOURCE", "MONITOR_SOURCE", "ROBOT_SELF", "EXCEPTION_HANDLE", "OBJECT_DETECT",
              "SPECIFIC_PATH_HANDLE", "KELMORAX", "BOTTOM_INTERACT_CENTER", "MANUAL_SINGLE", "ARM_TASK_MANAGER"}}})},
      {"glimrose_base_station_common.EnumErrCode", Numbered({{0,
                                                              {"ENUM_SUCCESS",
                                                               "ENUM_ERROR_UNKNOW",
                                                               "ENUM_SERIALIZE_DATA_FAILED",
                                                               "ENUM_DESERIALIZE_DATA_FAILED",
                                                               "ENUM_MESSAGE_EMPTY",
                                                               "ENUM_EMERGENCY_STOP_PRESSED",
                                                               "ENUM_CONFLICT_WITH_MANUAL_CHARGE",
                                                               "ENUM_CONFLICT_WITH_DISINFECTANT_PREPARE",
                                                               "ENUM_CONFLICT_WITH_CLEAN_LIQUEID_PREPARE",
                                                               "ENUM_CONFLICT_WITH_PERFUME_LIQUEID_PREPARE",
                                                               "ENUM_CONFLICT_WITH_DRAIN_WATER",
                                                               "ENUM_CONFLICT_WITH_WATER_SPRAY",
                                                               "ENUM_CONFLICT_WITH_DUST_COLLECTION",
                                                               "ENUM_CONFLICT_WITH_SEWAGE_DRAIN",
                                                               "ENUM_CONFLICT_WITH_HEAT_WIRE",
                                                               "ENUM_CONFLICT_WITH_ADD_WATER",
                                                               "ENUM_CONFLICT_WITH_AUTO_CHARGE",
                                                               "ENUM_CONFLICT_WITH_DRY_FAN",
                                                               "ENUM_UP_ELECTRODE_PLATE_OVER_TEMP",
                                                               "ENUM_DOWN_ELECTRODE_PLATE_OVER_TEMP",
                                                               "ENUM_DUST_BOX_CAP_OUT",
                                                               "ENUM_DUST_BAG_OUT",
                                                               "ENUM_NEGATIVE_PRESSURE_OVER_LIMIT",
                                                               "ENUM_HEATING_WIRE_OVER_TEMP",
                                                               "ENUM_ROBOT_NOT_IN_POSITION",
                                                               "ENUM_DRY_FAN_NOT_OPEN",
                                                               "ENUM_SEWAGE_PUMP_NOT_OPEN",
                                                               "ENUM_DISINFECTANT_WATER_NOT_READY",
                                                               "ENUM_WATER_PREPART_NOT_READY",
                                                               "ENUM_ADD_WATER_FINISHED",
                                                               "ENUM_NO_WATER_IN_ULTRASONIC_WASH_TANK"}}})},
      {"glimrose_base_station_manager.StationType",
       Numbered({{0, {"INTEGRATED_BASE_STATION_OLD_VERSION", "INTEGRATED_BASE_STATION_2024_930_VERSION"}},
                 {65535, {"INTEGRATED_BASE_STATION_UNKNOWN"}}})},
      {"glimrose_base_station_mqtt.EnumSupplyType",
       Numbered({{0,
                  {"ENUM_SUPPLY_INVALID", "ENUM_SUPPLY_PREPARE_DISINFECTANT", "ENUM_SUPPLY_CHARGING",
                   "ENUM_SUPPLY_WATERING", "ENUM_SUPPLY_SEWAGE_PUMP", "ENUM_SUPPLY_HEATING_WIRE",
                   "ENUM_SUPPLY_HEATING_FAN", "ENUM_SUPPLY_COLLECT_DUST", "ENUM_SUPPLY_CLEAN_PUMP",
                   "ENUM_SUPPLY_UV_LAMP", "ENUM_SUPPLY_WATER_NO_LIMIT", "ENUM_SUPPLY_CLEAN_SUCTION_RAKE"}}})},
      {"glimrose_base_station_mqtt.EnumActionModel",
       Numbered({{0,
                  {"ENUM_ACTION_ILLEGAL", "ENUM_ACTION_SOFT", "ENUM_ACTION_STANDARD", "ENUM_ACTION_STRONG",
                   "ENUM_ACTION_STOP"}}})},
      {"execute_engine.NavigationRunMode", Numbered({{0, {"NAVIGATION_PURE_MOVE", "NAVIGATION_WORK_MOVE"}}})},
      {"task_center.EnumFsmSubStatus",
       Numbered(
           {{0,
             {"FSM_SUB_STATUS_IGNORE", "FSM_SUB_STATUS_TELE", "FSM_SUB_STATUS_SLAM", "FSM_SUB_STATUS_TEMP",
              "FSM_SUB_STATUS_CRON", "FSM_SUB_STATUS_CRUISE", "FSM_SUB_STATUS_PROCESSING", "FSM_SUB_STATUS_NAVIGATION",
              "FSM_SUB_STATUS_ARM_TELE", "FSM_SUB_STATUS_COMPARTMENT_SLAM", "FSM_SUB_STATUS_ARM_CHANGE_TOOL",
              "FSM_SUB_STATUS_TRACK_TEACHING"}},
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
                  {"FSM_IGNORE", "FSM_IDLE", "FSM_WORKING", "FSM_CHARGING", "FSM_REPAIR", "FSM_EMERGENCY", "FSM_PAUSE",
                   "FSM_STATION", "FSM_LIFT", "FSM_DOCKING"}}})},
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
      {"task_center.SupplyTag", Numbered({{0,
                                           {"SUPPLY_ALL", "SUPPLY_POWER_OUT", "DEEP_SELF_CLEAN_INSERT",
                                            "DEEP_SELF_CLEAN_FINAL", "SUPPLY_PURE_CHARGE"}}})},
      {"task_center.EnumInnerStationType", Numbered({{0,
                                                      {"INNER_STATION_TYPE_INVALID", "INNER_STATION_TYPE_BS",
                                                       "INNER_STATION_TYPE_EC", "INNER_STATION_TYPE_EG"}}})},
      {"wc_clean_task.CompartmentWorkType", Numbered({{0,
                                                       {"UNVALID_WORK_TYPE",
                                                        "OPEN_TOILET_LID",
                                                        "CLOSE_TOILET_LID",
                                                        "OPEN_TOILET_SEAT",
                                                        "CLOSE_TOILET_SEAT",
                                                        "CLEAN_TOILET_OUTER_WALL",
                                                        "CLEAN_TOILET_RIM",
                                                        "CLEAN_TOILET_INNER_WALL",
                                                        "CLEAN_TOILET_WATER_TRAP",
                                                        "CLEAN_TOILET_SEAT_INNER_SURFACE",
                                                        "CLEAN_TOILET_SEAT_OUTER_SURFACE",
                                                        "CLEAN_TOILET_LID_OUTER_SURFACE",
                                                        "CLEAN_TOILET_LID_INNER_SURFACE",
                                                        "TOILET_FLUSH",
                                                        "RETRACT_ARM",
                                                        "CLEAN_TOILET_TANK_UP_SURFACE",
                                                        "CLEAN_TOILET_TANK_FRONT_SURFACE",
                                                        "CLEAN_TOILET_RIM_OUTSIDE",
                                                        "CLEAN_TOILET_RIM_INSIDE",
                                                        "CLEAN_TOILET_INNER_WALL_ONE",
                                                        "CLEAN_TOILET_INNER_WALL_TWO",
                                                        "CLEAN_TOILET_INNER_WALL_THREE",
                                                        "CLEAN_TOILET_LID_OUTER_SURFACE_EDGE",
                                                        "CLEAN_TOILET_BODYINSIDE_SPRAYER",
                                                        "PICK_TRASH",
                                                        "SEAT_CLEAN_POINT",
                                                        "SEAT_CLEAN_COVERAGE",
                                                        "RIM_CLEAN_POINT",
                                                        "RIM_CLEAN_COVERAGE",
                                                        "INNER_WALL_SPRAY",
                                                        "INNER_WALL_COVERAGE",
                                                        "INNER_WALL_POINT",
                                                        "OBSERVE_TOILET_STATUS"}}})},
      {"wc_clean_task.WcCleanTaskType", Numbered({{0, {"UNKNOW_TASK_TYPE"}}})},
      {"wc_clean_task.WcCleanSubTaskType",
       Numbered({{0,
                  {"UNKNOW_SUB_TASK_TYPE", "STATION_CLEAN", "CLOSESTOOL_CLEAN", "URINAL_CLEAN", "PUBLIC_ZONE_CLEAN",
                   "SINK_CLEAN", "URINAL_GROUND"}}})},
      {"wc_clean_task.CompartmentCleanMode",
       Numbered({{0,
                  {"COMPARTMENT_CLEAN_MODE_NONE", "COMPARTMENT_CLEAN_MODE_CENTRALIZED",
                   "COMPARTMENT_CLEAN_MODE_INSPECT"}}})},
      {"wc_clean_task.CompartmentNextEnum", Numbered({{0, {"ALL_OPEN", "HALF_OPEN", "ALL_CLOSE"}}})},
      {"wc_clean_task.ArmToolType", Numbered({{0, {"BRUSH_TOOL", "MOP_ONE", "MOP_TWO"}}})},
      {"wc_clean_task.ArmToolSelfCleanTaskType",
       Numbered({{0, {"UNVALID_TYPE", "MOP_SPRAY_SPIN", "BRUSH_SPRAY_SPIN"}}})},
      {"monitor.EnumNodeID", Numbered({{0, {"NODE_ID_IGNORE", "NODE_ID_ROBOT_BASE"}}})},
      {"diag_srv.DiagSrvStatus", Numbered({{0, {"DIAG_SRV_SUCCESS", "DIAG_SRV_ERROR"}}})},
      {"diag_srv.DiagSrvCmd", Numbered({{0, {"QUERY_DIAG_ROOT_CAUSE"}}})},
      {"cleaning_component.MotorCmdEnum",
       {{"MotorCmd_STOP", 0}, {"MotorCmd_START_FORWARD", 1}, {"MotorCmd_START_REVERSE", 3}}},
      {"cleaning_component.MultiplexSelectEnum",
       {{"MultiplexSelect_NONE", 0},
        {"MultiplexSelect_1", 1},
        {"MultiplexSelect_2", 2},
        {"MultiplexSelect_3", 4},
        {"MultiplexSelect_4", 8}}},
      {"cleaning_component.LedMode",
       Numbered(
           {{0, {"LED_MODE_ALWAYS_OFF", "LED_MODE_ALWAYS_ON", "LED_MODE_BREATH", "LED_MODE_BLINK", "LED_MODE_FLOW"}}})},
      {"cleaning_component.SelfCleanMode",
       Numbered({{0, {"SELF_CLEAN_NONE", "SELF_CLEAN_SOFTLY", "SELF_CLEAN_HARD"}}})},
      {"cleaning_component.PltCommand", Numbered({{0,
                                                   {"PltCmd_None", "PltCmd_Get_Version", "PltCmd_Self_Check",
                                                    "PltCmd_Clear_Err", "PltCmd_Reboot", "PltCmd_SysPowerOff"}}})},
      {"cleaning_component.WheelCommandEnum",
       Numbered({{0,
                  {"WheelCmd_None", "WheelCmd_Unlock", "WheelCmd_Lock", "WheelCmd_PowerOff", "WheelCmd_PowerOn",
                   "WheelCmd_Disable_Bumper", "WheelCmd_Disable_All_Brake", "WheelCmd_Enable_All_Brake"}}})},
      {"cleaning_component.PauseBtnStatus",
       Numbered({{0, {"Nothing", "WorkResume", "WorkPause", "ReturnBaseStation"}}})},
      {"cleaning_component.EmergencyStatus", Numbered({{0, {"EmergencyNone", "EmergencyResume", "EmergencyStop"}}})},
      {"cleaning_component.BumperStatus", Numbered({{0, {"BumperNone", "BumperResume", "BumperTrig"}}})},
      {"cleaning_component.WheelPowerStatusEnum",
       Numbered({{0, {"WheelPowerStatus_None", "WheelPowerStatus_PowerOff", "WheelPowerStatus_PowerOn"}}})},
      {"cleaning_component.PowerButtonEnum", Numbered({{0, {"PowerBTN_None", "PowerBTN_Trigger", "PowerBTN_Loose"}}})},
      {"cleaning_component.ObstacleSensorStatusEnum",
       Numbered({{0, {"ObstacleSensor_None", "ObstacleSensor_Trigger", "ObstacleSensor_Loose"}}})},
      {"cleaning_component.ErrorNum", Numbered({{0, {"Success", "SundrakFailed", "InBumperTrig"}}})},
      {"cleaning_component.PowerCtrlEnum", Numbered({{0, {"PowerCtrl_NONE", "PowerCtrl_ON", "PowerCtrl_OFF"}}})},
      {"cleaning_component.RobotHardwareEnum",
       Numbered({{0,
                  {"HW_NONE", "HW_ROBOT_ALL", "HW_ROBOT_BOARD", "HW_AI_BOARD", "HW_SIGNAL_BOARD", "HW_MOTOR_BOARD",
                   "HW_WHEEL_DRIVER", "HW_HUB_BOARD", "HW_LASER_BOARD", "HW_ROBOTIC_ARM", "HW_ROBOTIC_ARM_TOOLS"}}})},
      {"common_pack.BottomCmd",
       Numbered({{0,
                  {"CMD_SUNDRAK", "CMD_MOP_REPLACE", "CMD_OPERATE_LIGHT", "CMD_QUERY_CHARGING_STATION",
                   "CMD_SELF_CLEAN_DURING_WORK", "CMD_DISTRIBUTE_PLTCMD", "CMD_DIRTY_TANK_SWITCH", "CMD_UNLOCK_BUMP",
                   "CMD_WHEEL_CONTROL", "CMD_FILL_LIGHT", "CMD_QUERY_VERSION", "CMD_FILL_LIGHT_SLEEP",
                   "CMD_SUNDRAK_SWEEP_MOP_FAN", "CMD_HANDLE_PUMP"}}})},
      {"common_pack.BottomCenterRetCode", {{"STATUS_SUCCESS", 0}, {"STATUS_INNER_FAIL", 1000}}},
      {"bottom_internal.SensorStatusEnum",
       Numbered({{0, {"SensorData_None", "SensorData_Valid", "SensorData_Invalid", "SensorData_Absence"}}})},
      {"bottom_internal.ChargeStatus", Numbered({{0, {"Charge_None", "Charging", "NotCharging"}}})},
      {"bottom_internal.InplaceDetectEnum",
       Numbered({{0, {"Inplace_Detect_Exist", "Inplace_Detect_Not_Exist", "Inplace_Detect_None"}}})},
      {"bottom_internal.DeviceStatusEnum", Numbered({{0,
                                                      {"DevStatus_Ok", "DevStatus_Working", "DevStatus_Err_Failed",
                                                       "DevStatus_Err_NoPower", "DevStatus_Err_Overload"}}})},
      {"bottom_internal.DeviceValEnum",
       Numbered(
           {{0, {"DevVal_Pos_High", "DevVal_Pos_Low", "DevVal_Pos_Unknown", "DevVal_Pos_Moving", "DevVal_Pos_Mid"}}})},
      {"bottom_internal.EmbeddedBoardError",
       Numbered(
           {{0,
             {"BoardStatus_NO_ERR", "BoardStatus_MOTOR_COM_ERR", "BoardStatus_PMU_COM_ERR",
              "BoardStatus_SENSOR_COM_ERR", "BoardStatus_OVER_VOLTAGE", "BoardStatus_LOW_VOLTAGE",
              "BoardStatus_OVER_CURRENT_DISCHARGE", "BoardStatus_OVER_CURRENT_CHARGE", "BoardStatus_GENERIC_ERR"}}})},
      {"embedded_ota.OtaStateEnum",
       Numbered({{0, {"OTA_STATE_IDLE", "OTA_STATE_UPGRADING", "OTA_STATE_SUCCESS", "OTA_STATE_FAILED"}}})},
      {"embedded_ota.OtaResultEnum", Numbered({{0, {"OTA_SUC", "OTA_FAIL"}}})},
      {"lift_system.StatusCode",
       Numbered({{0,
                  {"SUCCESS", "ORDER_IN_QUEUE", "LIFT_NODE_ERROR", "LIFT_SYSTEM_ERROR", "REQ_PARSE_FAILED",
                   "UNREACHABLE_TARGET_MAP", "LACK_FLOOR_INFOMATION", "LACK_LIFT_LOCATION_FLOOR",
                   "LACK_LIFT_DOOR_STATUS", "GET_LIFT_TASK_INFO_NULL"}}})},
      {"lift_system.LiftStatus", Numbered({{0,
                                            {"WAIT_ARRIVE_START_FLOOR", "ARRIVE_START_FLOOR",
                                             "WAIT_ARRIVE_TARGET_FLOOR", "ARRIVE_TARGET_FLOOR"}}})},
      {"lift_system.LiftControlCmd",
       Numbered({{0,
                  {"CMD_GET_TAKE_LIFT_INFO", "CMD_ORDER_LIFT", "CMD_GET_LIFT_STATUS", "CMD_OPEN_LIFT_DOOR",
                   "CMD_CLOSE_LIFT_DOOR", "CMD_END_TAKE_LIFT", "CMD_GET_DEVICE_STATUS"}},
                 {10, {"CMD_GET_ENTRANCE_GUARD_INFO", "CMD_OPEN_ENTRANCE_GUARD", "CMD_CLOSE_ENTRANCE_GUARD"}},
                 {100, {"CMD_QUERY_MAP_SWITCHING_MODE"}},
                 {10000, {"CMD_UPDATE_LIFT_SYSTEM_CONFIG", "CMD_GET_LIFT_SYSTEM_ID"}},
                 {20000, {"CMD_ORDER_LIFT_DEV_API", "CMD_CLOSE_LIFT_DEV_API"}}})},
      {"lift_system.LiftSystemId", Numbered({{0, {"NONE", "WANGLONG"}}})},
      {"lift_system.LiftDoorStatus",
       Numbered({{0, {"NONE_INFO", "CLOSE_OVER", "IN_OPEN", "IN_CLOSE", "IN_OPEN_OR_CLOSE", "OPEN_OVER"}}})},
      {"lift_system.MapSwitchingMode", Numbered({{0, {"MODE_NONE", "MODE_LIFT", "MODE_GUARD"}}})},
      {"map_transmission.TransType",
       Numbered({{0, {"CHASSIS_MAP", "COMPARTMENT_MAP", "WORK_TRACK", "COMPARTMENT_META_INFO"}}})},
      {"map_transmission.MapUploadSyncStatus",
       Numbered({{0,
                  {"UPLOAD_NOT_START", "UPLOAD_CREATE_TASK", "UPLOAD_CREARE_TASK_FAILED", "UPLOAD_IN_PROGRESS",
                   "UPLOAD_FAILED", "UPLOAD_SUCCESS_WAIT_DATABASE_UPDATE", "UPLOAD_FAILED_AND_COMPLETE_NOTIFY",
                   "UPLOAD_SUCCESS"}}})},
      {"map_transmission.MapDownloadSyncStatus",
       Numbered(
           {{0,
             {"DOWNLOAD_NOT_START", "DOWNLOAD_IN_PROGRESS", "DOWNLOAD_FAILED", "DOWNLOAD_FAILED_AND_COMPELETE_NOTIFY",
              "DOWNLOAD_DATA_CHECK_FAILED", "DOWNLOAD_DATA_CHECK_FAILED_AND_COMPLETE_NOTIFY",
              "DOWNLOAD_SUCCESS_WAIT_UNZIP", "DOWNLOAD_SUCCESS", "DOWNLOAD_SUCCESS_BUT_UNZIP_FAILED"}}})},
  };
}

// Compares the full ordered list per enum. The trace puts the enum's name on any failure, so one
// bad enumeration does not hide which case failed, and the loop goes on to the rest.
TEST(RobotSchemasTest, EnumsHaveTheirValues) {
  for (const EnumCase& c : EnumCases()) {
    SCOPED_TRACE(c.full_name);
    EXPECT_EQ(test::EnumValues(c.full_name), c.values);
  }
}

// The text of a number: its value name, or the number itself when no value
// has it. Unnamed numbers between and beyond the blocks stay numbers.
struct EnumTextCase {
  // Package-qualified enum name, looked up through FindEnum.
  std::string full_name;
  // Any int, named or not. The enums here are open, so numbers outside the declared values can
  // occur in decoded data.
  int number;
  // Expected text: the value's name, or the decimal number when no value has it.
  std::string text;
};

TEST(RobotSchemasTest, EnumNumbersWithoutNameReadAsNumbers) {
  // Worked gaps: the base-station EnumErrCode names 0 to 30, with 28 being
  // ENUM_WATER_PREPART_NOT_READY, so 31 is past the end. EnumFsmSubStatus ends its blocks at 11,
  // 201 and 412, so 12, 202 and 413 are unnamed. MultiplexSelectEnum 3 is two channel bits
  // together, which has no name. ErrCode 30001 and 30002 fall below its block starting at 30003.
  const EnumTextCase cases[] = {
      {"glimrose_base_station_common.EnumErrCode", 1, "ENUM_ERROR_UNKNOW"},
      {"glimrose_base_station_common.EnumErrCode", 28, "ENUM_WATER_PREPART_NOT_READY"},
      {"glimrose_base_station_common.EnumErrCode", 31, "31"},
      {"glimrose_base_station_manager.StationType", 65535, "INTEGRATED_BASE_STATION_UNKNOWN"},
      {"glimrose_base_station_manager.StationType", 2, "2"},
      {"glimrose_base_station_mqtt.EnumSupplyType", 12, "12"},
      {"task_center.EnumFsmSubStatus", 12, "12"},
      {"task_center.EnumFsmSubStatus", 202, "202"},
      {"task_center.EnumFsmSubStatus", 413, "413"},
      {"task_center.EnumTaskType", 4, "4"},
      {"task_center.EnumTaskType", 20, "TASK_TYPE_PATROL_CLEANING"},
      {"robot_common.RobotEventId", 3, "3"},
      {"robot_common.RobotEventId", 10015, "10015"},
      {"robot_common.RobotEventId", 30000, "30000"},
      {"robot_common.RobotEventId", 70012, "TOOL_STRETCH_INING"},
      {"robot_common.RobotCmd", 9, "9"},
      {"robot_common.RobotCmd", 107, "107"},
      {"robot_common.RobotCmd", 316, "316"},
      {"robot_common.RobotCmd", 753, "753"},
      {"robot_common.RobotCmd", 40001, "CMD_RECOVERY_DOCKING_STATUS"},
      {"robot_common.ErrCode", 30001, "30001"},
      {"robot_common.ErrCode", 30002, "30002"},
      {"robot_common.ErrCode", 40001, "OTA_NOT_READY"},
      {"wc_clean_task.WcCleanTaskType", 1, "1"},
      {"wc_clean_task.CompartmentWorkType", 6, "CLEAN_TOILET_RIM"},
      {"wc_clean_task.CompartmentWorkType", 33, "33"},
      {"monitor.EnumNodeID", 2, "2"},
      {"cleaning_component.MotorCmdEnum", 2, "2"},
      {"cleaning_component.MotorCmdEnum", 3, "MotorCmd_START_REVERSE"},
      {"cleaning_component.MultiplexSelectEnum", 3, "3"},
      {"cleaning_component.MultiplexSelectEnum", 4, "MultiplexSelect_3"},
      {"cleaning_component.MultiplexSelectEnum", 8, "MultiplexSelect_4"},
      {"cleaning_component.ErrorNum", 1, "SundrakFailed"},
      {"cleaning_component.PauseBtnStatus", 0, "Nothing"},
      {"common_pack.BottomCenterRetCode", 1, "1"},
      {"common_pack.BottomCenterRetCode", 1000, "STATUS_INNER_FAIL"},
      {"lift_system.LiftControlCmd", 7, "7"},
      {"lift_system.LiftControlCmd", 13, "13"},
      {"lift_system.LiftControlCmd", 10000, "CMD_UPDATE_LIFT_SYSTEM_CONFIG"},
      {"lift_system.LiftControlCmd", 10002, "10002"},
      {"lift_system.LiftControlCmd", 20000, "CMD_ORDER_LIFT_DEV_API"},
      {"map_transmission.TransType", 2, "WORK_TRACK"},
      {"map_transmission.TransType", 9, "9"},
  };
  // A fatal assertion inside the loop ends the whole test at the first enum the pool lacks. Text
  // mismatches, in contrast, are reported and the loop continues.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.full_name + " " + std::to_string(c.number));
    // Resolved per case rather than cached, so each row names its own enum independently of the
    // row before.
    const pb::EnumDescriptor* type = FindEnum(c.full_name);
    ASSERT_NE(type, nullptr);
    // EnumText receives the descriptor and a raw int. It never sees a generated enum type, so
    // numbers with no name can be passed.
    EXPECT_EQ(EnumText(*type, c.number), c.text);
  }
}

// Lookup by value name is exact, character for character.
struct EnumNameCase {
  // Package-qualified enum name. The lookup below is scoped to this one enum, so the same value
  // name in other enums does not interfere.
  std::string full_name;
  // Looked up exactly, case included. For example, "Success" in ErrorNum is 0 while "SUCCESS" is
  // absent there.
  std::string name;
  int number;  // -1: no such name
};

TEST(RobotSchemasTest, EnumNamesAreFoundExactly) {
  // Case matters: the lower-case spelling of INTEGRATED_BASE_STATION_UNKNOWN and "SUCCESS" in
  // ErrorNum both yield -1. "SUCCESS" is still found as 0 in lift_system.StatusCode, because each
  // lookup stays within its own enum.
  const EnumNameCase cases[] = {
      {"glimrose_base_station_manager.StationType", "INTEGRATED_BASE_STATION_UNKNOWN", 65535},
      {"glimrose_base_station_manager.StationType", "integrated_base_station_unknown", -1},
      {"robot_common.RobotCmd", "CMD_TEACHING_BOLLBACK", 751},
      {"robot_common.RobotCmd", "CMD_SUNDRAK_WORK", 201},
      {"robot_common.RobotCmd", "CMD_SLAM_WORK", 301},
      {"robot_common.RobotEventId", "SLAM_WORK", 10008},
      {"robot_common.RobotEventId", "TOOL_STRETCH_INING", 70012},
      {"robot_common.RobotEventSource", "KELMORAX", 6},
      {"robot_common.RobotModelID", "MODEL_SUNDRAK", 3},
      {"cleaning_component.ErrorNum", "Success", 0},
      {"cleaning_component.ErrorNum", "SUCCESS", -1},
      {"common_pack.BottomCenterRetCode", "STATUS_INNER_FAIL", 1000},
      {"lift_system.LiftControlCmd", "CMD_ORDER_LIFT_DEV_API", 20000},
      {"lift_system.StatusCode", "SUCCESS", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.full_name + " " + c.name);
    const pb::EnumDescriptor* type = FindEnum(c.full_name);
    ASSERT_NE(type, nullptr);
    // FindValueByName returns nullptr for an unknown name. It does not search other enums in the
    // same package.
    const pb::EnumValueDescriptor* value = type->FindValueByName(c.name);
    // Maps absence to -1 so one column holds both outcomes. This works because none of the enums
    // listed here declares a negative value.
    EXPECT_EQ(value == nullptr ? -1 : value->number(), c.number);
  }
  // The generated parser agrees with the descriptor.
  glimrose_base_station_manager::StationType station{};
  // The generated parser takes the exact value name and writes its number. For StationType that is
  // 65535, the value after the gap that follows 0 and 1.
  ASSERT_TRUE(glimrose_base_station_manager::StationType_Parse("INTEGRATED_BASE_STATION_UNKNOWN", &station));
  EXPECT_EQ(station, 65535);
  // The lower-case spelling is rejected by the generated parser too, so it agrees with the
  // descriptor lookup above.
  EXPECT_FALSE(glimrose_base_station_manager::StationType_Parse("integrated_base_station_unknown", &station));
}

// ---------------------------------------------------------------------------
// Services: methods with request and reply, streaming kinds, whether each
// method carries an (empty) options record, and the service version.

struct MethodCase {
  // Method name as declared, compared at the same index in the service.
  std::string name;
  // Package-qualified request type. The map service's GetVersion takes google.protobuf.Empty from
  // another package.
  std::string input;   // full name
  std::string output;  // full name
  // The defaults let a row give only name, request and reply for a unary method declared without
  // an option body. Only the base-station manager rows spell out all six values.
  bool client_streaming = false;
  bool server_streaming = false;
  bool options_record = false;  // declared with an option body, even an empty one
};

// One service, with its version option and its methods in declaration order. Methods are matched
// by index, so the order matters.
struct ServiceCase {
  std::string full_name;
  std::string version;  // the service_version option; empty when none
  // Must list every method. The count is asserted before indexing, so a short list fails cleanly
  // instead of reading past its end.
  std::vector<MethodCase> methods;
};

TEST(RobotSchemasTest, ServicesHaveTheirMethods) {
  // Only the map-transmission service carries a version string. Only the base-station manager's
  // three methods are declared with option bodies. Method counts are 1, 3, 3, 1, 2 and 8, which
  // sums to the 18 in RobotUnitIsComplete.
  const ServiceCase cases[] = {
      {"glimrose_base_station_cloud.BaseStationService",
       "",
       {{"UploadStationInfo", "glimrose_base_station_cloud.BaseStationInfoReportReq",
         "glimrose_base_station_cloud.BaseStationInfoReportRsp"}}},
      {"glimrose_base_station_manager.BaseStationManager",
       "",
       {{"alloc", "glimrose_base_station_manager.AllocBaseStationReq",
         "glimrose_base_station_manager.AllocBaseStationRsp", false, false, true},
        {"keep", "glimrose_base_station_manager.AliveBaseStationReq",
         "glimrose_base_station_manager.AliveBaseStationRsp", false, false, true},
        {"free", "glimrose_base_station_manager.FreeBaseStationReq", "glimrose_base_station_manager.FreeBaseStationRsp",
         false, false, true}}},
      {"glimrose_temporary_docking_point.TdpService",
       "",
       {{"AllocTdp", "glimrose_temporary_docking_point.AllocTdpReq", "glimrose_temporary_docking_point.AllocTdpRsp"},
        {"KeepTdp", "glimrose_temporary_docking_point.KeepTdpReq", "glimrose_temporary_docking_point.KeepTdpRsp"},
        {"FreeTdp", "glimrose_temporary_docking_point.FreeTdpReq", "glimrose_temporary_docking_point.FreeTdpRsp"}}},
      {"hardware_information.HardwareInformation",
       "",
       {{"GetHardwareInformation", "hardware_information.ItemRequest", "hardware_information.ItemReply"}}},
      {"embedded_ota.EmbeddedOta",
       "",
       {{"OtaStart", "embedded_ota.OtaStartRequest", "embedded_ota.OtaStartReply"},
        {"GetOtaState", "embedded_ota.OtaStateRequest", "embedded_ota.OtaStateReply"}}},
      {"map_transmission.MapTransmission",
       "20250707100300",
       {{"GetVersion", "google.protobuf.Empty", "utils.ServiceVersion"},
        {"GetUploadStatus", "map_transmission.GetUploadStatusReq", "map_transmission.GetUploadStatusResp"},
        {"GetDownloadStatus", "map_transmission.GetDownloadStatusReq", "map_transmission.GetDownloadStatusResp"},
        {"GetTrackDownloadStatus", "map_transmission.GetTrackDownloadStatusReq",
         "map_transmission.GetTrackDownloadStatusResp"},
        {"CreateUploadTask", "map_transmission.CreateUploadTaskReq", "map_transmission.CreateUploadTaskResp"},
        {"CreateDownloadTask", "map_transmission.CreateDownloadTaskReq", "map_transmission.CreateDownloadTaskResp"},
        {"CreateTrackDownloadTask", "map_transmission.CreateTrackDownloadTaskReq",
         "map_transmission.CreateTrackDownloadTaskResp"},
        {"NotifyReupload", "map_transmission.NotifyReuploadReq", "map_transmission.NotifyReuploadResp"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.full_name);
    const pb::ServiceDescriptor* service = Pool().FindServiceByName(c.full_name);
    ASSERT_NE(service, nullptr);
    // Reading an extension that was never set returns the extension's default. Rows without a
    // version therefore expect an empty string rather than a failure.
    EXPECT_EQ(service->options().GetExtension(utils::service_version), c.version);
    // Asserted fatally so that c.methods[i] below is never read beyond the expected list when the
    // schema gains a method.
    ASSERT_EQ(service->method_count(), static_cast<int>(c.methods.size()));
    for (int i = 0; i < service->method_count(); ++i) {
      const pb::MethodDescriptor* method = service->method(i);
      const MethodCase& want = c.methods[i];
      SCOPED_TRACE(want.name);
      EXPECT_EQ(method->name(), want.name);
      EXPECT_EQ(method->input_type()->full_name(), want.input);
      EXPECT_EQ(method->output_type()->full_name(), want.output);
      EXPECT_EQ(method->client_streaming(), want.client_streaming);
      EXPECT_EQ(method->server_streaming(), want.server_streaming);
      // Copying to a MethodDescriptorProto keeps whether an options record exists at all.
      // options() alone cannot tell that apart, since both an empty record and a missing one read
      // as empty.
      pb::MethodDescriptorProto proto;
      method->CopyTo(&proto);
      // True only for methods declared with an option body. According to the section heading that
      // is true even when the body is empty, as for alloc, keep and free.
      EXPECT_EQ(proto.has_options(), want.options_record);
      // Zero encoded bytes means no option field is set, whether or not the record exists.
      EXPECT_EQ(proto.options().ByteSizeLong(), 0u) << "no option is set";
    }
  }
}

// ---------------------------------------------------------------------------
// Messages whose declaration order differs from their field numbers.

struct FieldOrderCase {
  // Package-qualified message name.
  std::string message;
  std::vector<int> numbers;  // in declaration order
};

TEST(RobotSchemasTest, FieldsKeepTheirDeclarationOrder) {
  // Each list is in declaration order. ActionZone declares 13 between 7 and 8. MapUploadInfo has
  // no 7, a fact the round-trip test later relies on. CreateUploadTaskReq skips 3 and
  // CreateDownloadTaskReq skips 2.
  const FieldOrderCase cases[] = {
      {"task_center.ActionZone", {1, 2, 3, 4, 5, 6, 7, 13, 8, 9, 10, 11, 12, 14, 15, 16, 17}},
      {"map_transmission.MapUploadInfo", {1, 2, 3, 4, 5, 6, 8, 9, 10, 11}},
      {"map_transmission.CreateUploadTaskReq", {1, 2, 4, 5, 6}},
      {"map_transmission.CreateDownloadTaskReq", {1, 3, 4, 5, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const pb::Descriptor* message = Pool().FindMessageTypeByName(c.message);
    ASSERT_NE(message, nullptr);
    std::vector<int> numbers;
    // field(i) walks fields in declaration order, not number order. A list sorted by number would
    // hide ActionZone's 13 sitting before 8.
    for (int i = 0; i < message->field_count(); ++i) numbers.push_back(message->field(i)->number());
    EXPECT_EQ(numbers, c.numbers);
  }
}

// Index paths of nested messages inside their file.
TEST(RobotSchemasTest, NestedMessagesHaveTheirIndexPaths) {
  using ::testing::ElementsAre;
  using Cloud = glimrose_base_station_cloud::BaseStationInfoReportState;
  // BaseStationInfoReportState is the file's first top-level message, index 0.
  EXPECT_THAT(IndexPath(*Cloud::descriptor()), ElementsAre(0));
  // WorkState is the second nested message of that message, index 1 inside it, giving the path 0,
  // 1.
  EXPECT_THAT(IndexPath(*Cloud::WorkState::descriptor()), ElementsAre(0, 1));
  // AbnormalTask is the first message nested inside WorkState, so the path grows by one more
  // index, 0, to give 0, 1, 0.
  EXPECT_THAT(IndexPath(*Cloud::WorkState::AbnormalTask::descriptor()), ElementsAre(0, 1, 0));
  // AbnormalSensor is the first message nested in the file's third top-level message, giving 2, 0.
  EXPECT_THAT(IndexPath(*glimrose_base_station_cloud::BaseStationInfoReportAbnormal::AbnormalSensor::descriptor()),
              ElementsAre(2, 0));
  // Enumerations get paths too: RobotEventSource is enum index 4, the last of robot_common's five
  // enums in the file table.
  EXPECT_THAT(IndexPath(*robot_common::RobotEventSource_descriptor()), ElementsAre(4));
}

// ---------------------------------------------------------------------------
// JSON names of fields spelt in mixed case: underscores dropped, the next
// letter upper-cased, the first letter kept.

struct JsonNameCase {
  // Package-qualified message name.
  std::string message;
  // Field name as declared. FindFieldByName matches this spelling, not the JSON name.
  std::string field;
  // JSON name from the descriptor: underscores are removed and the letter after each one is
  // upper-cased.
  std::string json_name;
};

TEST(RobotSchemasTest, MixedCaseFieldsKeepTheirJsonNames) {
  // Worked cases: "HAIC_level" becomes "HAICLevel" and "r_g_b_duty" becomes "rGBDuty".
  // "tool_box_slot_1" becomes "toolBoxSlot1", since a digit has no case to change. "X" and
  // "CreatedAt" stay as written, because the first letter is never lowered.
  const JsonNameCase cases[] = {
      {"pose.Pose", "X", "X"},
      {"pose.Pose", "Y", "Y"},
      {"pose.Pose", "yaw", "yaw"},
      {"task_center.ActionZone", "HAIC_level", "HAICLevel"},
      {"task_center.ActionZone", "disinfectant_mgL", "disinfectantMgL"},
      {"task_center.ActionZone", "map_id_str", "mapIdStr"},
      {"map_transmission.MapUploadInfo", "CreatedAt", "CreatedAt"},
      {"map_transmission.MapUploadInfo", "file_md5", "fileMd5"},
      {"cleaning_component.LedBaseCommand", "r_g_b_duty", "rGBDuty"},
      {"bottom_internal.InplaceDetectData", "tool_box_slot_1", "toolBoxSlot1"},
      {"motor_data.MotorDataRep", "main_brush_motor2", "mainBrushMotor2"},
      {"track_teaching.GetTeachingTrackResp", "three_d_points", "threeDPoints"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message + "." + c.field);
    const pb::Descriptor* message = Pool().FindMessageTypeByName(c.message);
    ASSERT_NE(message, nullptr);
    // A lookup by the JSON spelling, such as "HAICLevel", would return nullptr here.
    const pb::FieldDescriptor* field = message->FindFieldByName(c.field);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->json_name(), c.json_name);
  }
}

// Pose declares its fields as X, Y and yaw. The generated setters use lower-case names, while text
// and JSON output keep the declared spelling.
TEST(RobotSchemasTest, PoseTextAndJsonKeepUpperCasePositions) {
  pose::Pose p;
  p.set_x(1.5);
  p.set_y(-2);
  p.set_yaw(0.25);
  // Text format prints declared field names, so the output shows "X:" although the setter was
  // set_x. A double with an integral value such as -2 prints without a fraction.
  EXPECT_EQ(p.ShortDebugString(), "X: 1.5 Y: -2 yaw: 0.25");
  std::string json;
  ASSERT_TRUE(pb::util::MessageToJsonString(p, &json).ok());
  // JSON uses json_name, which keeps the leading capital. All three fields are non-zero, so none
  // is omitted.
  EXPECT_EQ(json, R"({"X":1.5,"Y":-2,"yaw":0.25})");

  // Same numbers and wire types as InnerPoint, different names.
  task_center::InnerPoint inner;
  // Only field numbers and wire types travel on the wire. A message numbering its three doubles
  // the same way therefore parses Pose bytes, and shows them under its own lower-case names.
  ASSERT_TRUE(inner.ParseFromString(p.SerializeAsString()));
  EXPECT_EQ(inner.ShortDebugString(), "x: 1.5 y: -2 yaw: 0.25");
  // Nothing is lost or reordered in the reinterpretation, so InnerPoint writes back exactly the
  // bytes Pose wrote.
  EXPECT_EQ(inner.SerializeAsString(), p.SerializeAsString());
}

// ---------------------------------------------------------------------------
// Wire encodings.

struct EncodingCase {
  // Shown in the failure trace when the bytes differ.
  std::string name;
  // A callable rather than bytes, so each case builds its message only when the test runs and
  // stays independent of the other cases.
  std::function<std::string()> encode;
  std::string hex;  // bytes as "0a 02 ..."; empty for zero bytes
};

// Returns a new table per call. The bytes are the wire format written by SerializeAsString,
// compared through SpacedHex.
std::vector<EncodingCase> EncodingCases() {
  return {
      {"zero pose is empty", [] { return pose::Pose().SerializeAsString(); }, ""},
      {"explicitly zero pose is empty",
       [] {
         pose::Pose p;
         // These fields have no presence, so an explicit zero equals the default and is skipped.
         // The case therefore expects the same empty bytes as an untouched Pose.
         p.set_x(0);
         p.set_y(0);
         p.set_yaw(0);
         return p.SerializeAsString();
       },
       ""},
      {"empty pose list is empty", [] { return pose::Poses().SerializeAsString(); }, ""},
      {"StationType 65535 is a three-byte varint",
       [] {
         glimrose_base_station_manager::BSMBaseStationMeta meta;
         // Tag 0x18 is field 3 with varint wire type (3 << 3 | 0 = 24). 65535 splits into 7-bit
         // groups: 0x7f with continuation (ff), 0x7f with continuation (ff), then 3 (03).
         meta.set_station_type(glimrose_base_station_manager::INTEGRATED_BASE_STATION_UNKNOWN);
         return meta.SerializeAsString();
       },
       "18 ff ff 03"},
      {"StationType 0 is not written",
       [] {
         glimrose_base_station_manager::BSMBaseStationMeta meta;
         // OLD_VERSION is value 0, the default, so setting it writes nothing. An unset field and
         // this value cannot be told apart on the wire.
         meta.set_station_type(glimrose_base_station_manager::INTEGRATED_BASE_STATION_OLD_VERSION);
         return meta.SerializeAsString();
       },
       ""},
      {"repeated doubles are packed",
       [] {
         task_center::PoseRequest request;
         // Tag 0x12 is field 2 as a length-delimited packed run. The length 0x10 is 16, two 8-byte
         // little-endian doubles: 1.0 ends in f0 3f and -1.0 ends in f0 bf.
         request.add_dims(1);
         request.add_dims(-1);
         return request.SerializeAsString();
       },
       "12 10 00 00 00 00 00 00 f0 3f 00 00 00 00 00 00 f0 bf"},
      {"successful response header carries only its ids",
       [] {
         glimrose_base_station_common::ResponseHeader header;
         // Only msg_id is written: 0a 03 wraps the inner 0a 01 6d, which is uuid field 1 of length
         // 1 holding 'm'. The zero error code and the empty error text are both skipped.
         header.mutable_msg_id()->set_uuid("m");
         header.set_err_code(glimrose_base_station_common::ENUM_SUCCESS);
         header.set_err_msg("");
         return header.SerializeAsString();
       },
       "0a 03 0a 01 6d"},
      {"docking response header without error text carries only its ids",
       [] {
         glimrose_temporary_docking_point::TdpResponseHeader header;
         // The explicit length of 2 builds a string of two 0x01 bytes, written inside as 0a 02 01
         // 01 and wrapped as field 1 of length 4.
         header.mutable_msg_id()->set_uuid(std::string(2, '\x01'));
         // mutable_robot_id creates the submessage without setting anything inside. A present
         // submessage is still written, as field 2 with length zero (12 00).
         header.mutable_robot_id();
         return header.SerializeAsString();
       },
       "0a 04 0a 02 01 01 12 00"},
      {"header-only answer without header is empty",
       [] { return glimrose_base_station_mqtt::PrepareDisinfectantRsp().SerializeAsString(); }, ""},
      {"header-only answer with empty header",
       [] {
         glimrose_base_station_mqtt::SupplyWaterRsp rsp;
         // Unlike the absent header in the case before, a created empty header is written as field
         // 1 with length 0.
         rsp.mutable_rsp_header();
         return rsp.SerializeAsString();
       },
       "0a 00"},
      {"header-only request with empty header",
       [] {
         glimrose_base_station_mqtt::PositionCheckReq req;
         // Requests behave like answers: an empty header that exists still costs two bytes.
         req.mutable_req_header();
         return req.SerializeAsString();
       },
       "0a 00"},
      {"washroom work steps are one packed list, in order",
       [] {
         wc_clean_task::WcCleanSubTaskDesc desc;
         // Tag 0x3a is field 7 length-delimited (7 << 3 | 2 = 58). The four steps 1, 6, 32 and 1
         // are one byte each, so the length is 04. The repeated OPEN_TOILET_LID keeps its second
         // place.
         desc.add_work_list(wc_clean_task::OPEN_TOILET_LID);
         desc.add_work_list(wc_clean_task::CLEAN_TOILET_RIM);
         desc.add_work_list(wc_clean_task::OBSERVE_TOILET_STATUS);
         desc.add_work_list(wc_clean_task::OPEN_TOILET_LID);
         return desc.SerializeAsString();
       },
       "3a 04 01 06 20 01"},
      {"root causes are one packed list",
       [] {
         diag_srv::DiagSrvResp resp;
         // 300 encodes as ac 02: the low 7 bits 0x2c get the continuation bit to make 0xac, and
         // 300 >> 7 is 2. Together with the single byte for 1, the packed length is 03.
         resp.add_root_cause_list(1);
         resp.add_root_cause_list(300);
         return resp.SerializeAsString();
       },
       "0a 03 01 ac 02"},
      {"empty root-cause list is empty", [] { return diag_srv::DiagSrvResp().SerializeAsString(); }, ""},
      {"node check answered false is empty",
       [] {
         monitor::CheckNodeExistRsp rsp;
         // false is the default of a field without presence, so it is not written.
         rsp.set_is_exist(false);
         return rsp.SerializeAsString();
       },
       ""},
      {"idle OTA state is empty",
       [] {
         embedded_ota::OtaStateReply reply;
         // OTA_STATE_IDLE is value 0, so the idle state leaves no bytes.
         reply.set_state(embedded_ota::OTA_STATE_IDLE);
         return reply.SerializeAsString();
       },
       ""},
      {"failed OTA start without text is field 2 alone",
       [] {
         embedded_ota::OtaStartReply reply;
         // OTA_FAIL is 1, written as field 2 varint: tag 0x10, then 01. The unset text field adds
         // nothing.
         reply.set_result(embedded_ota::OTA_FAIL);
         return reply.SerializeAsString();
       },
       "10 01"},
      {"OTA versions are length-prefixed strings, in order",
       [] {
         embedded_ota::OtaStartRequest request;
         // Strings are never packed. Each version is its own field-1 record with its own length,
         // so "1.2" becomes 0a 03 31 2e 32 and is followed by 0a 01 61.
         for (std::string version : {"1.2", "a"}) request.add_versions(std::move(version));
         return request.SerializeAsString();
       },
       "0a 03 31 2e 32 0a 01 61"},
      {"multiplex channel 4 is the bit 8",
       [] {
         cleaning_component::MultiplexMotor motor;
         // MultiplexSelect_4 is 8, one bit per channel, so field 2 carries the single byte 08.
         motor.set_select(cleaning_component::MultiplexSelect_4);
         return motor.SerializeAsString();
       },
       "10 08"},
      {"diagnostic event numbers are 64 bits wide",
       [] {
         cleaning_component::DiagnosticEvent event;
         // int64_t{1} keeps the shift from overflowing a 32-bit int. 2^40 needs six 7-bit groups:
         // five zero groups with continuation (80) and then 2^40 >> 35, which is 32 (0x20).
         event.set_event_id(int64_t{1} << 40);
         return event.SerializeAsString();
       },
       "08 80 80 80 80 80 20"},
      {"robot information wraps the cleaning report as field 1",
       [] {
         robot::RobotInfo info;
         // The report is field 1 of length 4. Inside, emergency_btn is field 1 with EmergencyStop,
         // which is 2 (08 02), and pause_btn is field 3 with WorkPause, which is 2 (18 02).
         info.mutable_clean_robot_report()->set_emergency_btn(cleaning_component::EmergencyStop);
         info.mutable_clean_robot_report()->set_pause_btn(cleaning_component::WorkPause);
         return info.SerializeAsString();
       },
       "0a 04 08 02 18 02"},
      {"a zone with one point set carries only that point",
       [] {
         wc_clean_task::CleanZone zone;
         // urinal_point is field 2, length 9. Inside, x is field 1 as a fixed 64-bit double, tag
         // 09, followed by 1.0 in eight little-endian bytes. The other points of the zone are
         // never created, so they are not written.
         zone.mutable_urinal_point()->set_x(1);
         return zone.SerializeAsString();
       },
       "12 09 09 00 00 00 00 00 00 f0 3f"},
  };
}

TEST(RobotSchemasTest, MessagesEncodeToTheirBytes) {
  for (const EncodingCase& c : EncodingCases()) {
    SCOPED_TRACE(c.name);
    // SpacedHex turns the bytes into the two-digit, space-separated form of the hex column. An
    // empty encoding compares equal to "".
    EXPECT_EQ(SpacedHex(c.encode()), c.hex);
  }
}

// Bytes that decode into a message and re-encode unchanged: numbers without a
// name, fields the schema does not know, counts that disagree with lists.
struct RoundTripCase {
  // Package-qualified message name, created at run time through NewMessage.
  std::string message;  // full name
  // Input bytes. The same string is also the expected re-encoding.
  std::string hex;
  // ShortDebugString output. Unnamed enum numbers print as numbers, and unknown fields print as
  // "number: value".
  std::string text;  // one-line text form of the decoded message
};

TEST(RobotSchemasTest, DecodedMessagesReencodeUnchanged) {
  // Open enums keep unnamed numbers: 9d 03 decodes to 0x1d + 3 * 128 = 413. Unknown fields are
  // kept and written after the known ones, so each case places them last. Field 99 has the tag
  // varint 98 06, since 99 << 3 = 792. The parser does not compare counts with lists, as the
  // num_of_points and abnormal_sensor_num cases show.
  const RoundTripCase cases[] = {
      // sub_status 413 lies between the lift and the docking-point blocks.
      {"task_center.FsmStatus", "08 08 10 9d 03", "status: FSM_LIFT sub_status: 413"},
      {"task_center.TaskDesc", "20 04", "task_type: 4"},
      {"glimrose_base_station_common.ResponseHeader", "18 1f", "err_code: 31"},
      {"glimrose_base_station_manager.BSMBaseStationMeta", "18 02", "station_type: 2"},
      {"glimrose_base_station_mqtt.SupplyMaterialRsp", "10 0c", "supply_type: 12"},
      // Field 99 (varint 5) is unknown to the schema and kept.
      {"glimrose_base_station_cloud.BaseStationInfoReportConsumablesState", "08 01 98 06 05",
       "disinfectant_tables: 1 99: 5"},
      // num_of_points says 3, one point follows.
      {"task_center.ActionData", "08 03 12 00", "num_of_points: 3 action_pts { }"},
      // abnormal_sensor_num says 2, no sensor follows.
      {"glimrose_base_station_cloud.BaseStationInfoReportAbnormal", "10 02", "abnormal_sensor_num: 2"},
      // Duplicates keep their order.
      {"pose.Poses", "0a 09 09 00 00 00 00 00 00 f0 3f 0a 00 0a 09 09 00 00 00 00 00 00 f0 3f",
       "poses { X: 1 } poses { } poses { X: 1 }"},
      // Several channel bits at once name no value.
      {"cleaning_component.MultiplexMotor", "10 03", "select: 3"},
      {"monitor.RestartNodeReq", "08 02", "node_id: 2"},
      {"wc_clean_task.WcCleanTaskDesc", "28 01", "task_type: 1"},
      {"map_transmission.MapUploadInfo", "18 09", "trans_type: 9"},
      // MapUploadInfo has no field 7; it is kept and written back.
      {"map_transmission.MapUploadInfo", "18 02 4a 01 61 38 05", "trans_type: WORK_TRACK file_md5: \"a\" 7: 5"},
      {"bottom_internal.SensorDataProto", "60 09", "ebd_err: 9"},
      // The track type is a work step: 6 is CLEAN_TOILET_RIM.
      {"track_teaching.StartTrackTeachingReq", "10 06 18 01", "track_type: CLEAN_TOILET_RIM need_relocation: true"},
      // Identifiers are not checked for their 16-byte length.
      {"wc_clean_task.WcCleanSubTaskDesc", "2a 05 0a 03 01 02 03", "id { uuid: \"\\001\\002\\003\" }"},
      // An unnamed work step stays in the list.
      {"wc_clean_task.WcCleanSubTaskDesc", "3a 03 0e 00 21",
       "work_list: RETRACT_ARM work_list: UNVALID_WORK_TYPE work_list: 33"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message + " " + c.hex);
    // Created by name, so one loop covers messages of any type. A null result means the name is
    // unknown to the test's helper.
    std::unique_ptr<pb::Message> message = NewMessage(c.message);
    ASSERT_NE(message.get(), nullptr);
    // FromSpacedHex turns the spaced hex back into raw bytes. Parsing must succeed even with
    // unknown fields and unnamed numbers.
    ASSERT_TRUE(message->ParseFromString(FromSpacedHex(c.hex)));
    EXPECT_EQ(message->ShortDebugString(), c.text);
    // Byte-for-byte equality: any dropped unknown field or reordered record would fail here.
    EXPECT_EQ(SpacedHex(message->SerializeAsString()), c.hex);
  }
}

TEST(RobotSchemasTest, AbsentSubmessagesReadAsDefaults) {
  pose::ThreeDPose pose;
  // has_ reports absence, while the getter returns a default instance instead of null.
  EXPECT_FALSE(pose.has_rotation());
  // The default instance has all components zero, so an absent rotation reads as w = 0, not as the
  // identity rotation.
  EXPECT_EQ(pose.rotation().w(), 0);  // not the identity rotation
  EXPECT_EQ(pose.rotation().z(), 0);

  glimrose_base_station_cloud::BaseStationInfoReportRsp rsp;
  EXPECT_FALSE(rsp.has_consumables_reply_state());
  // Reading through an absent submessage gives zeros. Only has_consumables_reply_state() tells
  // that no state was sent.
  EXPECT_EQ(rsp.consumables_reply_state().dust_bag(), 0);

  glimrose_base_station_manager::AllocBaseStationRsp alloc;
  // An absent valid_time reads as a zero time through the getter. Callers must check
  // has_valid_time() to distinguish that from a real zero.
  EXPECT_FALSE(alloc.has_valid_time());
  glimrose_temporary_docking_point::KeepTdpRsp keep;
  EXPECT_FALSE(keep.has_valid_time());

  // Each default below is the enum's zero value. An unset field therefore reads as OLD_VERSION,
  // SUPPLY_ALL, ENUM_NOT_READY, ENUM_IN_POSE or ENUM_INVALID_STATE, the same as one explicitly set
  // to it.
  EXPECT_EQ(glimrose_base_station_manager::BSMBaseStationMeta().station_type(),
            glimrose_base_station_manager::INTEGRATED_BASE_STATION_OLD_VERSION);
  EXPECT_EQ(glimrose_base_station_manager::AllocBaseStationReq().supply_tag(), task_center::SUPPLY_ALL);
  EXPECT_EQ(glimrose_base_station_mqtt::StationCheckRsp().robot_check(), glimrose_base_station_mqtt::ENUM_NOT_READY);
  EXPECT_EQ(glimrose_base_station_mqtt::StationCheckReq().check_type(), glimrose_base_station_mqtt::ENUM_IN_POSE);
  EXPECT_EQ(glimrose_base_station_mqtt::PositionCheckRsp().robot_state(),
            glimrose_base_station_mqtt::ENUM_INVALID_STATE);
  // An unset bool reads false, so a request that never sets already_in_tdp claims the robot is not
  // in the docking point.
  EXPECT_FALSE(glimrose_temporary_docking_point::KeepTdpReq().already_in_tdp());
}

TEST(RobotSchemasTest, TextIdentifiersAreNotByteIdentifiers) {
  // A 16-byte utils.UUID whose bytes are not UTF-8 is no text UUID.
  utils::UUID bytes_id;
  // The length argument is needed because the bytes include 0x00. Without it, construction would
  // stop at the first NUL and keep only two bytes.
  bytes_id.set_uuid(std::string("\xff\xfe\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d", 16));
  // A different UUID type from the common base-station package. Its identifier is checked as UTF-8
  // text when parsed.
  glimrose_base_station_common::UUID text_id;
  {
    // The silencer lasts only for the inner braces, so logging resumes for the rest of the test.
    pb::LogSilencer quiet;  // the runtime logs the rejected text
    // Parsing fails because the leading 0xff byte is never valid UTF-8. The same bytes serialized
    // from utils::UUID are therefore not accepted as this text identifier.
    EXPECT_FALSE(text_id.ParseFromString(bytes_id.SerializeAsString()));
  }

  // The docking-point headers carry whatever bytes they are given.
  glimrose_temporary_docking_point::TdpRequestHeader header;
  // The value starts with the non-UTF-8 byte 0xff, yet setting and re-parsing both succeed for
  // this header's identifiers.
  header.mutable_robot_id()->set_uuid("\xff\x01\x02");
  glimrose_temporary_docking_point::TdpRequestHeader decoded;
  ASSERT_TRUE(decoded.ParseFromString(header.SerializeAsString()));
  EXPECT_EQ(decoded.robot_id().uuid(), "\xff\x01\x02");
  // msg_id was never created, so it stays absent after the round trip. The parse does not invent
  // it.
  EXPECT_FALSE(decoded.has_msg_id());
}

// Messages without fields: nothing on the wire, and zero bytes decode to them.
TEST(RobotSchemasTest, FieldlessMessagesAreEmptyOnTheWire) {
  // Messages declared without fields. NewMessage must resolve each name, and each one must
  // serialize to nothing.
  const char* names[] = {
      "data_center.RobotInfoReq",
      "monitor.RestartNodeRsp",
      "embedded_ota.OtaStateRequest",
      "lift_system.GetLiftStatusReq",
      "map_transmission.CreateDownloadTaskResp",
      "map_transmission.CreateTrackDownloadTaskResp",
  };
  for (const char* name : names) {
    SCOPED_TRACE(name);
    std::unique_ptr<pb::Message> message = NewMessage(name);
    ASSERT_TRUE(message != nullptr);
    // Confirms through the descriptor that the message really has no fields, so its empty encoding
    // is not merely a matter of defaults.
    EXPECT_EQ(message->GetDescriptor()->field_count(), 0);
    EXPECT_EQ(message->SerializeAsString(), "");
    // Zero bytes are a complete, valid message for any of these types.
    EXPECT_TRUE(message->ParseFromString(""));
  }
}

// Repeated numbers arrive packed or one by one; both decode to the same list,
// which is written back packed.
struct UnpackedCase {
  std::string message;  // full name
  std::string hex;      // as received
  std::string text;     // one-line text form of the decoded message
  std::string packed;   // as written back
};

TEST(RobotSchemasTest, UnpackedRepeatedNumbersDecodeInOrder) {
  // Tag 0x38 is field 7 with varint wire type. The parser accepts one record per value as well as
  // a packed run, appending in arrival order. In the second case the packed run 3a 02 01 06 is
  // followed by 38 20, and all three values are written back as one packed run of length 03.
  const UnpackedCase cases[] = {
      {"wc_clean_task.WcCleanSubTaskDesc", "38 01 38 06 38 20",
       "work_list: OPEN_TOILET_LID work_list: CLEAN_TOILET_RIM work_list: OBSERVE_TOILET_STATUS", "3a 03 01 06 20"},
      // A packed run followed by a single value.
      {"wc_clean_task.WcCleanSubTaskDesc", "3a 02 01 06 38 20",
       "work_list: OPEN_TOILET_LID work_list: CLEAN_TOILET_RIM work_list: OBSERVE_TOILET_STATUS", "3a 03 01 06 20"},
      {"diag_srv.DiagSrvResp", "08 01 08 ac 02", "root_cause_list: 1 root_cause_list: 300", "0a 03 01 ac 02"},
  };
  // Each case checks both the decoded list and the packed bytes written back, so a change to
  // either the parse or the write fails here.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message + " " + c.hex);
    std::unique_ptr<pb::Message> message = NewMessage(c.message);
    ASSERT_TRUE(message != nullptr);
    ASSERT_TRUE(message->ParseFromString(FromSpacedHex(c.hex)));
    EXPECT_EQ(message->ShortDebugString(), c.text);
    EXPECT_EQ(SpacedHex(message->SerializeAsString()), c.packed);
  }
}

// Unset enumeration fields read as their zero value, which is a real state
// in several chassis and lift enumerations.
TEST(RobotSchemasTest, UnsetChassisAndLiftFieldsReadAsZeroValues) {
  // A default instance with nothing set. Every field therefore reads its default through
  // reflection.
  const bottom_internal::InplaceDetectData inplace;
  // Reflection walks all fields without naming them, so a field added to InplaceDetectData is
  // checked automatically.
  const pb::Reflection* reflection = inplace.GetReflection();
  for (int i = 0; i < inplace.GetDescriptor()->field_count(); ++i) {
    const pb::FieldDescriptor* field = inplace.GetDescriptor()->field(i);
    SCOPED_TRACE(field->name());
    // Every field must be a singular enum, since GetEnum on a field of another type is a
    // reflection error. Each field's zero value, Inplace_Detect_Exist, means an unset slot reads
    // as "exists".
    EXPECT_EQ(reflection->GetEnum(inplace, field)->name(), "Inplace_Detect_Exist");
  }
  // Value 0 of DeviceValEnum is DevVal_Pos_High, so an unset motor status reads as a definite
  // position.
  EXPECT_EQ(motor_data::MotorParameter().motor_status(), bottom_internal::DevVal_Pos_High);
  EXPECT_EQ(bottom_internal::BaseDeviceStatus().status(), bottom_internal::DevStatus_Ok);
  EXPECT_EQ(lift_system::GetLiftStatusResp().status_code(), lift_system::SUCCESS);
  EXPECT_EQ(lift_system::GetLiftSystemIdResp().id(), lift_system::NONE);
  // OTA_SUC is value 0, so an empty or missing reply reads as success.
  EXPECT_EQ(embedded_ota::OtaStartReply().result(), embedded_ota::OTA_SUC);

  data_center::BsPose bs_pose;
  // Tag 0x22 is field 4, length-delimited, carrying the one-character string "7" (0x37).
  ASSERT_TRUE(bs_pose.ParseFromString(FromSpacedHex("22 01 37")));
  EXPECT_EQ(bs_pose.map_id_str(), "7");
  // The string and numeric map identifiers are separate fields. Setting map_id_str leaves map_id
  // at 0, with no conversion between the two.
  EXPECT_EQ(bs_pose.map_id(), 0);

  // Points that were not sent stay absent, not a pose at the origin.
  wc_clean_task::CleanZone zone;
  // The same bytes that the CleanZone encoding case produced. Decoding restores only the point
  // that was written.
  ASSERT_TRUE(zone.ParseFromString(FromSpacedHex("12 09 09 00 00 00 00 00 00 f0 3f")));
  EXPECT_TRUE(zone.has_urinal_point());
  EXPECT_FALSE(zone.has_compartment_point());
  EXPECT_FALSE(zone.has_zone_clean_start_point());
  // An unsent repeated field decodes as an empty list, never as a list holding one default point.
  EXPECT_EQ(zone.zone_border_size(), 0);
}

// The entrance-guard reply numbers its poses 3 to 5, the switch poses 1 to 4:
// the same bytes mean different poses.
TEST(RobotSchemasTest, GuardPosesAreNotSwitchPosesOnTheWire) {
  lift_system::GetEntranceGuardInfoResp guard;
  // Only the guard's origin begin pose is set, so the bytes hold a single pose under that field's
  // number.
  guard.mutable_origin_map_begin_pose()->set_x(1);
  lift_system::MapSwitchPoses poses;
  // Parsing succeeds because the wire has no names. The pose lands in whichever MapSwitchPoses
  // field shares the number.
  ASSERT_TRUE(poses.ParseFromString(guard.SerializeAsString()));
  EXPECT_FALSE(poses.has_origin_map_begin_pose());
  // The guard's origin pose arrives as the switch message's target pose. Decoding guard bytes as
  // switch poses would put x = 1 on the wrong pose.
  EXPECT_EQ(poses.target_map_begin_pose().x(), 1);
}

TEST(RobotSchemasTest, MapUploadJsonKeepsCreatedAt) {
  map_transmission::MapUploadInfo info;
  info.set_trans_type(map_transmission::WORK_TRACK);
  // The accessor is lower-cased to createdat, while the declared name CreatedAt remains the JSON
  // key.
  info.mutable_createdat()->set_seconds(1);
  std::string json;
  ASSERT_TRUE(pb::util::MessageToJsonString(info, &json).ok());
  // trans_type becomes "transType" and prints its enum name. The timestamp renders as RFC 3339
  // text, so 1 second after the epoch is "1970-01-01T00:00:01Z". Fields left at default are
  // omitted.
  EXPECT_EQ(json, R"({"transType":"WORK_TRACK","CreatedAt":"1970-01-01T00:00:01Z"})");

  map_transmission::MapUploadInfo parsed;
  // The JSON parser accepts the capitalised key CreatedAt and the enum name, reading both back.
  ASSERT_TRUE(pb::util::JsonStringToMessage(json, &parsed).ok());
  // Equal bytes show that the JSON round trip lost nothing, including the timestamp's one second.
  EXPECT_EQ(parsed.SerializeAsString(), info.SerializeAsString());
}

}  // namespace
}  // namespace brovin::schemas
