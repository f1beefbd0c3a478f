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
#include "robot/execute_engine.pb.h"
#include "robot/inner_task_center.pb.h"
#include "robot/pose.pb.h"
#include "robot/robot_common.pb.h"
#include "robot/task_center.pb.h"
#include "robot/temporary_docking_point.pb.h"
#include "schemas/schema_info.h"
#include "tests/schema_checks.h"
#include "utils/service_version.pb.h"
#include "utils/uuid.pb.h"

namespace brovin::schemas {
namespace {

namespace pb = google::protobuf;

using EnumValueList = std::vector<std::pair<std::string, int>>;

const pb::DescriptorPool& Pool() { return *pb::DescriptorPool::generated_pool(); }

const pb::EnumDescriptor* FindEnum(const std::string& full_name) { return Pool().FindEnumTypeByName(full_name); }

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

int Nibble(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

// "0a 02 ..." back to bytes.
std::string Unhex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 3) out += static_cast<char>(Nibble(hex[i]) * 16 + Nibble(hex[i + 1]));
  return out;
}

// A fresh message of the generated type named `full_name`.
std::unique_ptr<pb::Message> NewMessage(const std::string& full_name) {
  const pb::Descriptor* type = Pool().FindMessageTypeByName(full_name);
  if (type == nullptr) return nullptr;
  return std::unique_ptr<pb::Message>(pb::MessageFactory::generated_factory()->GetPrototype(type)->New());
}

// ---------------------------------------------------------------------------
// Files: path, package, imports in order, messages (nested included), enums,
// services.

TEST(RobotSchemasTest, FilesHaveTheirCounts) {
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
  };
  for (const auto& file : files) test::ExpectSchemaFile(file);
}

// Every file of the robot unit, in file-name order, with the unit's totals.
TEST(RobotSchemasTest, RobotUnitIsComplete) {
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
  int messages = 0, enums = 0, values = 0, services = 0, methods = 0;
  for (const char* name : kFiles) {
    const std::string path = std::string("robot/") + name + ".proto";
    const pb::FileDescriptor* file = test::FindSchemaFile(path);
    ASSERT_NE(file, nullptr) << path;
    for (int i = 0; i < file->message_type_count(); ++i) {
      messages += test::CountMessages(*file->message_type(i));
      EXPECT_EQ(file->message_type(i)->enum_type_count(), 0) << "no robot enumeration is nested";
    }
    enums += file->enum_type_count();
    for (int i = 0; i < file->enum_type_count(); ++i) values += file->enum_type(i)->value_count();
    services += file->service_count();
    for (int i = 0; i < file->service_count(); ++i) methods += file->service(i)->method_count();
  }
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
  std::string full_name;
  EnumValueList values;  // in declaration order
};

// Each block: the first number, then names numbered consecutively from it.
EnumValueList Numbered(std::initializer_list<std::pair<int, std::vector<std::string>>> blocks) {
  EnumValueList out;
  for (const auto& [first, names] : blocks) {
    int number = first;
    for (const auto& name : names) out.emplace_back(name, number++);
  }
  return out;
}

std::vector<EnumCase> EnumCases() {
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
  };
}

TEST(RobotSchemasTest, EnumsHaveTheirValues) {
  for (const EnumCase& c : EnumCases()) {
    SCOPED_TRACE(c.full_name);
    EXPECT_EQ(test::EnumValues(c.full_name), c.values);
  }
}

// The text of a number: its value name, or the number itself when no value
// has it. Unnamed numbers between and beyond the blocks stay numbers.
struct EnumTextCase {
  std::string full_name;
  int number;
  std::string text;
};

TEST(RobotSchemasTest, EnumNumbersWithoutNameReadAsNumbers) {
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.full_name + " " + std::to_string(c.number));
    const pb::EnumDescriptor* type = FindEnum(c.full_name);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(EnumText(*type, c.number), c.text);
  }
}

// Lookup by value name is exact, character for character.
struct EnumNameCase {
  std::string full_name;
  std::string name;
  int number;  // -1: no such name
};

TEST(RobotSchemasTest, EnumNamesAreFoundExactly) {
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.full_name + " " + c.name);
    const pb::EnumDescriptor* type = FindEnum(c.full_name);
    ASSERT_NE(type, nullptr);
    const pb::EnumValueDescriptor* value = type->FindValueByName(c.name);
    EXPECT_EQ(value == nullptr ? -1 : value->number(), c.number);
  }
  // The generated parser agrees with the descriptor.
  glimrose_base_station_manager::StationType station{};
  ASSERT_TRUE(glimrose_base_station_manager::StationType_Parse("INTEGRATED_BASE_STATION_UNKNOWN", &station));
  EXPECT_EQ(station, 65535);
  EXPECT_FALSE(glimrose_base_station_manager::StationType_Parse("integrated_base_station_unknown", &station));
}

