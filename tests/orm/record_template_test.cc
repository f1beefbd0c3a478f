// The record template checked over every record schema file in the generated
// pool: per file its sizes, records and service; per record its messages,
// operations, routes, table and columns; and the totals over all 26 files.
// Every record file is in the build: its row header is included directly, and
// a file missing from the generated pool fails, named.
#include <algorithm>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include "cloud/operate_alert.orm.pb.h"
#include "cloud/operate_arm_control.orm.pb.h"
#include "cloud/operate_board_info.orm.pb.h"
#include "cloud/operate_calibration_data.orm.pb.h"
#include "cloud/operate_compartment.orm.pb.h"
#include "cloud/operate_config_file.orm.pb.h"
#include "cloud/operate_consumable.orm.pb.h"
#include "cloud/operate_daily_report.orm.pb.h"
#include "cloud/operate_diagnostic.orm.pb.h"
#include "cloud/operate_edit_layout.orm.pb.h"
#include "cloud/operate_iot_device.orm.pb.h"
#include "cloud/operate_iot_vendor.orm.pb.h"
#include "cloud/operate_live_token.orm.pb.h"
#include "cloud/operate_map.orm.pb.h"
#include "cloud/operate_poi.orm.pb.h"
#include "cloud/operate_robot_location.orm.pb.h"
#include "cloud/operate_seg.orm.pb.h"
#include "cloud/operate_session.orm.pb.h"
#include "cloud/operate_sub_task.orm.pb.h"
#include "cloud/operate_task.orm.pb.h"
#include "cloud/operate_task_report.orm.pb.h"
#include "cloud/operate_task_schedule.orm.pb.h"
#include "cloud/operate_updown_sync_task.orm.pb.h"
#include "cloud/operate_water_data.orm.pb.h"
#include "cloud/operate_work_order.orm.pb.h"
#include "cloud/operate_zone.orm.pb.h"
#include "google/api/annotations.pb.h"
#include "orm/options.pb.h"
#include "orm/record.h"
#include "tests/schema_checks.h"

