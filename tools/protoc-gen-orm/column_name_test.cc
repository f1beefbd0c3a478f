/*
 * Table tests of the four naming functions. Each case pairs an input with the expected name, and a
 * failing check prints its input, so the cases also serve as worked examples of the rules in
 * column_name.h.
 */
#include "tools/protoc-gen-orm/column_name.h"

#include <gtest/gtest.h>

namespace brovin::ormgen {
namespace {

// One input and its expected result, both C string literals compared by EXPECT_EQ against the
// returned std::string.
struct NameCase {
  const char* in;
  const char* want;
};

TEST(RowFieldNameTest, Table) {
  // "serverId" only gains its capital first letter. "HAICLevel" and "SegID" have no underscores
  // and already start in upper case, so they pass unchanged.
  const NameCase cases[] = {
      {"device_id", "DeviceId"},
      {"serverId", "ServerId"},
      {"HAICLevel", "HAICLevel"},
      {"SegID", "SegID"},
      {"id", "Id"},
      {"CustomerId", "CustomerId"},
      {"last_diag_event_time", "LastDiagEventTime"},
      {"map_2d", "Map_2d"},      // an underscore before a digit stays
      {"a__b", "A_B"},           // only the underscore right before the letter goes
      {"trailing_", "Trailing_"},
  };
  for (const NameCase& c : cases) EXPECT_EQ(RowFieldName(c.in), c.want) << c.in;
}

TEST(ColumnNameTest, Table) {
  // In "ABC" each capital is followed by a capital or is last after one, so no break is written
  // and it gives "abc". In "AbC" the final C follows a lower-case b and is split off as "ab_c". In
  // "S3Bucket" the 3 is no capital, so B opens a word: "s3_bucket".
  const NameCase cases[] = {
      {"AlertLevel", "alert_level"},
      {"Id", "id"},
      {"DeviceId", "device_id"},
      {"HAICLevel", "haic_level"},
      {"SegID", "seg_id"},
      {"PBStreamAddr", "pb_stream_addr"},
      {"DisinfectantMgL", "disinfectant_mg_l"},
      {"CompartmentMapIds", "compartment_map_ids"},
      {"CustomerId", "customer_id"},
      {"CompartmentPkgMd5", "compartment_pkg_md5"},
      {"S3Bucket", "s3_bucket"},
      {"ZoneID", "zone_id"},
      {"MapPbstreamMd5", "map_pbstream_md5"},
      {"ServerId", "server_id"},
      {"ID", "id"},
      {"UUID", "uuid"},
      {"DeviceUUID", "device_uuid"},
      {"HTTPSProxy", "http_s_proxy"},  // HTTP stands ahead of HTTPS in the table
      {"UIDValue", "uid_value"},       // UID before UI
      {"UTF8Text", "utf8_text"},
      {"IPAddr", "ip_addr"},
      {"APIKey", "api_key"},
      {"MapV2", "map_v2"},
      {"Map2D", "map2_d"},
      {"X", "x"},
      {"x", "x"},
      {"Already_snake", "already_snake"},
      {"A_B", "a__b"},  // the last letter takes its underscore whatever precedes it
      {"ABC", "abc"},
      {"AbC", "ab_c"},
      {"", ""},
  };
  // An empty name is returned as it is, before any index into it is taken.
  for (const NameCase& c : cases) EXPECT_EQ(ColumnName(c.in), c.want) << c.in;
}

// Every record of the platform, with the table its row type names.
TEST(TableNameTest, EveryRecord) {
  // A change to ColumnName or TableName that would move an existing table name fails here. Names
  // ending in "Data" keep their form ("CompartmentData" gives "compartment_data"), while
  // "PointOfInterest" still just gains an "s".
  const NameCase cases[] = {
      {"Alert", "alerts"},
      {"DeviceAlertTime", "device_alert_times"},
      {"ControlToken", "control_tokens"},
      {"LiveToken", "live_tokens"},
      {"SessionInfo", "session_infos"},
      {"OperateConfigFile", "operate_config_files"},
      {"ConfigGroup", "config_groups"},
      {"GroupConfigRelation", "group_config_relations"},
      {"RobotGroupRelation", "robot_group_relations"},
      {"DirtyDetectData", "dirty_detect_data"},
      {"DiagEventInfo", "diag_event_infos"},
      {"LastDiagEventTime", "last_diag_event_times"},
      {"BoardInfo", "board_infos"},
      {"DeviceBoardAssociation", "device_board_associations"},
      {"IotDevice", "iot_devices"},
      {"IotVendor", "iot_vendors"},
      {"RobotCalibrationInfo", "robot_calibration_infos"},
      {"OperateCalibrationFile", "operate_calibration_files"},
      {"CompartmentData", "compartment_data"},
      {"TrackData", "track_data"},
      {"ConsumableType", "consumable_types"},
      {"DeviceConsumable", "device_consumables"},
      {"RobotLocation", "robot_locations"},
      {"MapData", "map_data"},
      {"MapZoneRelation", "map_zone_relations"},
      {"ZoneInfo", "zone_infos"},
      {"ZoneData", "zone_data"},
      {"CompartmentDataController", "compartment_data_controllers"},
      {"ZoneVerification", "zone_verifications"},
      {"Seg", "segs"},
      {"SegPoiRelation", "seg_poi_relations"},
      {"PointOfInterest", "point_of_interests"},
      {"EditLayouts", "edit_layouts"},
      {"Task", "tasks"},
      {"SubTaskRelation", "sub_task_relations"},
      {"SubTask", "sub_tasks"},
      {"TaskSchedule", "task_schedules"},
      {"TaskReport", "task_reports"},
      {"SubTaskReport", "sub_task_reports"},
      {"SubTaskTrace", "sub_task_traces"},
      {"DailyReport", "daily_reports"},
      {"RobotDailyReport", "robot_daily_reports"},
      {"UpDownSyncTaskInfo", "up_down_sync_task_infos"},
      {"WorkOrder", "work_orders"},
  };
  for (const NameCase& c : cases) EXPECT_EQ(TableName(c.in), c.want) << c.in;
}

TEST(QuotedIdentifierTest, Table) {
  // Only backticks are escaped, and an empty name still yields the two delimiters.
  const NameCase cases[] = {
      {"device_id", "`device_id`"},
      {"order", "`order`"},  // SQL keywords stay column names
      {"desc", "`desc`"},
      {"a`b", "`a``b`"},     // a backtick inside is doubled
      {"", "``"},
  };
  for (const NameCase& c : cases) EXPECT_EQ(QuotedIdentifier(c.in), c.want) << c.in;
}

}  // namespace
}  // namespace brovin::ormgen