// ---------------------------------------------------------------------------
// Services: methods with request and reply, streaming kinds, whether each
// method carries an (empty) options record, and the service version.

struct MethodCase {
  std::string name;
  std::string input;   // full name
  std::string output;  // full name
  bool client_streaming = false;
  bool server_streaming = false;
  bool options_record = false;  // declared with an option body, even an empty one
};

struct ServiceCase {
  std::string full_name;
  std::string version;  // the service_version option; empty when none
  std::vector<MethodCase> methods;
};

TEST(RobotSchemasTest, ServicesHaveTheirMethods) {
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.full_name);
    const pb::ServiceDescriptor* service = Pool().FindServiceByName(c.full_name);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->options().GetExtension(utils::service_version), c.version);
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
      pb::MethodDescriptorProto proto;
      method->CopyTo(&proto);
      EXPECT_EQ(proto.has_options(), want.options_record);
      EXPECT_EQ(proto.options().ByteSizeLong(), 0u) << "no option is set";
    }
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

// Index paths of nested messages inside their file.
TEST(RobotSchemasTest, NestedMessagesHaveTheirIndexPaths) {
  using ::testing::ElementsAre;
  using Cloud = glimrose_base_station_cloud::BaseStationInfoReportState;
  EXPECT_THAT(IndexPath(*Cloud::descriptor()), ElementsAre(0));
  EXPECT_THAT(IndexPath(*Cloud::WorkState::descriptor()), ElementsAre(0, 1));
  EXPECT_THAT(IndexPath(*Cloud::WorkState::AbnormalTask::descriptor()), ElementsAre(0, 1, 0));
  EXPECT_THAT(IndexPath(*glimrose_base_station_cloud::BaseStationInfoReportAbnormal::AbnormalSensor::descriptor()),
              ElementsAre(2, 0));
  EXPECT_THAT(IndexPath(*robot_common::RobotEventSource_descriptor()), ElementsAre(4));
}

// ---------------------------------------------------------------------------
// JSON names of fields spelt in mixed case: underscores dropped, the next
// letter upper-cased, the first letter kept.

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
      {"task_center.ActionZone", "map_id_str", "mapIdStr"},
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

TEST(RobotSchemasTest, PoseTextAndJsonKeepUpperCasePositions) {
  pose::Pose p;
  p.set_x(1.5);
  p.set_y(-2);
  p.set_yaw(0.25);
  EXPECT_EQ(p.ShortDebugString(), "X: 1.5 Y: -2 yaw: 0.25");
  std::string json;
  ASSERT_TRUE(pb::util::MessageToJsonString(p, &json).ok());
  EXPECT_EQ(json, R"({"X":1.5,"Y":-2,"yaw":0.25})");

  // Same numbers and wire types as InnerPoint, different names.
  task_center::InnerPoint inner;
  ASSERT_TRUE(inner.ParseFromString(p.SerializeAsString()));
  EXPECT_EQ(inner.ShortDebugString(), "x: 1.5 y: -2 yaw: 0.25");
  EXPECT_EQ(inner.SerializeAsString(), p.SerializeAsString());
}

// ---------------------------------------------------------------------------
// Wire encodings.

struct EncodingCase {
  std::string name;
  std::function<std::string()> encode;
  std::string hex;  // bytes as "0a 02 ..."; empty for zero bytes
};

std::vector<EncodingCase> EncodingCases() {
  return {
      {"zero pose is empty", [] { return pose::Pose().SerializeAsString(); }, ""},
      {"explicitly zero pose is empty",
       [] {
         pose::Pose p;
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
         meta.set_station_type(glimrose_base_station_manager::INTEGRATED_BASE_STATION_UNKNOWN);
         return meta.SerializeAsString();
       },
       "18 ff ff 03"},
      {"StationType 0 is not written",
       [] {
         glimrose_base_station_manager::BSMBaseStationMeta meta;
         meta.set_station_type(glimrose_base_station_manager::INTEGRATED_BASE_STATION_OLD_VERSION);
         return meta.SerializeAsString();
       },
       ""},
      {"repeated doubles are packed",
       [] {
         task_center::PoseRequest request;
         request.add_dims(1);
         request.add_dims(-1);
         return request.SerializeAsString();
       },
       "12 10 00 00 00 00 00 00 f0 3f 00 00 00 00 00 00 f0 bf"},
      {"successful response header carries only its ids",
       [] {
         glimrose_base_station_common::ResponseHeader header;
         header.mutable_msg_id()->set_uuid("m");
         header.set_err_code(glimrose_base_station_common::ENUM_SUCCESS);
         header.set_err_msg("");
         return header.SerializeAsString();
       },
       "0a 03 0a 01 6d"},
      {"docking response header without error text carries only its ids",
       [] {
         glimrose_temporary_docking_point::TdpResponseHeader header;
         header.mutable_msg_id()->set_uuid(std::string(2, '\x01'));
         header.mutable_robot_id();
         return header.SerializeAsString();
       },
       "0a 04 0a 02 01 01 12 00"},
      {"header-only answer without header is empty",
       [] { return glimrose_base_station_mqtt::PrepareDisinfectantRsp().SerializeAsString(); }, ""},
      {"header-only answer with empty header",
       [] {
         glimrose_base_station_mqtt::SupplyWaterRsp rsp;
         rsp.mutable_rsp_header();
         return rsp.SerializeAsString();
       },
       "0a 00"},
      {"header-only request with empty header",
       [] {
         glimrose_base_station_mqtt::PositionCheckReq req;
         req.mutable_req_header();
         return req.SerializeAsString();
       },
       "0a 00"},
  };
}

