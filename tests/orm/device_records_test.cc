// The device and configuration records: row types, column options, the
// configuration file's nested messages, and each record's own conversion
// cases.
#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include "cloud/operate_arm_control.orm.pb.h"
#include "cloud/operate_board_info.orm.pb.h"
#include "cloud/operate_calibration_data.orm.pb.h"
#include "cloud/operate_compartment.orm.pb.h"
#include "cloud/operate_config_file.orm.pb.h"
#include "cloud/operate_consumable.orm.pb.h"
#include "cloud/operate_iot_device.orm.pb.h"
#include "cloud/operate_iot_vendor.orm.pb.h"
#include "cloud/operate_live_token.orm.pb.h"
#include "cloud/operate_robot_location.orm.pb.h"
#include "cloud/operate_session.orm.pb.h"
#include "cloud/operate_water_data.orm.pb.h"
#include "orm/options.pb.h"
#include "orm/record_table.h"
#include "tests/schema_checks.h"

namespace brovin::orm {
namespace {

namespace mt = ::manage_task_map;
using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::util::MessageDifferencer;

// The column type expected for a UUID primary key whose value the database fills from a default
// expression; UUID columns without a default expect plain "binary(16)", as the ColumnSettings
// cases show.
constexpr char kDefaultKey[] = "binary(16);default:(UUID_TO_BIN(UUID()))";

// One record's expected table name and columns; fields and columns are parallel lists, so the i-th
// entry of each describes the same column.
struct RowExpectation {
  std::string record;                // full name
  std::string table;
  std::vector<std::string> fields;   // row fields, in order
  std::vector<std::string> columns;  // their column names
};

// Row fields in byte order of their names, and the column names.
TEST(DeviceRecordRowTest, TablesFieldsAndColumns) {
  // Each list is in byte order of the row field names, so upper case sorts before lower case:
  // "S3Bucket" comes before "S3Key" because 'B' is less than 'K', and "CompartmentPkgKey" comes
  // before "CompartmentPkgMd5". The column list follows the field list's order rather than being
  // sorted itself.
  const RowExpectation rows[] = {
      {"manage_task_map.ControlToken", "control_tokens", {"DeviceId", "ExpiredAt", "Id", "Token"},
       {"device_id", "expired_at", "id", "token"}},
      {"manage_task_map.LiveToken", "live_tokens",
       {"DeviceId", "ExpiredAt", "FailReason", "Id", "LastCheck", "RtmpKey", "Status", "WebKey"},
       {"device_id", "expired_at", "fail_reason", "id", "last_check", "rtmp_key", "status", "web_key"}},
      {"manage_task_map.SessionInfo", "session_infos",
       {"ActiveUserId", "ClientId", "CloseAt", "CloseUserId", "CreatedAt", "Id", "ServerId", "SessionState",
        "SessionType", "Token"},
       {"active_user_id", "client_id", "close_at", "close_user_id", "created_at", "id", "server_id", "session_state",
        "session_type", "token"}},
      {"manage_task_map.OperateConfigFile", "operate_config_files",
       {"CreatedAt", "CustomerId", "Description", "FileContent", "FileName", "Id", "ModifyTime", "NextVersion",
        "RealConfigName", "ServiceName", "Version"},
       {"created_at", "customer_id", "description", "file_content", "file_name", "id", "modify_time", "next_version",
        "real_config_name", "service_name", "version"}},
      {"manage_task_map.ConfigGroup", "config_groups", {"CreatedAt", "CustomerId", "GroupName", "Id", "ModifyTime"},
       {"created_at", "customer_id", "group_name", "id", "modify_time"}},
      {"manage_task_map.GroupConfigRelation", "group_config_relations", {"ConfigId", "DeletedAt", "GroupId", "Id"},
       {"config_id", "deleted_at", "group_id", "id"}},
      {"manage_task_map.RobotGroupRelation", "robot_group_relations", {"DeletedAt", "GroupId", "Id", "RobotId"},
       {"deleted_at", "group_id", "id", "robot_id"}},
      {"manage_task_map.DirtyDetectData", "dirty_detect_data",
       {"ContentLength", "CreatedAt", "Id", "RobotId", "RobotName", "S3Bucket", "S3Key", "TaskId", "Type"},
       {"content_length", "created_at", "id", "robot_id", "robot_name", "s3_bucket", "s3_key", "task_id", "type"}},
      {"manage_task_map.BoardInfo", "board_infos", {"BoardType", "CreatedAt", "DeletedAt", "Id", "ModifyTime"},
       {"board_type", "created_at", "deleted_at", "id", "modify_time"}},
      {"manage_task_map.DeviceBoardAssociation", "device_board_associations",
       {"BoardId", "CreatedAt", "DeletedAt", "DeviceId", "Id"},
       {"board_id", "created_at", "deleted_at", "device_id", "id"}},
      {"manage_task_map.IotDevice", "iot_devices",
       {"CreatedAt", "CustomerId", "DeviceConf", "Id", "IotVendorId", "Name", "NextVersion", "Type", "VendorConf"},
       {"created_at", "customer_id", "device_conf", "id", "iot_vendor_id", "name", "next_version", "type",
        "vendor_conf"}},
      {"manage_task_map.IotVendor", "iot_vendors", {"CreatedAt", "Id", "Name", "Type", "VendorConf"},
       {"created_at", "id", "name", "type", "vendor_conf"}},
      {"manage_task_map.RobotCalibrationInfo", "robot_calibration_infos",
       {"Board", "CreatedAt", "Files", "Id", "ModifyTime", "NextVersion", "RobotId"},
       {"board", "created_at", "files", "id", "modify_time", "next_version", "robot_id"}},
      {"manage_task_map.OperateCalibrationFile", "operate_calibration_files", {"FileContent", "Id", "Path"},
       {"file_content", "id", "path"}},
      {"manage_task_map.CompartmentData", "compartment_data",
       {"CompartmentPkgKey", "CompartmentPkgMd5", "CreatedAt", "EnsureDelete", "Id", "MapCollectionOverTime",
        "MapSourceFileAddr", "MapSourceFileMd5", "PipelineStatus", "PipelineStatusUpdateAt", "SegmentResultAddr",
        "SoftDelete", "TrackId"},
       {"compartment_pkg_key", "compartment_pkg_md5", "created_at", "ensure_delete", "id", "map_collection_over_time",
        "map_source_file_addr", "map_source_file_md5", "pipeline_status", "pipeline_status_update_at",
        "segment_result_addr", "soft_delete", "track_id"}},
      {"manage_task_map.TrackData", "track_data", {"CreatedAt", "Id", "NextVersion", "TrackFileAddr", "TrackFileMd5"},
       {"created_at", "id", "next_version", "track_file_addr", "track_file_md5"}},
      {"manage_task_map.ConsumableType", "consumable_types",
       {"ConsumableType", "DeviceType", "Id", "Life", "UseCount"},
       {"consumable_type", "device_type", "id", "life", "use_count"}},
      {"manage_task_map.DeviceConsumable", "device_consumables",
       {"ConsumableTypeId", "DeviceId", "ElapsedCount", "ElapsedTime", "Id", "LastReplaceTime", "LastUpdateTime",
        "State"},
       {"consumable_type_id", "device_id", "elapsed_count", "elapsed_time", "id", "last_replace_time",
        "last_update_time", "state"}},
      {"manage_task_map.RobotLocation", "robot_locations",
       {"CreatedAt", "CurSubTask", "CurTask", "CurZone", "Dir", "Id", "LocationScore", "Position", "TaskProgress",
        "UpdatedAt"},
       {"created_at", "cur_sub_task", "cur_task", "cur_zone", "dir", "id", "location_score", "position",
        "task_progress", "updated_at"}},
  };
  // Every record is checked in one test, and SCOPED_TRACE tags each failure with the record's full
  // name so it shows which table broke.
  for (const RowExpectation& want : rows) {
    SCOPED_TRACE(want.record);
    const RecordType* type = FindRecordType(want.record);
    // ASSERT_NE returns from the whole test, not just this iteration, so one unregistered record
    // stops the checks for every record after it.
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->table, want.table);
    // The field and column names are collected in the type's own column order, so comparing them
    // as vectors checks the names and their order together.
    std::vector<std::string> fields;
    std::vector<std::string> columns;
    for (const Column& c : type->columns) {
      fields.emplace_back(c.field);
      columns.emplace_back(c.name);
    }
    EXPECT_EQ(fields, want.fields);
    EXPECT_EQ(columns, want.columns);
  }
}

// Linear search by column name, not by field name; returns nullptr when either the record or the
// column is unknown. Otherwise it returns the address of the entry inside the record type's own
// column list.
const Column* FindColumn(std::string_view record, std::string_view name) {
  const RecordType* type = FindRecordType(record);
  if (type == nullptr) return nullptr;
  for (const Column& c : type->columns) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

// Columns whose settings are not the kind's defaults.
TEST(DeviceRecordRowTest, ColumnSettings) {
  // Only columns whose kind, type, key or index differ from that kind's defaults are listed; an
  // empty type or index means none is set. For example, ControlToken's id uses kDefaultKey, while
  // SessionInfo's id is a key with no default.
  const struct {
    const char* record;
    const char* column;
    Kind kind;
    const char* type;
    bool primary_key;
    const char* index;
  } cases[] = {
      {"manage_task_map.ControlToken", "id", Kind::kUuid, kDefaultKey, true, ""},
      {"manage_task_map.ControlToken", "device_id", Kind::kUuid, "binary(16)", false, ""},
      {"manage_task_map.SessionInfo", "id", Kind::kUuid, "binary(16)", true, ""},  // no default: caller's key
      {"manage_task_map.BoardInfo", "id", Kind::kUuid, "binary(16)", true, ""},
      {"manage_task_map.DeviceBoardAssociation", "id", Kind::kUuid, kDefaultKey, true, ""},
      {"manage_task_map.GroupConfigRelation", "config_id", Kind::kUuid, "binary(16)", false, "idx_config_id"},
      {"manage_task_map.GroupConfigRelation", "group_id", Kind::kUuid, "binary(16)", false, "idx_group_id"},
      {"manage_task_map.GroupConfigRelation", "id", Kind::kUuid, kDefaultKey, true, ""},
      {"manage_task_map.RobotGroupRelation", "robot_id", Kind::kUuid, "binary(16)", false, "idx_robot_id"},
      {"manage_task_map.RobotGroupRelation", "group_id", Kind::kUuid, "binary(16)", false, "idx_group_id"},
      {"manage_task_map.IotDevice", "vendor_conf", Kind::kBytes, "bytea", false, ""},
      {"manage_task_map.IotDevice", "device_conf", Kind::kBytes, "bytea", false, ""},
      {"manage_task_map.IotVendor", "vendor_conf", Kind::kString, "text", false, ""},
      {"manage_task_map.IotVendor", "name", Kind::kString, "", false, ""},
      {"manage_task_map.RobotCalibrationInfo", "files", Kind::kMessage, "blob", false, ""},
      {"manage_task_map.RobotLocation", "position", Kind::kMessage, "tinyblob", false, ""},
      {"manage_task_map.RobotLocation", "dir", Kind::kMessage, "tinyblob", false, ""},
      {"manage_task_map.RobotLocation", "task_progress", Kind::kFloat, "", false, ""},
      {"manage_task_map.ConsumableType", "life", Kind::kDuration, "", false, ""},
      {"manage_task_map.DirtyDetectData", "content_length", Kind::kInt64, "", false, ""},
      {"manage_task_map.CompartmentData", "ensure_delete", Kind::kBool, "", false, ""},
  };
  // The trace joins record and column, as in "manage_task_map.RobotLocation.dir", so a failure
  // names the exact column.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.record) + "." + c.column);
    const Column* col = FindColumn(c.record, c.column);
    // A missing column stops the test here, because the checks below would dereference a null
    // pointer.
    ASSERT_NE(col, nullptr);
    EXPECT_EQ(col->kind, c.kind);
    EXPECT_EQ(col->type, c.type);
    EXPECT_EQ(col->primary_key, c.primary_key);
    // No column in these records is auto-increment, so this is checked for every case instead of
    // carrying a field in the table.
    EXPECT_FALSE(col->auto_increment);
    EXPECT_EQ(col->index, c.index);
  }
}

// The configuration file: nested types, the map entry, the fields whose JSON
// names differ in style from the record's, and the filter messages.
TEST(DeviceRecordSchemaTest, ConfigFileShapes) {
  // The generated pool holds the descriptors of every generated message linked into the test,
  // looked up by full name.
  const DescriptorPool* pool = DescriptorPool::generated_pool();
  const Descriptor* resp = pool->FindMessageTypeByName("manage_task_map.GetConfigsByRobotIdResp");
  ASSERT_NE(resp, nullptr);
  // index() is the message's position among the top-level messages of its file.
  EXPECT_EQ(resp->index(), 47);
  // Exactly two nested types, in declaration order: the BindGroup message first and the
  // synthesized map entry second.
  ASSERT_EQ(resp->nested_type_count(), 2);
  EXPECT_EQ(resp->nested_type(0)->name(), "BindGroup");
  EXPECT_EQ(resp->nested_type(0)->index(), 0);
  EXPECT_EQ(resp->nested_type(1)->name(), "ConfigMapEntry");
  // The map_entry option marks the entry type protobuf generates for a map field. Its field(1) is
  // the value field (field 0 is the key), so the map's values are GroupInfo messages.
  EXPECT_TRUE(resp->nested_type(1)->options().map_entry());
  EXPECT_EQ(resp->nested_type(1)->field(1)->message_type()->full_name(), "manage_task_map.GroupInfo");
  // The field name is already lowerCamelCase, so the derived JSON name equals it.
  EXPECT_EQ(resp->FindFieldByName("configMap")->json_name(), "configMap");
  mt::GetConfigsByRobotIdResp_BindGroup bind;  // the nested message's own generated type
  // The descriptors come from one pool, so the generated class's descriptor and the nested
  // descriptor are the same pointer.
  EXPECT_EQ(bind.GetDescriptor(), resp->nested_type(0));

  // Each expected field is written as "name:number:json" in declaration order. JSON names follow
  // protobuf's rule: underscores are removed and the next letter is upper-cased ("start_time"
  // becomes "startTime"). Names without underscores keep their case ("NextVersion" stays
  // "NextVersion").
  const struct {
    const char* message;
    std::vector<std::string> fields;  // name:number:json
  } filters[] = {
      {"ListConfigReqFilter",
       {"ids:1:ids", "NextVersion:2:NextVersion", "CustomerId:3:CustomerId", "ServiceName:4:ServiceName",
        "RealConfigName:5:RealConfigName", "FuzzySearch:6:FuzzySearch"}},
      {"ListGroupConfigRelationReqFilter", {"ids:1:ids", "ConfigId:2:ConfigId", "GroupId:3:GroupId"}},
      {"ListRobotGroupRelationReqFilter", {"ids:1:ids", "RobotId:2:RobotId", "GroupId:3:GroupId"}},
      {"ListDeviceBoardAssociationReqFilter", {"ids:1:ids", "deviceId:2:deviceId", "boardId:3:boardId"}},
      {"ListIotDeviceReqFilter", {"NextVersion:1:NextVersion", "CustomerId:2:CustomerId", "ids:3:ids", "type:4:type"}},
      {"ListIotVendorReqFilter", {"ids:1:ids", "type:3:type"}},
      {"ListDirtyDetectDataReqFilter",
       {"ids:1:ids", "TaskId:2:TaskId", "Type:3:Type", "RobotId:4:RobotId", "start_time:5:startTime",
        "finish_time:6:finishTime"}},
      {"ListTrackDataReqFilter", {"IsDeleted:1:IsDeleted", "ids:2:ids"}},
      {"ListRobotLocationReqFilter", {"robot_ids:1:robotIds"}},
      {"ListControlTokenReqFilter", {"device_id:1:deviceId", "expired_at:2:expiredAt", "token:3:token"}},
      {"GroupConfigRelation", {"config_id:1:configId", "group_id:2:groupId", "DeletedAt:3:DeletedAt", "Id:4:Id"}},
      {"SessionInfo",
       {"Id:1:Id", "CreatedAt:2:CreatedAt", "CloseAt:3:CloseAt", "ClientId:4:ClientId", "serverId:5:serverId",
        "SessionType:6:SessionType", "Token:7:Token", "ActiveUserId:8:ActiveUserId", "CloseUserId:9:CloseUserId",
        "SessionState:10:SessionState"}},
  };
  for (const auto& f : filters) {
    SCOPED_TRACE(f.message);
    const Descriptor* d = pool->FindMessageTypeByName(std::string("manage_task_map.") + f.message);
    ASSERT_NE(d, nullptr);
    std::vector<std::string> got;
    // field(i) walks declaration order, not number order, so gaps such as ListIotVendorReqFilter's
    // numbers 1 and 3, and ListIotDeviceReqFilter's ids at number 3, show up in the strings.
    for (int i = 0; i < d->field_count(); ++i) {
      got.push_back(d->field(i)->name() + ":" + std::to_string(d->field(i)->number()) + ":" + d->field(i)->json_name());
    }
    EXPECT_EQ(got, f.fields);
  }
  // A packed list of enumeration values.
  const Descriptor* water = pool->FindMessageTypeByName("manage_task_map.ListDirtyDetectDataReqFilter");
  // Checks that the Type list of the dirty-detect filter is encoded packed.
  EXPECT_TRUE(water->FindFieldByName("Type")->is_packed());
  // No field 3 in a compartment record.
  EXPECT_EQ(pool->FindMessageTypeByName("manage_task_map.CompartmentData")->FindFieldByNumber(3), nullptr);
}

// Sixteen copies of one byte, the length the UUID conversions accept; each test picks a distinct
// fill so a field's bytes show where they came from.
std::string Id(char fill) { return std::string(16, fill); }

// A cross-package enumeration holds numbers without a name unchanged.
TEST(DeviceRecordConversionTest, EnumNumbersOutsideTheirLists) {
  mt::LiveToken live;
  live.set_status(mt::LiveTokenStatusFail);
  // ToORM stores an enumeration as its plain number.
  EXPECT_EQ(ToORM(live).value.Status, 2);
  // Nine has no name in the enumeration; the cast forces it in, and the round trip through the row
  // keeps the number instead of mapping it to a default.
  live.set_status(static_cast<mt::LiveTokenStatus>(9));
  EXPECT_EQ(ToPB(ToORM(live).value).value.status(), 9);

  mt::SessionInfo session;
  // The state enumeration comes from another package, and is still stored as its number and read
  // back to the same value.
  session.set_sessionstate(session_manage::Closeing);
  EXPECT_EQ(ToORM(session).value.SessionState, 5);
  EXPECT_EQ(ToPB(ToORM(session).value).value.sessionstate(), session_manage::Closeing);

  mt::BoardInfo board;
  // Seven is forced into the board type by a cast; reading back keeps the number.
  board.set_boardtype(static_cast<device_info::HardwareBoardType>(7));
  EXPECT_EQ(ToPB(ToORM(board).value).value.boardtype(), 7);

  mt::DirtyDetectData dirt;
  dirt.set_type(mt::stubborn_dirty);
  // A named value stores as its declared number; 13 below is outside the list and is still kept
  // through both conversions.
  EXPECT_EQ(ToORM(dirt).value.Type, 12);
  dirt.set_type(static_cast<mt::DataType>(13));
  EXPECT_EQ(ToPB(ToORM(dirt).value).value.type(), 13);
}

// A UUID field of the wrong length: the error and what the row holds.
TEST(DeviceRecordConversionTest, BadUuidLengths) {
  mt::ControlToken token;
  token.mutable_id()->set_uuid(Id('i'));
  token.mutable_device_id()->set_uuid(std::string(17, 'd'));
  token.set_token("t");
  token.mutable_expired_at()->set_seconds(5);
  // Conversion carries a status and a value. The value stays usable on error and holds the columns
  // converted before the failing field; later fields keep their defaults.
  Conversion<mt::ControlTokenORM> t = ToORM(token);
  // The error text carries the byte count actually found, here 17 against the 16 required.
  EXPECT_EQ(t.status.error().ToString(), "invalid UUID (got 17 bytes)");
  // Id precedes the bad field and was converted, so its bytes are in the row.
  EXPECT_EQ(t.value.Id.bytes()[0], 'i');
  // The failing UUID column is left at kNil; no part of the 17 bytes reaches the row.
  EXPECT_EQ(t.value.DeviceId, gormtype::kNil);
  // Token and ExpiredAt come after the failing field, so they stay empty and NULL even though the
  // record sets them.
  EXPECT_EQ(t.value.Token, "");
  EXPECT_FALSE(t.value.ExpiredAt.has_value());

  mt::LiveToken live;
  live.mutable_id()->set_uuid(Id('i'));
  // A present UUID message with no bytes counts as a 0-byte UUID and fails, unlike an unset UUID
  // field, which converts to kNil without error.
  live.mutable_device_id();  // set, no bytes
  live.set_rtmp_key("k");
  Conversion<mt::LiveTokenORM> l = ToORM(live);
  EXPECT_EQ(l.status.error().ToString(), "invalid UUID (got 0 bytes)");
  EXPECT_EQ(l.value.Id.bytes()[0], 'i');
  // The rtmp key follows the failing device id, so it is not copied.
  EXPECT_EQ(l.value.RtmpKey, "");

  mt::SessionInfo session;
  session.mutable_id()->set_uuid(Id('i'));
  session.mutable_createdat()->set_seconds(1);
  session.mutable_closeat()->set_seconds(2);
  session.set_clientid("c");
  session.mutable_serverid()->set_uuid(Id('s'));
  session.set_sessiontype(session_manage::VIDEO_PLAY);
  session.mutable_token()->set_uuid(std::string(8, 't'));
  session.set_activeuserid("a");
  session.set_closeuserid("b");
  session.set_sessionstate(session_manage::ACTIVE);
  // Every SessionInfo field is set, so the result shows where conversion stopped: ClientId,
  // ServerId and SessionType before Token are written, and ActiveUserId and SessionState after it
  // are not.
  Conversion<mt::SessionInfoORM> s = ToORM(session);
  EXPECT_EQ(s.status.error().ToString(), "invalid UUID (got 8 bytes)");
  EXPECT_EQ(s.value.ClientId, "c");
  EXPECT_EQ(s.value.ServerId.bytes()[0], 's');
  // The session type was converted before Token failed, so its number is stored.
  EXPECT_EQ(s.value.SessionType, 1);
  EXPECT_EQ(s.value.Token, gormtype::kNil);
  EXPECT_EQ(s.value.ActiveUserId, "");
  // SessionState was set to ACTIVE, but it follows the failing Token, so it keeps the row default
  // 0.
  EXPECT_EQ(s.value.SessionState, 0);

  // An invalid TaskId leaves RobotId, RobotName and ContentLength unconverted.
  mt::DirtyDetectData dirt;
  // Five bytes, so the error reports 5.
  dirt.mutable_taskid()->set_uuid("short");
  dirt.mutable_robotid()->set_uuid(Id('r'));
  dirt.set_robotname("r");
  dirt.set_contentlength(-4);
  Conversion<mt::DirtyDetectDataORM> d = ToORM(dirt);
  EXPECT_EQ(d.status.error().ToString(), "invalid UUID (got 5 bytes)");
  EXPECT_EQ(d.value.RobotId, gormtype::kNil);
  EXPECT_EQ(d.value.RobotName, "");
  // ContentLength keeps the row default 0 instead of the -4 the record holds.
  EXPECT_EQ(d.value.ContentLength, 0);

  // An invalid Id ends the configuration file's conversion before any field.
  mt::OperateConfigFile config;
  // A one-byte id fails first, so FileName, set to "f" in the record, stays empty in the row.
  config.mutable_id()->set_uuid("x");
  config.set_filename("f");
  Conversion<mt::OperateConfigFileORM> c = ToORM(config);
  EXPECT_EQ(c.status.error().ToString(), "invalid UUID (got 1 bytes)");
  EXPECT_EQ(c.value.FileName, "");
}

TEST(DeviceRecordConversionTest, CalibrationFiles) {
  mt::RobotCalibrationInfo info;
  // An unset Files message converts to NULL.
  Conversion<mt::RobotCalibrationInfoORM> unset = ToORM(info);
  EXPECT_FALSE(unset.value.Files.has_value());  // NULL
  // mutable_files() makes the message present with no UUIDs, which stores an empty value instead
  // of NULL.
  info.mutable_files();
  Conversion<mt::RobotCalibrationInfoORM> empty = ToORM(info);
  ASSERT_TRUE(empty.value.Files.has_value());  // empty, not NULL
  EXPECT_EQ(*empty.value.Files, "");
  // NULL and empty both read back as a present Files message with no UUIDs, so the round trip does
  // not preserve that difference.
  for (const auto* row : {&unset.value, &empty.value}) {
    Conversion<mt::RobotCalibrationInfo> back = ToPB(*row);
    EXPECT_TRUE(back.value.has_files());
    EXPECT_EQ(back.value.files().uuids_size(), 0);
  }
  // The two UUIDs are added in reverse fill order, so reading back '2' first shows the list is not
  // sorted.
  info.mutable_files()->add_uuids()->set_uuid(Id('2'));
  info.mutable_files()->add_uuids()->set_uuid(Id('1'));
  Conversion<mt::RobotCalibrationInfo> back = ToPB(ToORM(info).value);
  ASSERT_EQ(back.value.files().uuids_size(), 2);
  EXPECT_EQ(back.value.files().uuids(0).uuid(), Id('2'));  // order kept
}

// A duration is stored as a single signed count of nanoseconds: seconds × 1e9 + nanos, clamped to
// the int64 range, then split back. For example, {2, -1} gives 1,999,999,999 and reads back as 1 s
// 999,999,999 ns. Ten billion seconds exceeds the range and stores INT64_MAX, which reads back as
// 9,223,372,036 s 854,775,807 ns. The last case shows the clamp is applied to the sum, not to the
// seconds alone.
TEST(DeviceRecordConversionTest, ConsumableDurations) {
  const struct {
    std::int64_t seconds;
    std::int32_t nanos;
    std::int64_t stored;
    std::int64_t back_seconds;
    std::int32_t back_nanos;
  } cases[] = {
      {2, 0, 2'000'000'000, 2, 0},
      {2, -1, 1'999'999'999, 1, 999'999'999},  // mixed signs are summed
      {-1, -999'999'999, -1'999'999'999, -1, -999'999'999},
      {0, -1, -1, 0, -1},
      {-1, -500'000'000, -1'500'000'000, -1, -500'000'000},
      {10'000'000'000, 0, std::numeric_limits<std::int64_t>::max(), 9'223'372'036, 854'775'807},
      {-10'000'000'000, 0, std::numeric_limits<std::int64_t>::min(), -9'223'372'036, -854'775'808},
      {10'000'000'000, -999'999'999, std::numeric_limits<std::int64_t>::max(), 9'223'372'036, 854'775'807},
  };
  // Each case sets only ElapsedTime, so the other duration column doubles as a check that unset
  // stays NULL.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.seconds) + "s " + std::to_string(c.nanos) + "ns");
    mt::DeviceConsumable pb;
    pb.mutable_elapsed_time()->set_seconds(c.seconds);
    pb.mutable_elapsed_time()->set_nanos(c.nanos);
    Conversion<mt::DeviceConsumableORM> row = ToORM(pb);
    ASSERT_TRUE(row.value.ElapsedTime.has_value());
    EXPECT_EQ(*row.value.ElapsedTime, c.stored);
    // An unset duration converts to NULL regardless of the other duration's value.
    EXPECT_FALSE(row.value.LastReplaceTime.has_value());
    Conversion<mt::DeviceConsumable> back = ToPB(row.value);
    EXPECT_EQ(back.value.elapsed_time().seconds(), c.back_seconds);
    EXPECT_EQ(back.value.elapsed_time().nanos(), c.back_nanos);
    // Unlike message columns, a NULL duration reads back unset.
    EXPECT_FALSE(back.value.has_last_replace_time());
  }
  mt::ConsumableType type;
  EXPECT_FALSE(ToORM(type).value.Life.has_value());
  // The same holds for Life on ConsumableType: unset converts to NULL and reads back absent.
  EXPECT_FALSE(ToPB(ToORM(type).value).value.has_life());
}

TEST(DeviceRecordConversionTest, OpaqueBytesAndTexts) {
  mt::IotDevice device;
  // Built with an explicit length so the embedded zero bytes are kept; constructing from the
  // literal alone would stop at the first zero byte.
  const std::string conf("\0\x01\xff vendor\0", 10);
  device.set_vendor_conf(conf);
  Conversion<mt::IotDeviceORM> row = ToORM(device);
  // A bytes column holds the value unchanged, zero bytes and high bytes included.
  EXPECT_EQ(row.value.VendorConf, conf);
  Conversion<mt::IotDevice> back = ToPB(row.value);
  EXPECT_EQ(back.value.vendor_conf(), conf);
  // The unset device_conf reads back as an empty string.
  EXPECT_EQ(back.value.device_conf(), "");
  // The unset vendor id reads back as a present UUID of sixteen zero bytes, not as an absent
  // message.
  EXPECT_EQ(back.value.iot_vendor_id().uuid(), Id('\0'));

  mt::IotVendor vendor;
  // A text column with newlines and multi-byte UTF-8 sequences reads back equal to what was
  // written.
  vendor.set_vendor_conf("line one\nzweite Zeile \xc3\xa4\n\xe6\xb8\x85");
  EXPECT_EQ(ToPB(ToORM(vendor).value).value.vendor_conf(), vendor.vendor_conf());
}

TEST(DeviceRecordConversionTest, RobotLocationMessagesAndFloats) {
  mt::RobotLocation loc;
  Conversion<mt::RobotLocationORM> row = ToORM(loc);
  // Unset message fields convert to NULL.
  EXPECT_FALSE(row.value.Position.has_value());
  EXPECT_FALSE(row.value.Dir.has_value());
  Conversion<mt::RobotLocation> back = ToPB(row.value);
  // On the way back, a NULL message column becomes a present, default-valued message, so
  // has_position() is true with zero coordinates.
  EXPECT_TRUE(back.value.has_position());
  EXPECT_EQ(back.value.position().x(), 0);
  EXPECT_TRUE(back.value.has_dir());
  // Dir is present but empty, so its own nested fields are unset.
  EXPECT_FALSE(back.value.dir().has_start_point());
  EXPECT_EQ(back.value.curzone().uuid(), Id('\0'));

  // Floats are copied bit for bit, NaN and infinities included.
  const float values[] = {1.5f, -0.25f, std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), -0.0f};
  // Each value goes to taskprogress and its negation to locationscore, so the sign bit is tested
  // in both directions for every value.
  for (const float v : values) {
    loc.set_taskprogress(v);
    loc.set_locationscore(-v);
    Conversion<mt::RobotLocation> again = ToPB(ToORM(loc).value);
    // Comparing bit patterns is needed because NaN never equals itself and -0.0 equals 0.0 under
    // ==.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(again.value.taskprogress()), std::bit_cast<std::uint32_t>(v));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(again.value.locationscore()), std::bit_cast<std::uint32_t>(-v));
  }

  // Undecodable position bytes: Dir and every later field stay unset.
  row.value.Position = std::string("\x09\x01", 2);  // a double cut short
  // Dir and CreatedAt are given valid values after the bad Position, so their absence below can
  // only come from conversion stopping at Position.
  row.value.Dir = std::string();
  row.value.CreatedAt = Time{1, 0};
  // back is reassigned, so only fields filled by this failing call remain.
  back = ToPB(row.value);
  // ToPB reports the parser's error text unchanged.
  EXPECT_EQ(back.status.error().ToString(), "proto: cannot parse invalid wire-format data");
  EXPECT_FALSE(back.value.has_dir());
  EXPECT_FALSE(back.value.has_createdat());
  EXPECT_FALSE(back.value.has_curzone());
}

TEST(DeviceRecordConversionTest, CompartmentUnsetFields) {
  mt::CompartmentData data;
  data.set_pipelinestatus(static_cast<mt::MapPipelineStatus>(42));
  data.set_softdelete(true);
  Conversion<mt::CompartmentDataORM> row = ToORM(data);
  // Unset UUID fields convert to kNil, and unset times to NULL, without error.
  EXPECT_EQ(row.value.Id, gormtype::kNil);
  EXPECT_EQ(row.value.TrackId, gormtype::kNil);
  EXPECT_FALSE(row.value.MapCollectionOverTime.has_value());
  EXPECT_FALSE(row.value.PipelineStatusUpdateAt.has_value());
  Conversion<mt::CompartmentData> back = ToPB(row.value);
  // 42 is outside the status list and survives the round trip as the same number.
  EXPECT_EQ(back.value.pipelinestatus(), 42);
  EXPECT_EQ(back.value.track_id().uuid(), Id('\0'));
  // A NULL time reads back unset, unlike a NULL message column.
  EXPECT_FALSE(back.value.has_createdat());
  EXPECT_TRUE(back.value.softdelete());

  // A field numbered 3 belongs to no declared field and reaches no column.
  mt::CompartmentData with_unknown;
  // Parsing keeps a field the message does not declare in its unknown-field set; the ASSERT
  // confirms the parse itself succeeds.
  ASSERT_TRUE(with_unknown.ParseFromString(std::string("\x18\x07", 2)));
  Conversion<mt::CompartmentData> clean = ToPB(ToORM(with_unknown).value);
  // Only declared fields map to columns, so after the round trip the unknown field is gone.
  EXPECT_EQ(clean.value.GetReflection()->GetUnknownFields(clean.value).field_count(), 0);
}

}  // namespace
}  // namespace brovin::orm