namespace brovin::orm {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;
using google::protobuf::MethodDescriptor;

// Checks generated record schemas against two hand-kept tables, one row per schema file and one
// per record. The first test looks up each file in the generated pool and counts messages, enums,
// operations, GETs, key kinds and column types through CountFileMessages and CountService. It
// compares each file's counts with its table row and the sums over all files with fixed totals.
// The second test checks each record's request and response messages, its service methods and HTTP
// routes, and the row type stored in a shared registry. RegisterRows fills that registry, so
// EveryRecord calls it before any lookup.
struct FileSizes {
  const char* path;
  int messages;
  int enums;
  int operations;
  int gets;
};

struct RecordRow {
  const char* message;  // full name
  // Forms the request, response and method names, as in "Create" + entity + "Req". It can differ
  // from the message name: OperateConfigFile uses the entity Config, so its messages are
  // CreateConfigReq and so on.
  const char* entity;
  // Route segment joined as "/api/v1/gorm/" + prefix + "/" + operation word, for example
  // "/api/v1/gorm/seg_poi/list" for SegPoiRelation.
  const char* prefix;
  // Expected table name, compared with the TableName() of the registered row type.
  const char* table;
  // Full name of the read method, which differs across records (ReadAlert against ReadTaskById).
  // "Req" and "Resp" are appended to get its message names.
  const char* read;
  // Schema file path. Records that share a path must be listed in the order the file declares
  // them, because the per-file record list is compared in order.
  const char* file;
  // Expected column names. The test sorts both sides before comparing, so only the set of names is
  // checked, not their order.
  std::vector<std::string_view> columns;
};

// Every record schema file: messages (nested and map entries counted),
// enumerations, operations (= routes), GET operations.
const FileSizes kFiles[] = {
    {"cloud/operate_alert.proto", 22, 2, 10, 2},
    {"cloud/operate_arm_control.proto", 11, 0, 5, 1},
    {"cloud/operate_board_info.proto", 22, 0, 10, 2},
    {"cloud/operate_calibration_data.proto", 22, 1, 10, 2},
    {"cloud/operate_compartment.proto", 22, 2, 10, 2},
    {"cloud/operate_config_file.proto", 52, 0, 22, 6},
    {"cloud/operate_consumable.proto", 22, 3, 10, 2},
    {"cloud/operate_daily_report.proto", 24, 0, 10, 2},
    {"cloud/operate_diagnostic.proto", 23, 4, 10, 2},
    {"cloud/operate_edit_layout.proto", 11, 3, 5, 1},
    {"cloud/operate_iot_device.proto", 11, 1, 5, 1},
    {"cloud/operate_iot_vendor.proto", 11, 0, 5, 1},
    {"cloud/operate_live_token.proto", 11, 1, 5, 1},
    {"cloud/operate_map.proto", 22, 0, 10, 2},
    {"cloud/operate_poi.proto", 11, 2, 5, 1},
    {"cloud/operate_robot_location.proto", 11, 0, 5, 1},
    {"cloud/operate_seg.proto", 22, 1, 10, 2},
    {"cloud/operate_session.proto", 11, 0, 5, 1},
    {"cloud/operate_sub_task.proto", 12, 0, 5, 1},
    {"cloud/operate_task.proto", 22, 1, 10, 2},
    {"cloud/operate_task_report.proto", 31, 2, 14, 3},
    {"cloud/operate_task_schedule.proto", 11, 2, 5, 1},
    {"cloud/operate_updown_sync_task.proto", 11, 3, 5, 1},
    {"cloud/operate_water_data.proto", 11, 1, 5, 1},
    {"cloud/operate_work_order.proto", 11, 2, 5, 1},
    {"cloud/operate_zone.proto", 43, 0, 19, 4},
};

// Every record: message, entity, route prefix, table, read operation, file,
// and its column names in field order.
const RecordRow kRecords[] = {
    {"manage_task_map.Alert", "Alert", "alert",
     "alerts", "ReadAlert", "cloud/operate_alert.proto",
     {"id", "alert_time", "err_code", "original_message", "alert_message", "alert_level", "device_name",
      "device_id", "service_name", "log_id", "exception_level"}},
    {"manage_task_map.DeviceAlertTime", "DeviceAlertTime", "device_alert_time",
     "device_alert_times", "ReadDeviceAlertTime", "cloud/operate_alert.proto",
     {"id", "last_alert_time", "device_name"}},
    {"manage_task_map.ControlToken", "ControlToken", "control_token",
     "control_tokens", "ReadControlToken", "cloud/operate_arm_control.proto",
     {"id", "device_id", "token", "expired_at"}},
    {"manage_task_map.LiveToken", "LiveToken", "live_token",
     "live_tokens", "ReadLiveToken", "cloud/operate_live_token.proto",
     {"id", "device_id", "rtmp_key", "web_key", "expired_at", "status", "fail_reason", "last_check"}},
    {"manage_task_map.SessionInfo", "SessionInfo", "session_info",
     "session_infos", "ReadSessionInfoById", "cloud/operate_session.proto",
     {"id", "created_at", "close_at", "client_id", "server_id", "session_type", "token", "active_user_id",
      "close_user_id", "session_state"}},
    {"manage_task_map.OperateConfigFile", "Config", "operate_config",
     "operate_config_files", "ReadConfigById", "cloud/operate_config_file.proto",
     {"id", "file_name", "created_at", "modify_time", "description", "file_content", "version", "service_name",
      "real_config_name", "next_version", "customer_id"}},
    {"manage_task_map.ConfigGroup", "ConfigGroup", "config_group",
     "config_groups", "ReadConfigGroupById", "cloud/operate_config_file.proto",
     {"id", "group_name", "created_at", "modify_time", "customer_id"}},
    {"manage_task_map.GroupConfigRelation", "GroupConfigRelation", "group_config_relation",
     "group_config_relations", "ReadGroupConfigRelationById", "cloud/operate_config_file.proto",
     {"config_id", "group_id", "deleted_at", "id"}},
    {"manage_task_map.RobotGroupRelation", "RobotGroupRelation", "robot_group_relation",
     "robot_group_relations", "ReadRobotGroupRelationById", "cloud/operate_config_file.proto",
     {"robot_id", "group_id", "deleted_at", "id"}},
    {"manage_task_map.DirtyDetectData", "DirtyDetectData", "dirty_detect_data",
     "dirty_detect_data", "ReadDirtyDetectDataById", "cloud/operate_water_data.proto",
     {"id", "created_at", "type", "s3_key", "s3_bucket", "task_id", "robot_id", "robot_name", "content_length"}},
    {"manage_task_map.DiagEventInfo", "DiagEventInfo", "diag_event_info",
     "diag_event_infos", "ReadDiagEventInfo", "cloud/operate_diagnostic.proto",
     {"id", "event_id", "level", "model", "occur_time", "event_desc", "status", "failure_type", "device_id",
      "device_name", "recover_time", "create_time", "event_influence", "customer_id"}},
    {"manage_task_map.LastDiagEventTime", "LastDiagEventTime", "last_diag_event_time",
     "last_diag_event_times", "ReadLastDiagEventTime", "cloud/operate_diagnostic.proto",
     {"id", "last_diag_event_time", "device_id", "type"}},
    {"manage_task_map.BoardInfo", "BoardInfo", "board_info",
     "board_infos", "ReadBoardInfoById", "cloud/operate_board_info.proto",
     {"id", "created_at", "modify_time", "deleted_at", "board_type"}},
    {"manage_task_map.DeviceBoardAssociation", "DeviceBoardAssociation", "device_board_association",
     "device_board_associations", "ReadDeviceBoardAssociationById", "cloud/operate_board_info.proto",
     {"id", "created_at", "deleted_at", "device_id", "board_id"}},
    {"manage_task_map.IotDevice", "IotDevice", "iot_device",
     "iot_devices", "ReadIotDevice", "cloud/operate_iot_device.proto",
     {"id", "vendor_conf", "type", "next_version", "customer_id", "created_at", "iot_vendor_id", "device_conf",
      "name"}},
    {"manage_task_map.IotVendor", "IotVendor", "iot_vendor",
     "iot_vendors", "ReadIotVendor", "cloud/operate_iot_vendor.proto",
     {"id", "name", "vendor_conf", "created_at", "type"}},
    {"manage_task_map.RobotCalibrationInfo", "RobotCalibrationInfo", "robot_calibration_info",
     "robot_calibration_infos", "ReadRobotCalibrationInfoById", "cloud/operate_calibration_data.proto",
     {"id", "robot_id", "created_at", "modify_time", "board", "next_version", "files"}},
    {"manage_task_map.OperateCalibrationFile", "CalibrationFile", "calibration_file",
     "operate_calibration_files", "ReadCalibrationFileById", "cloud/operate_calibration_data.proto",
     {"id", "file_content", "path"}},
    {"manage_task_map.CompartmentData", "CompartmentData", "compartment_data",
     "compartment_data", "ReadCompartmentDataById", "cloud/operate_compartment.proto",
     {"id", "pipeline_status", "map_source_file_addr", "map_source_file_md5", "map_collection_over_time",
      "track_id", "segment_result_addr", "created_at", "soft_delete", "ensure_delete", "compartment_pkg_key",
      "compartment_pkg_md5", "pipeline_status_update_at"}},
    {"manage_task_map.TrackData", "TrackData", "track_data",
     "track_data", "ReadTrackDataById", "cloud/operate_compartment.proto",
     {"id", "track_file_addr", "track_file_md5", "next_version", "created_at"}},
    {"manage_task_map.ConsumableType", "ConsumableType", "consumable_type",
     "consumable_types", "ReadConsumableTypeById", "cloud/operate_consumable.proto",
     {"id", "device_type", "consumable_type", "life", "use_count"}},
    {"manage_task_map.DeviceConsumable", "DeviceConsumable", "device_consumable",
     "device_consumables", "ReadDeviceConsumableById", "cloud/operate_consumable.proto",
     {"id", "device_id", "consumable_type_id", "state", "last_replace_time", "last_update_time", "elapsed_time",
      "elapsed_count"}},
    {"manage_task_map.RobotLocation", "RobotLocation", "robot_location",
     "robot_locations", "ReadRobotLocationById", "cloud/operate_robot_location.proto",
     {"id", "position", "dir", "cur_zone", "created_at", "updated_at", "cur_task", "cur_sub_task", "task_progress",
      "location_score"}},
    {"manage_task_map.MapData", "Map", "map",
     "map_data", "ReadMapById", "cloud/operate_map.proto",
     {"id", "name", "created_at", "next_version", "customer_id"}},
    {"manage_task_map.MapZoneRelation", "MapZoneRelation", "map_zone_relation",
     "map_zone_relations", "ReadMapZoneRelationById", "cloud/operate_map.proto",
     {"map_id", "zone_id", "deleted_at", "id"}},
    {"manage_task_map.ZoneInfo", "ZoneInfo", "zone_info",
     "zone_infos", "ReadZoneInfoById", "cloud/operate_zone.proto",
     {"id", "name", "building", "original_addr", "pb_stream_addr", "inuse_addr", "thumbnail", "import_pkg",
      "resolution", "origin", "occupied_thresh", "free_thresh", "rotation", "floor", "created_at", "customer_id",
      "deleted_at", "map_yaml_addr", "pcd_file_addr"}},
    {"manage_task_map.ZoneData", "ZoneData", "zone_data",
     "zone_data", "ReadZoneDataById", "cloud/operate_zone.proto",
     {"id", "poi_ids", "seg_ids", "edit_layout_ids", "created_at", "next_version", "zone_native_id", "customer_id",
      "seg_sets", "compartment_map_ids", "compartment_controller_id"}},
    {"manage_task_map.CompartmentDataController", "CompartmentDataController", "compartment_data_controller",
     "compartment_data_controllers", "ReadCompartmentDataControllerById", "cloud/operate_zone.proto",
     {"id", "compartment_map_ids"}},
    {"manage_task_map.ZoneVerification", "ZoneVerification", "zone_verification",
     "zone_verifications", "ReadZoneVerificationById", "cloud/operate_zone.proto",
     {"id", "source_hostname", "source_device_id", "source_zone_file_path", "map_pbstream_md5", "usemap_pgm_md5",
      "zone_data_id", "pcd_file_md5"}},
    {"manage_task_map.Seg", "Seg", "seg",
     "segs", "ReadSeg", "cloud/operate_seg.proto",
     {"id", "rectangle", "name", "disinfectant_mg_l", "haic_level", "created_at", "deleted_at", "seg_type",
      "compartment_map_id", "history_compartment_map_id"}},
    {"manage_task_map.SegPoiRelation", "SegPoiRelation", "seg_poi",
     "seg_poi_relations", "ReadSegPoiRelation", "cloud/operate_seg.proto",
     {"seg_id", "poi_id", "deleted_at", "id"}},
    {"manage_task_map.PointOfInterest", "Poi", "poi",
     "point_of_interests", "ReadPoi", "cloud/operate_poi.proto",
     {"id", "type", "name", "start_point", "end_point", "rectangle", "created_at", "deleted_at", "desc_type",
      "bs_id", "lift_id", "wait_lift_point", "take_lift_point", "relation_id"}},
    {"manage_task_map.EditLayouts", "EditLayout", "edit_layout",
     "edit_layouts", "ReadEditLayout", "cloud/operate_edit_layout.proto",
     {"id", "order", "type", "desc_type", "start_point", "end_point", "rectangle", "radius", "points",
      "created_at", "deleted_at", "name", "relation_id", "relation_type"}},
    {"manage_task_map.Task", "Task", "task",
     "tasks", "ReadTaskById", "cloud/operate_task.proto",
     {"id", "name", "type", "map_id", "created_at", "next_version", "customer_id", "wc_clean_task_type",
      "observation_point"}},
    {"manage_task_map.SubTaskRelation", "SubTaskRelation", "sub_task_relation",
     "sub_task_relations", "ReadSubTaskRelationById", "cloud/operate_task.proto",
     {"task_id", "sub_task_id", "order", "deleted_at", "id"}},
    {"manage_task_map.SubTask", "SubTask", "sub_task",
     "sub_tasks", "ReadSubTaskById", "cloud/operate_sub_task.proto",
     {"id", "type", "desc", "zone_id", "created_at", "next_version", "seg_id", "seg_set_id",
      "wc_clean_sub_task_type", "stay_seconds", "compartment_id", "toilet_work_list"}},
    {"manage_task_map.TaskSchedule", "TaskSchedule", "task_schedule",
     "task_schedules", "ReadTaskScheduleById", "cloud/operate_task_schedule.proto",
     {"id", "task_id", "robot_id", "name", "cron_time", "cron_interval", "schedule_type", "created_at",
      "next_version", "is_disabled", "customer_id", "run_dura", "run_type", "cycle_times"}},
    {"manage_task_map.TaskReport", "TaskReport", "task_report",
     "task_reports", "ReadTaskReportById", "cloud/operate_task_report.proto",
     {"id", "created_at", "deleted_at", "customer_id", "task_schedule_id", "start_time", "finish_time", "status",
      "type", "fail_message", "device_id", "execution_time"}},
    {"manage_task_map.SubTaskReport", "SubTaskReport", "sub_task_report",
     "sub_task_reports", "ReadSubTaskReportById", "cloud/operate_task_report.proto",
     {"id", "created_at", "deleted_at", "task_report_id", "sub_task_id", "start_time", "finish_time", "status",
      "type", "desc", "clean_area", "fail_message", "water_cost", "power_cost", "execution_time", "cover_points"}},
    {"manage_task_map.SubTaskTrace", "SubTaskTrace", "sub_task_trace",
     "sub_task_traces", "ReadSubTaskTraceById", "cloud/operate_task_report.proto",
     {"id", "sub_task_report_id", "timestamp", "pose"}},
    {"manage_task_map.DailyReport", "DailyReport", "daily_report",
     "daily_reports", "ReadDailyReportById", "cloud/operate_daily_report.proto",
     {"id", "customer_id", "start_time", "finish_time", "sub_task_maps", "clean_area", "clean_duration",
      "clean_times"}},
    {"manage_task_map.RobotDailyReport", "RobotDailyReport", "robot_daily_report",
     "robot_daily_reports", "ReadRobotDailyReportById", "cloud/operate_daily_report.proto",
     {"id", "robot_id", "daily_report_id", "water_cost", "power_cost", "supply_duration", "self_clean_duration",
      "robot_name"}},
    {"updown_trans_task.UpDownSyncTaskInfo", "UpDownSyncTask", "updown_sync_task",
     "up_down_sync_task_infos", "ReadUpDownSyncTaskById", "cloud/operate_updown_sync_task.proto",
     {"id", "sync_type", "sync_status", "error_msg", "robot_id", "resource_id", "trans_type", "update_at",
      "related_chassis_map_id", "related_controller_id"}},
    {"manage_task_map.WorkOrder", "WorkOrder", "work_order",
     "work_orders", "ReadWorkOrderById", "cloud/operate_work_order.proto",
     {"id", "type", "desc", "creater", "created_at", "device_id", "customer_id", "status", "updated_at", "phone",
      "materials", "name", "principal"}},
};

// What a registered row type reports: its table name and a view of its kColumns array. Both are
// read straight from the row type, not copied.
struct RowInfo {
  std::string_view table;
  std::span<const Column> columns;
};

// Lazily built registry keyed by the record's full message name. The map is allocated on first
// call and never deleted, so it is never destroyed at exit.
std::map<std::string, RowInfo>& Rows() {
  static auto* rows = new std::map<std::string, RowInfo>;
  return *rows;
}

// Stores Row's table and columns under the record name. operator[] overwrites, so registering a
// name twice keeps the last row type.
template <typename Row>
void Register(const std::string& record) {
  Rows()[record] = RowInfo{Row::TableName(), Row::kColumns};
}

// Maps each record message to its generated row type. The early return makes repeated calls do
// nothing. A record listed in kRecords but missing here fails at the registry lookup in
// EveryRecord.
void RegisterRows() {
  if (!Rows().empty()) return;
  Register<::manage_task_map::AlertORM>("manage_task_map.Alert");
  Register<::manage_task_map::DeviceAlertTimeORM>("manage_task_map.DeviceAlertTime");
  Register<::manage_task_map::ControlTokenORM>("manage_task_map.ControlToken");
  Register<::manage_task_map::BoardInfoORM>("manage_task_map.BoardInfo");
  Register<::manage_task_map::DeviceBoardAssociationORM>("manage_task_map.DeviceBoardAssociation");
  Register<::manage_task_map::RobotCalibrationInfoORM>("manage_task_map.RobotCalibrationInfo");
  Register<::manage_task_map::OperateCalibrationFileORM>("manage_task_map.OperateCalibrationFile");
  Register<::manage_task_map::CompartmentDataORM>("manage_task_map.CompartmentData");
  Register<::manage_task_map::TrackDataORM>("manage_task_map.TrackData");
  Register<::manage_task_map::OperateConfigFileORM>("manage_task_map.OperateConfigFile");
  Register<::manage_task_map::ConfigGroupORM>("manage_task_map.ConfigGroup");
  Register<::manage_task_map::GroupConfigRelationORM>("manage_task_map.GroupConfigRelation");
  Register<::manage_task_map::RobotGroupRelationORM>("manage_task_map.RobotGroupRelation");
  Register<::manage_task_map::ConsumableTypeORM>("manage_task_map.ConsumableType");
  Register<::manage_task_map::DeviceConsumableORM>("manage_task_map.DeviceConsumable");
  Register<::manage_task_map::DailyReportORM>("manage_task_map.DailyReport");
  Register<::manage_task_map::RobotDailyReportORM>("manage_task_map.RobotDailyReport");
  Register<::manage_task_map::DiagEventInfoORM>("manage_task_map.DiagEventInfo");
  Register<::manage_task_map::LastDiagEventTimeORM>("manage_task_map.LastDiagEventTime");
  Register<::manage_task_map::EditLayoutsORM>("manage_task_map.EditLayouts");
  Register<::manage_task_map::IotDeviceORM>("manage_task_map.IotDevice");
  Register<::manage_task_map::IotVendorORM>("manage_task_map.IotVendor");
  Register<::manage_task_map::LiveTokenORM>("manage_task_map.LiveToken");
  Register<::manage_task_map::MapDataORM>("manage_task_map.MapData");
  Register<::manage_task_map::MapZoneRelationORM>("manage_task_map.MapZoneRelation");
  Register<::manage_task_map::PointOfInterestORM>("manage_task_map.PointOfInterest");
  Register<::manage_task_map::RobotLocationORM>("manage_task_map.RobotLocation");
  Register<::manage_task_map::SegORM>("manage_task_map.Seg");
  Register<::manage_task_map::SegPoiRelationORM>("manage_task_map.SegPoiRelation");
  Register<::manage_task_map::SessionInfoORM>("manage_task_map.SessionInfo");
  Register<::manage_task_map::SubTaskORM>("manage_task_map.SubTask");
  Register<::manage_task_map::TaskORM>("manage_task_map.Task");
  Register<::manage_task_map::SubTaskRelationORM>("manage_task_map.SubTaskRelation");
  Register<::manage_task_map::TaskReportORM>("manage_task_map.TaskReport");
  Register<::manage_task_map::SubTaskReportORM>("manage_task_map.SubTaskReport");
  Register<::manage_task_map::SubTaskTraceORM>("manage_task_map.SubTaskTrace");
  Register<::manage_task_map::TaskScheduleORM>("manage_task_map.TaskSchedule");
  Register<::updown_trans_task::UpDownSyncTaskInfoORM>("updown_trans_task.UpDownSyncTaskInfo");
  Register<::manage_task_map::DirtyDetectDataORM>("manage_task_map.DirtyDetectData");
  Register<::manage_task_map::WorkOrderORM>("manage_task_map.WorkOrder");
  Register<::manage_task_map::ZoneInfoORM>("manage_task_map.ZoneInfo");
  Register<::manage_task_map::ZoneDataORM>("manage_task_map.ZoneData");
  Register<::manage_task_map::CompartmentDataControllerORM>("manage_task_map.CompartmentDataController");
  Register<::manage_task_map::ZoneVerificationORM>("manage_task_map.ZoneVerification");
}

// Returns null when the path is not in the generated pool, and both tests check for that null
// case.
const FileDescriptor* FindFile(const std::string& path) { return test::FindSchemaFile(path); }

// Totals over the files checked.
struct Totals {
  // Each field counts one kind of message, method or column, so per-file Totals and the grand
  // Totals share a single shape.
  int records = 0, lists = 0, updates = 0, operations = 0, gets = 0, posts = 0, object_types = 0;
  // plain_reads counts Read*Req messages whose name lacks "ById". filters_with_ids counts *Filter
  // messages that carry a utils.UUIDs "ids" field.
  int plain_reads = 0, filters_with_ids = 0, messages = 0, enums = 0;
  // Primary-key kinds, decided in CountRecordFields. indexed counts columns whose index option is
  // non-empty.
  int default_keys = 0, binary_keys = 0, bare_keys = 0, auto_keys = 0, indexed = 0;
  // blob, tinyblob and text come from the column type option. bytes comes from the protobuf field
  // type.
  int blob = 0, tinyblob = 0, text = 0, bytes = 0;
};

// Counts the column options of one record's fields into t. Only fields declared directly on the
// record are visited.
void CountRecordFields(const Descriptor& record, Totals& t) {
  for (int i = 0; i < record.field_count(); ++i) {
    const FieldDescriptor& f = *record.field(i);
    // An unset column option gives the extension's default message, so a field without options
    // adds nothing to any count.
    const ormopt::ColumnOptions& opt = f.options().GetExtension(ormopt::column);
    // The key branches are exclusive and checked in this order. An auto-increment key counts as
    // auto whatever its type, and a key whose type string matches none of the three listed is
    // counted nowhere.
    if (opt.primary_key()) {
      if (opt.auto_increment()) {
        ++t.auto_keys;
      } else if (opt.type() == "binary(16);default:(UUID_TO_BIN(UUID()))") {
        ++t.default_keys;
      } else if (opt.type() == "binary(16)") {
        ++t.binary_keys;
      } else if (opt.type().empty()) {
        ++t.bare_keys;
      }
    }
    // An index counts even when the field is not a key.
    if (!opt.index().empty()) ++t.indexed;
    // Each comparison adds 0 or 1. The type must match exactly, so "blob" does not also count as
    // "tinyblob".
    t.blob += opt.type() == "blob";
    t.tinyblob += opt.type() == "tinyblob";
    t.text += opt.type() == "text";
    t.bytes += f.type() == FieldDescriptor::TYPE_BYTES;
  }
}

// Walks only the file's top-level messages. Records, list requests, update requests, plain reads
// and id filters are recognised by option or name, as checked below.
void CountFileMessages(const FileDescriptor& file, Totals& t) {
  for (int i = 0; i < file.message_type_count(); ++i) {
    const Descriptor& m = *file.message_type(i);
    t.messages += test::CountMessages(m);
    t.enums += test::CountEnums(m);
    const std::string& name = m.name();
    // ormable is false when the record option is absent, so only messages marked ormable count as
    // records and have their fields counted.
    if (m.options().GetExtension(ormopt::record).ormable()) {
      ++t.records;
      CountRecordFields(m, t);
    }
    // Name must end in "Filter" and be longer than it. For "ListAlertReqFilter" (18 chars), rfind
    // gives 12 = 18 - 6.
    if (name.size() > 6 && name.rfind("Filter") == name.size() - 6 && m.FindFieldByName("ids") != nullptr &&
        m.FindFieldByName("ids")->message_type()->full_name() == "utils.UUIDs") {
      ++t.filters_with_ids;
    }
    // "ListAlertReq" qualifies: it starts with "List", has 12 > 7 characters and ends in "Req".
    // ListAlertReqFilter does not, because it ends in "Filter". The grand total of 43 is one list
    // per record except the CompartmentDataController.
    if (name.rfind("List", 0) == 0 && name.size() > 7 && name.compare(name.size() - 3, 3, "Req") == 0) ++t.lists;
    // An Update*Req counts only if it carries the mask field below. The grand total of 43 is one
    // per record except SubTaskTrace.
    if (name.rfind("Update", 0) == 0 && name.compare(name.size() - 3, 3, "Req") == 0) {
      // The field name is matched as written. It must be a google.protobuf.FieldMask whose JSON
      // name is "gerogeriGegege".
      const FieldDescriptor* mask = m.FindFieldByName("gerogeri_gegege");
      if (mask != nullptr && mask->message_type()->full_name() == "google.protobuf.FieldMask" &&
          mask->json_name() == "gerogeriGegege") {
        ++t.updates;
      }
    }
    // "ReadAlertReq" counts when the method "ReadAlert" exists in the service. "ReadTaskByIdReq"
    // is skipped for containing "ById". Relies on the test having asserted one service before this
    // runs.
    if (name.rfind("Read", 0) == 0 && name.size() > 7 && name.compare(name.size() - 3, 3, "Req") == 0 &&
        name.find("ById") == std::string::npos && file.service(0)->FindMethodByName(name.substr(0, name.size() - 3))) {
      ++t.plain_reads;
    }
  }
  // File-level enums are added after the per-message counts.
  t.enums += file.enum_type_count();
}

// Counts the first service's methods by HTTP verb and checks the object-type rule on each one. It
// also asserts inside the loop, so calling it adds failures as well as counts.
void CountService(const FileDescriptor& file, Totals& t) {
  for (int i = 0; i < file.service(0)->method_count(); ++i) {
    const MethodDescriptor& m = *file.service(0)->method(i);
    ++t.operations;
    const google::api::HttpRule& rule = m.options().GetExtension(google::api::http);
    // A GET counts only when it has no body, and a POST only when its body is "*". The per-file
    // check that gets + posts equals operations rejects any other rule.
    if (!rule.get().empty() && rule.body().empty()) ++t.gets;
    if (!rule.post().empty() && rule.body() == "*") ++t.posts;
    // The method option's object_type is empty unless set. The grand total of 44 means one naming
    // method per record.
    const std::string& object = m.options().GetExtension(ormopt::method).object_type();
    if (!object.empty()) {
      ++t.object_types;
      // Only deletes name it, and they name a record of this file.
      EXPECT_EQ(m.name().rfind("Delete", 0), 0u) << m.full_name();
      // Looked up by unqualified name among the file's top-level messages, so a record of another
      // file gives null and fails here.
      const Descriptor* record = file.FindMessageTypeByName(object);
      EXPECT_TRUE(record != nullptr && record->options().GetExtension(ormopt::record).ormable()) << m.full_name();
    } else {
      EXPECT_NE(m.name().rfind("Delete", 0), 0u) << m.full_name() << " has no object type";
    }
  }
}

// Per-file checks run first and the grand totals after the loop, so a missing file shows as its
// own named failure and also as a mismatched total.
TEST(RecordTemplateTest, EveryRecordFileAndTheTotals) {
  Totals t;
  const FileDescriptor* alert = FindFile("cloud/operate_alert.proto");
  // This file's go_package is the one every checked file must share. ASSERT stops the test if the
  // file is missing, since there is nothing to compare against.
  ASSERT_NE(alert, nullptr) << "cloud/operate_alert.proto is not in the generated pool";
  const std::string go_package = alert->options().go_package();
  for (const FileSizes& want : kFiles) {
    SCOPED_TRACE(want.path);
    const FileDescriptor* file = FindFile(want.path);
    // The failure is named and the loop continues. The missing file's counts are left out, so the
    // totals fail too.
    if (file == nullptr) {
      ADD_FAILURE() << want.path << " is not in the generated pool";
      continue;
    }
    // Files whose path contains "updown" must use package updown_trans_task, and all others
    // manage_task_map. That matches the one updown entry in kRecords.
    EXPECT_EQ(file->package(), std::string_view(want.path).find("updown") == std::string_view::npos
                                   ? "manage_task_map"
                                   : "updown_trans_task");
    EXPECT_EQ(file->options().go_package(), go_package);
    // ASSERT here because the counting helpers index service(0). A failure ends the whole test,
    // not just this file.
    ASSERT_EQ(file->service_count(), 1);
    EXPECT_EQ(file->extension_count(), 0);
    EXPECT_TRUE(file->service(0)->options().GetExtension(ormopt::service).autogen());
    // A fresh Totals per file makes the comparisons below per-file. It is then added into t by
    // hand.
    Totals per_file;
    CountFileMessages(*file, per_file);
    CountService(*file, per_file);
    EXPECT_EQ(per_file.messages, want.messages);
    EXPECT_EQ(per_file.enums, want.enums);
    EXPECT_EQ(per_file.operations, want.operations);
    EXPECT_EQ(per_file.gets, want.gets);
    // Every operation must be exactly one of the two HTTP kinds counted. For operate_config_file
    // that is 6 GETs + 16 POSTs = 22.
    EXPECT_EQ(per_file.gets + per_file.posts, per_file.operations);
    // Ormable messages in declaration order. They are compared with the kRecords entries for this
    // path in table order, so the two orders must match.
    std::vector<std::string> records;
    for (int i = 0; i < file->message_type_count(); ++i) {
      if (file->message_type(i)->options().GetExtension(ormopt::record).ormable()) {
        records.push_back(file->message_type(i)->full_name());
      }
    }
    std::vector<std::string> want_records;
    for (const RecordRow& r : kRecords) {
      if (std::string_view(r.file) == want.path) want_records.emplace_back(r.message);
    }
    EXPECT_EQ(records, want_records);
    // Every Totals field is summed by hand. A field added to Totals but not here stays zero in t.
    t.records += per_file.records, t.lists += per_file.lists, t.updates += per_file.updates;
    t.operations += per_file.operations, t.gets += per_file.gets, t.posts += per_file.posts;
    t.object_types += per_file.object_types, t.plain_reads += per_file.plain_reads;
    t.filters_with_ids += per_file.filters_with_ids, t.messages += per_file.messages, t.enums += per_file.enums;
    t.default_keys += per_file.default_keys, t.binary_keys += per_file.binary_keys;
    t.bare_keys += per_file.bare_keys, t.auto_keys += per_file.auto_keys, t.indexed += per_file.indexed;
    t.blob += per_file.blob, t.tinyblob += per_file.tinyblob, t.text += per_file.text, t.bytes += per_file.bytes;
  }
  // Equals the number of kRecords entries and RegisterRows calls, 44 each.
  EXPECT_EQ(t.records, 44);
  EXPECT_EQ(t.lists, 43);
  EXPECT_EQ(t.updates, 43);
  // The operations, GETs, messages and enums expected here are the column sums of kFiles: 220 = 10
  // + 5 + ... + 19. A changed row in kFiles needs the matching total changed too.
  EXPECT_EQ(t.operations, 220);
  EXPECT_EQ(t.gets, 46);
  // 46 GETs + 174 POSTs = 220 operations, as the per-file check requires of each file.
  EXPECT_EQ(t.posts, 174);
  EXPECT_EQ(t.object_types, 44);
  EXPECT_EQ(t.plain_reads, 12);
  EXPECT_EQ(t.filters_with_ids, 25);
  // The four key counts 39 + 2 + 2 + 1 sum to 44, the record count.
  EXPECT_EQ(t.default_keys, 39);
  EXPECT_EQ(t.binary_keys, 2);
  EXPECT_EQ(t.bare_keys, 2);
  EXPECT_EQ(t.auto_keys, 1);
  EXPECT_EQ(t.indexed, 10);
  EXPECT_EQ(t.blob, 18);
  EXPECT_EQ(t.tinyblob, 8);
  EXPECT_EQ(t.text, 1);
  EXPECT_EQ(t.bytes, 2);
  EXPECT_EQ(t.messages, 493);
  EXPECT_EQ(t.enums, 31);
}

// Records a failure naming the message when it is absent and still returns null, which ExpectField
// then skips.
const Descriptor* Message(const FileDescriptor& file, const std::string& name) {
  const Descriptor* m = file.FindMessageTypeByName(name);
  EXPECT_NE(m, nullptr) << name;
  return m;
}

// A field's number, type and JSON name.
void ExpectField(const Descriptor* m, const char* name, int number, const std::string& type, const char* json) {
  // A missing message has already failed in Message, so it is not reported again here.
  if (m == nullptr) return;
  const FieldDescriptor* f = m->FindFieldByName(name);
  // ASSERT in a void helper returns only from ExpectField. The calling test keeps running.
  ASSERT_NE(f, nullptr) << m->name() << "." << name;
  EXPECT_EQ(f->number(), number) << m->name() << "." << name;
  // Message and enum fields compare by full name, such as "utils.UUID". Scalar fields compare by
  // protobuf type name, such as "int64" for the SubTaskTrace key.
  EXPECT_EQ(f->message_type() != nullptr ? f->message_type()->full_name() : f->type_name(), type) << m->name();
  EXPECT_EQ(f->json_name(), json);
}

// For each kRecords row, checks the CRUD and list messages, the service methods and routes, and
// the registered row. A failed ASSERT ends the whole test, not just the current row.
TEST(RecordTemplateTest, EveryRecord) {
  // Must come before the Rows() lookup below, or every record would fail as unregistered.
  RegisterRows();
  for (const RecordRow& r : kRecords) {
    SCOPED_TRACE(r.message);
    // A missing file is reported under this record's trace and skipped, so later records are still
    // checked.
    const FileDescriptor* file = FindFile(r.file);
    if (file == nullptr) {
      ADD_FAILURE() << r.file << " is not in the generated pool";
      continue;
    }
    // Strips the package and its dot. "manage_task_map.Alert" with the 15-character package
    // becomes substr(16) = "Alert", the top-level name the lookup expects.
    const Descriptor* record = file->FindMessageTypeByName(std::string(r.message).substr(file->package().size() + 1));
    ASSERT_NE(record, nullptr);
    // The table may list a message the file does not mark ormable, so this is checked here too.
    EXPECT_TRUE(record->options().GetExtension(ormopt::record).ormable());
    const std::string e = r.entity;
    // Two entity-specific exceptions. SubTaskTrace has an int64 key and no update;
    // CompartmentDataController has no list. Every other entity has all five operations keyed by
    // utils.UUID.
    const bool trace = e == "SubTaskTrace";       // number key, no update
    const bool controller = e == "CompartmentDataController";  // no list
    const std::string key = trace ? "int64" : "utils.UUID";
    // Create request and response, both wrapping the record itself in field 1.
    ExpectField(Message(*file, "Create" + e + "Req"), "payload", 1, r.message, "payload");
    ExpectField(Message(*file, "Create" + e + "Resp"), "result", 1, r.message, "result");
    // Read request: the key in field 1 and a field selection in field 2.
    ExpectField(Message(*file, std::string(r.read) + "Req"), "id", 1, key, "id");
    ExpectField(Message(*file, std::string(r.read) + "Req"), "fields", 2, "varnhelm.api.FieldSelection", "fields");
    ExpectField(Message(*file, std::string(r.read) + "Resp"), "result", 1, r.message, "result");
    if (!trace) {
      ExpectField(Message(*file, "Update" + e + "Req"), "payload", 1, r.message, "payload");
      ExpectField(Message(*file, "Update" + e + "Resp"), "result", 1, r.message, "result");
    } else {
      // For SubTaskTrace the update request must be absent, not just left unchecked.
      EXPECT_EQ(file->FindMessageTypeByName("Update" + e + "Req"), nullptr);
    }
    // Delete takes the same key type as read.
    ExpectField(Message(*file, "Delete" + e + "Req"), "id", 1, key, "id");
    if (!controller) {
      // The filter's type is named package + ".List" + entity + "ReqFilter", which the next checks
      // expect in list field 1.
      EXPECT_NE(Message(*file, "List" + e + "ReqFilter"), nullptr);
      const Descriptor* list = Message(*file, "List" + e + "Req");
      ExpectField(list, "filter", 1, std::string(file->package()) + ".List" + e + "ReqFilter", "filter");
      // JSON names here are camelCase: order_by becomes orderBy and page_info becomes pageInfo.
      ExpectField(list, "order_by", 2, "varnhelm.api.Sorting", "orderBy");
      ExpectField(list, "fields", 3, "varnhelm.api.FieldSelection", "fields");
      ExpectField(list, "paging", 4, "varnhelm.api.Pagination", "paging");
      ExpectField(Message(*file, "List" + e + "Resp"), "results", 1, r.message, "results");
      ExpectField(Message(*file, "List" + e + "Resp"), "page_info", 2, "varnhelm.api.PageInfo", "pageInfo");
    } else {
      // For the controller the list request must be absent.
      EXPECT_EQ(file->FindMessageTypeByName("List" + e + "Req"), nullptr);
    }

    // The operations and their routes; one the record does not offer is absent.
    const auto* service = file->service(0);
    // The five operations, with the route word for each and whether this record offers it. A
    // method the record does not offer must be missing from the service.
    const struct {
      std::string name;
      const char* word;
      bool offered;
    } ops[] = {{"Create" + e, "create", true},
               {r.read, "read", true},
               {"Update" + e, "update", !trace},
               {"Delete" + e, "delete", true},
               {"List" + e, "list", !controller}};
    // Offered methods must exist and carry their route. Methods not offered must be absent.
    for (const auto& op : ops) {
      const MethodDescriptor* m = service->FindMethodByName(op.name);
      if (!op.offered) {
        EXPECT_EQ(m, nullptr) << op.name;
        continue;
      }
      // ASSERT ends the whole test if an offered method is missing.
      ASSERT_NE(m, nullptr) << op.name;
      const google::api::HttpRule& rule = m->options().GetExtension(google::api::http);
      // For the Alert record, read becomes "/api/v1/gorm/alert/read".
      const std::string path = "/api/v1/gorm/" + std::string(r.prefix) + "/" + op.word;
      // Read is routed through GET and every other operation through POST, matching the per-file
      // GET and POST split.
      EXPECT_EQ(std::string_view(op.word) == "read" ? rule.get() : rule.post(), path) << op.name;
      if (std::string_view(op.word) == "delete") {
        // Delete names the record by its unqualified message name, "OperateConfigFile" rather than
        // the entity "Config".
        EXPECT_EQ(m->options().GetExtension(ormopt::method).object_type(), record->name());
      }
    }

    // The row: table and every column, each with its quoted identifier.
    auto row = Rows().find(r.message);
    // A record that RegisterRows did not register fails here and ends the test.
    ASSERT_NE(row, Rows().end()) << "the record has no registered row type";
    // Table names need not follow the prefix. map uses "map_data" and poi uses
    // "point_of_interests".
    EXPECT_EQ(row->second.table, r.table);
    std::vector<std::string_view> got;
    // Each column's quoted form must be its name in backticks: "id" gives "`id`".
    for (const Column& c : row->second.columns) {
      got.push_back(c.name);
      std::string quoted = "`";
      quoted.append(c.name).append("`");
      EXPECT_EQ(c.quoted, quoted);
    }
    std::vector<std::string_view> want = r.columns;
    // Sorting both sides makes the column check order-blind. Duplicates still count, since equal
    // vectors need equal multiplicities.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
  }
}

}  // namespace
}  // namespace brovin::orm