TEST(RobotSchemasTest, MessagesEncodeToTheirBytes) {
  for (const EncodingCase& c : EncodingCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Hex(c.encode()), c.hex);
  }
}

// Bytes that decode into a message and re-encode unchanged: numbers without a
// name, fields the schema does not know, counts that disagree with lists.
struct RoundTripCase {
  std::string message;  // full name
  std::string hex;
  std::string text;  // one-line text form of the decoded message
};

TEST(RobotSchemasTest, DecodedMessagesReencodeUnchanged) {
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message + " " + c.hex);
    std::unique_ptr<pb::Message> message = NewMessage(c.message);
    ASSERT_NE(message.get(), nullptr);
    ASSERT_TRUE(message->ParseFromString(Unhex(c.hex)));
    EXPECT_EQ(message->ShortDebugString(), c.text);
    EXPECT_EQ(Hex(message->SerializeAsString()), c.hex);
  }
}

TEST(RobotSchemasTest, AbsentSubmessagesReadAsDefaults) {
  pose::ThreeDPose pose;
  EXPECT_FALSE(pose.has_rotation());
  EXPECT_EQ(pose.rotation().w(), 0);  // not the identity rotation
  EXPECT_EQ(pose.rotation().z(), 0);

  glimrose_base_station_cloud::BaseStationInfoReportRsp rsp;
  EXPECT_FALSE(rsp.has_consumables_reply_state());
  EXPECT_EQ(rsp.consumables_reply_state().dust_bag(), 0);

  glimrose_base_station_manager::AllocBaseStationRsp alloc;
  EXPECT_FALSE(alloc.has_valid_time());
  glimrose_temporary_docking_point::KeepTdpRsp keep;
  EXPECT_FALSE(keep.has_valid_time());

  EXPECT_EQ(glimrose_base_station_manager::BSMBaseStationMeta().station_type(),
            glimrose_base_station_manager::INTEGRATED_BASE_STATION_OLD_VERSION);
  EXPECT_EQ(glimrose_base_station_manager::AllocBaseStationReq().supply_tag(), task_center::SUPPLY_ALL);
  EXPECT_EQ(glimrose_base_station_mqtt::StationCheckRsp().robot_check(), glimrose_base_station_mqtt::ENUM_NOT_READY);
  EXPECT_EQ(glimrose_base_station_mqtt::StationCheckReq().check_type(), glimrose_base_station_mqtt::ENUM_IN_POSE);
  EXPECT_EQ(glimrose_base_station_mqtt::PositionCheckRsp().robot_state(),
            glimrose_base_station_mqtt::ENUM_INVALID_STATE);
  EXPECT_FALSE(glimrose_temporary_docking_point::KeepTdpReq().already_in_tdp());
}

TEST(RobotSchemasTest, TextIdentifiersAreNotByteIdentifiers) {
  // A 16-byte utils.UUID whose bytes are not UTF-8 is no text UUID.
  utils::UUID bytes_id;
  bytes_id.set_uuid(std::string("\xff\xfe\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d", 16));
  glimrose_base_station_common::UUID text_id;
  {
    pb::LogSilencer quiet;  // the runtime logs the rejected text
    EXPECT_FALSE(text_id.ParseFromString(bytes_id.SerializeAsString()));
  }

  // The docking-point headers carry whatever bytes they are given.
  glimrose_temporary_docking_point::TdpRequestHeader header;
  header.mutable_robot_id()->set_uuid("\xff\x01\x02");
  glimrose_temporary_docking_point::TdpRequestHeader decoded;
  ASSERT_TRUE(decoded.ParseFromString(header.SerializeAsString()));
  EXPECT_EQ(decoded.robot_id().uuid(), "\xff\x01\x02");
  EXPECT_FALSE(decoded.has_msg_id());
}

}  // namespace
}  // namespace brovin::schemas
