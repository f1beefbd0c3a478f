// The record schemas as registered (files, enumerations, message order,
// services and routes), and the alert and diagnostic row types and
// conversions.
#include <string>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include "cloud/operate_alert.orm.pb.h"
#include "cloud/operate_diagnostic.orm.pb.h"
#include "google/api/annotations.pb.h"
#include "orm/options.pb.h"
#include "tests/schema_checks.h"

namespace brovin::orm {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::FileDescriptor;
using google::protobuf::MethodDescriptor;

// The alert and diagnostic files import the same seven schemas in different orders, so each order
// is kept as its own constant.
const std::vector<std::string> kAlertImports = {
    "utils/uuid.proto",           "google/protobuf/empty.proto", "orm/options.proto",
    "query/collection_operators.proto", "google/api/annotations.proto", "google/protobuf/timestamp.proto",
    "google/protobuf/field_mask.proto"};
const std::vector<std::string> kDiagnosticImports = {
    "google/protobuf/timestamp.proto", "utils/uuid.proto",  "orm/options.proto",
    "query/collection_operators.proto", "google/api/annotations.proto", "google/protobuf/field_mask.proto",
    "google/protobuf/empty.proto"};

// Most other files list their imports in the alert order. AfterUuid relies on this list starting
// with "utils/uuid.proto".
const std::vector<std::string> kStandardImports = kAlertImports;

// The list is taken by value, so the shared constant is copied and stays unchanged. For example,
// With(kStandardImports, "cloud/session_types.proto") yields eight names with the session schema
// last.
std::vector<std::string> With(std::vector<std::string> imports, const std::string& last) {
  imports.push_back(last);
  return imports;
}

// Imports with robot and shared cloud schemas after "utils/uuid.proto".
std::vector<std::string> AfterUuid(std::vector<std::string> extra) {
  std::vector<std::string> imports = {"utils/uuid.proto"};
  imports.insert(imports.end(), extra.begin(), extra.end());
  // Skipping the first standard entry stops "utils/uuid.proto" from appearing twice.
  // AfterUuid({"robot/pose.proto"}) gives uuid, pose, then the six remaining standard imports:
  // eight names in all.
  imports.insert(imports.end(), kStandardImports.begin() + 1, kStandardImports.end());
  return imports;
}

// Each row gives the file path, its package, its imports and three counts. ExpectSchemaFile does
// the comparing; this test only supplies the table.
TEST(RecordSchemaTest, Files) {
  // Message counts take in nested and map-entry messages.
  const test::SchemaFileExpectation files[] = {
      {"cloud/operate_alert.proto", "manage_task_map", kAlertImports, 22, 2, 1},
      {"cloud/operate_diagnostic.proto", "manage_task_map", kDiagnosticImports, 23, 4, 1},
      {"cloud/operate_arm_control.proto", "manage_task_map", kStandardImports, 11, 0, 1},
      {"cloud/operate_live_token.proto", "manage_task_map", kStandardImports, 11, 1, 1},
      {"cloud/operate_session.proto", "manage_task_map", With(kStandardImports, "cloud/session_types.proto"), 11, 0, 1},
      {"cloud/operate_config_file.proto", "manage_task_map", kStandardImports, 52, 0, 1},
      {"cloud/operate_water_data.proto", "manage_task_map", kStandardImports, 11, 1, 1},
      {"cloud/operate_board_info.proto", "manage_task_map", With(kStandardImports, "cloud/device_info.proto"), 22, 0, 1},
      {"cloud/operate_iot_device.proto", "manage_task_map", kStandardImports, 11, 1, 1},
      {"cloud/operate_iot_vendor.proto", "manage_task_map", With(kStandardImports, "cloud/operate_iot_device.proto"),
       11, 0, 1},
      {"cloud/operate_calibration_data.proto", "manage_task_map", kStandardImports, 22, 1, 1},
      {"cloud/operate_compartment.proto", "manage_task_map", AfterUuid({"robot/pose.proto"}), 22, 2, 1},
      {"cloud/operate_consumable.proto", "manage_task_map", With(kStandardImports, "google/protobuf/duration.proto"),
       22, 3, 1},
      {"cloud/operate_robot_location.proto", "manage_task_map",
       AfterUuid({"robot/pose.proto", "cloud/map_types.proto"}), 11, 0, 1},
  };
  for (const test::SchemaFileExpectation& f : files) test::ExpectSchemaFile(f);
}

using EnumList = std::vector<std::pair<std::string, int>>;

// Pairs each name with its position, so values run 0, 1, 2 in listing order. Numbered({"P0",
// "P1"}) yields {("P0", 0), ("P1", 1)}. Only enumerations numbered without gaps from zero can be
// described this way.
EnumList Numbered(std::vector<std::string> names) {
  EnumList out;
  for (size_t i = 0; i < names.size(); ++i) out.emplace_back(names[i], static_cast<int>(i));
  return out;
}

TEST(RecordSchemaTest, Enums) {
  const std::pair<std::string, EnumList> enums[] = {
      {"manage_task_map.AlertLevel", Numbered({"UNSPECIFIED", "DEVELOPMENT", "OPERATIONS", "CUSTOMER"})},
      {"manage_task_map.ExceptionLevel", Numbered({"P0", "P1", "P2", "P3"})},
      {"manage_task_map.FailureStatus", Numbered({"NONE_STATUS", "EXIST_STATUS", "RECOVER_STATUS"})},
      {"manage_task_map.FailureType", Numbered({"HISTORY", "CURRENT"})},
      {"manage_task_map.LiveTokenStatus",
       Numbered({"LiveTokenStatusCanUse", "LiveTokenStatusPlaying", "LiveTokenStatusFail"})},
      {"manage_task_map.DataType",
       Numbered({"clean", "dirty", "internvl", "stubborn", "clean_clean", "clean_dirty", "clean_stubborn",
                 "dirty_dirty", "dirty_clean", "dirty_stubborn", "stubborn_stubborn", "stubborn_clean",
                 "stubborn_dirty"})},
      {"manage_task_map.IotDeviceType",
       Numbered({"IotDeviceType_UNKNOWN", "IotDeviceTypeLift", "IotDeviceTypeBs", "IotDeviceTypeAccess"})},
      {"manage_task_map.BoardType", Numbered({"travek", "orin"})},
      {"manage_task_map.MapPipelineStatus",
       Numbered({"MAP_PIPELINE_NOT_START", "MAP_PIPELINE_IN_PROGRESS", "MAP_PIPELINE_EXECUTE_TIMEOUT",
                 "MAP_PIPELINE_EXECUTE_FAILED", "MAP_PIPELINE_WAIT_DATA_UPLOAD", "MAP_PIPELINE_DATA_UPLOAD_TIMEOUT",
                 "MAP_PIPELINE_WAIT_MANUAL_CHECK", "MAP_PIPELINE_MANUAL_CHECK_FAILED", "MAP_PIPELINE_COMPELETE",
                 "MAP_PIPELINE_UPLOAD_FAILED"})},
      {"manage_task_map.ToiletStatus", Numbered({"ALL_OPEN", "HALF_OPEN", "ALL_CLOSE"})},
      {"manage_task_map.ConsumType",
       Numbered({"right_side_swp", "left_side_swp", "main_swp", "roll_mop", "dust_bag", "squeegee"})},
      {"manage_task_map.DeviceType", Numbered({"unknown", "evt1", "evt2", "evt3", "dvt1", "dvt2", "dvt3"})},
      {"manage_task_map.ConsumableState", Numbered({"not_installed", "in_use", "depleted", "replaced"})},
  };
  // Whole lists are compared, so any added, dropped, renamed, renumbered or reordered value fails.
  // The streamed name tells which enumeration failed.
  for (const auto& [name, values] : enums) EXPECT_EQ(test::EnumValues(name), values) << name;
  // FailureModel is checked only for its size and its last entry. Seven values end at number 6, so
  // the names in between are not pinned here.
  EXPECT_EQ(test::EnumValues("manage_task_map.FailureModel").size(), 7u);
  EXPECT_EQ(test::EnumValues("manage_task_map.FailureModel").back(),
            (std::pair<std::string, int>{"MODEL_SYSTEMD_MONITOR", 6}));
  // Enumerations follow the messages, in declaration order.
  const FileDescriptor* consumable = test::FindSchemaFile("cloud/operate_consumable.proto");
  // ASSERT ends the test before a null file could be dereferenced.
  ASSERT_NE(consumable, nullptr);
  // The count check keeps the three index lookups below in range.
  ASSERT_EQ(consumable->enum_type_count(), 3);
  EXPECT_EQ(consumable->enum_type(0)->name(), "ConsumType");
  EXPECT_EQ(consumable->enum_type(1)->name(), "DeviceType");
  EXPECT_EQ(consumable->enum_type(2)->name(), "ConsumableState");
  const FileDescriptor* compartment = test::FindSchemaFile("cloud/operate_compartment.proto");
  ASSERT_NE(compartment, nullptr);
  EXPECT_EQ(compartment->enum_type(0)->name(), "MapPipelineStatus");
}

// One stored record and its five operations. record is the message that carries the ormable
// option, entity is the name built into the operation and message names, and prefix is the route
// segment. For example, {"OperateConfigFile", "Config", "operate_config"} expects CreateConfig
// posted to /api/v1/gorm/operate_config/create.
struct RecordGroup {
  std::string record;
  std::string entity;
  std::string prefix;
  bool by_id = true;  // Read<Entity>ById rather than Read<Entity>
};

// An operation beyond the record groups: a GET with only its HTTP rule.
struct ExtraGet {
  std::string name;
  std::string path;
};

// Everything one schema file must declare. messages is the full top-level list in order. groups
// must match both the order of the records among those messages and the order of their operations
// in the service. extra operations come after all group operations.
struct ServiceExpectation {
  std::string file;
  std::string service;
  std::vector<std::string> messages;  // in descriptor order
  std::vector<RecordGroup> groups;
  std::vector<ExtraGet> extra = {};
};

// Builds the ten request and response names for one entity in the fixed order the files declare
// them. Delete has no response message because its operation returns Empty. CrudMessages("Alert",
// false) gives CreateAlertReq, CreateAlertResp, ReadAlertReq, ReadAlertResp, UpdateAlertReq,
// UpdateAlertResp, DeleteAlertReq, ListAlertReqFilter, ListAlertReq, ListAlertResp.
std::vector<std::string> CrudMessages(const std::string& entity, bool by_id = true) {
  std::vector<std::string> names;
  for (const char* form : {"Create%Req", "Create%Resp", "Read%#Req", "Read%#Resp", "Update%Req", "Update%Resp",
                           "Delete%Req", "List%ReqFilter", "List%Req", "List%Resp"}) {
    std::string name = form;
    // Every form holds exactly one '%', so find never returns npos here.
    name.replace(name.find('%'), 1, entity);
    // Only the two Read forms contain '#'. It becomes "ById" or is removed.
    if (size_t at = name.find('#'); at != std::string::npos) name.replace(at, 1, by_id ? "ById" : "");
    names.push_back(name);
  }
  return names;
}

// Flattens the parts in the order given, so the result matches descriptor order only if the parts
// are listed in that order.
std::vector<std::string> Concat(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The operation name can differ from the record message: OperateConfigFile uses the entity Config
// and OperateCalibrationFile uses CalibrationFile. Only the config file adds extra GET operations.
std::vector<ServiceExpectation> Services() {
  return {
      {"cloud/operate_alert.proto", "OperateAlertServer",
       Concat({{"Alert"}, CrudMessages("Alert", false), {"DeviceAlertTime"}, CrudMessages("DeviceAlertTime", false)}),
       {{"Alert", "Alert", "alert", false}, {"DeviceAlertTime", "DeviceAlertTime", "device_alert_time", false}}},
      {"cloud/operate_diagnostic.proto", "OperateDiagEventInfoServer",
       Concat({{"DiagEventInfo", "DiagEventInfoList"}, CrudMessages("DiagEventInfo", false), {"LastDiagEventTime"},
               CrudMessages("LastDiagEventTime", false)}),
       {{"DiagEventInfo", "DiagEventInfo", "diag_event_info", false},
        {"LastDiagEventTime", "LastDiagEventTime", "last_diag_event_time", false}}},
      {"cloud/operate_arm_control.proto", "OperateControlTokenServer",
       Concat({{"ControlToken"}, CrudMessages("ControlToken", false)}),
       {{"ControlToken", "ControlToken", "control_token", false}}},
      {"cloud/operate_live_token.proto", "OperateLiveTokenServer",
       Concat({{"LiveToken"}, CrudMessages("LiveToken", false)}), {{"LiveToken", "LiveToken", "live_token", false}}},
      {"cloud/operate_session.proto", "OperateSessionInfoServer",
       Concat({{"SessionInfo"}, CrudMessages("SessionInfo")}), {{"SessionInfo", "SessionInfo", "session_info"}}},
      {"cloud/operate_config_file.proto", "OperateConfigServer",
       Concat({{"OperateConfigFile", "ConfigGroup", "GroupConfigRelation", "RobotGroupRelation"},
               CrudMessages("Config"), CrudMessages("ConfigGroup"), CrudMessages("GroupConfigRelation"),
               CrudMessages("RobotGroupRelation"),
               {"GroupInfo", "Conflict", "GetConfigsByRobotIdReq", "GetConfigsByRobotIdResp", "CheckGroupsConflictReq",
                "CheckGroupsConflictResp"}}),
       {{"OperateConfigFile", "Config", "operate_config"},
        {"ConfigGroup", "ConfigGroup", "config_group"},
        {"GroupConfigRelation", "GroupConfigRelation", "group_config_relation"},
        {"RobotGroupRelation", "RobotGroupRelation", "robot_group_relation"}},
       {{"GetConfigsByRobotId", "/api/v1/gorm/config/get_configs_by_robot_id"},
        {"CheckGroupsConflict", "/api/v1/gorm/config/check_groups_conflict"}}},
      {"cloud/operate_water_data.proto", "DirtyDetectDataServer",
       Concat({{"DirtyDetectData"}, CrudMessages("DirtyDetectData")}),
       {{"DirtyDetectData", "DirtyDetectData", "dirty_detect_data"}}},
      {"cloud/operate_board_info.proto", "OperateBoardInfoServer",
       Concat({{"BoardInfo", "DeviceBoardAssociation"}, CrudMessages("BoardInfo"),
               CrudMessages("DeviceBoardAssociation")}),
       {{"BoardInfo", "BoardInfo", "board_info"},
        {"DeviceBoardAssociation", "DeviceBoardAssociation", "device_board_association"}}},
      {"cloud/operate_iot_device.proto", "OperateIotDeviceServer",
       Concat({{"IotDevice"}, CrudMessages("IotDevice", false)}), {{"IotDevice", "IotDevice", "iot_device", false}}},
      {"cloud/operate_iot_vendor.proto", "OperateIotVendorServer",
       Concat({{"IotVendor"}, CrudMessages("IotVendor", false)}), {{"IotVendor", "IotVendor", "iot_vendor", false}}},
      {"cloud/operate_calibration_data.proto", "OperateCalibrationServer",
       Concat({{"RobotCalibrationInfo"}, CrudMessages("RobotCalibrationInfo"), {"OperateCalibrationFile"},
               CrudMessages("CalibrationFile")}),
       {{"RobotCalibrationInfo", "RobotCalibrationInfo", "robot_calibration_info"},
        {"OperateCalibrationFile", "CalibrationFile", "calibration_file"}}},
      {"cloud/operate_compartment.proto", "OperateCompartmentServer",
       Concat({{"CompartmentData", "TrackData"}, CrudMessages("CompartmentData"), CrudMessages("TrackData")}),
       {{"CompartmentData", "CompartmentData", "compartment_data"}, {"TrackData", "TrackData", "track_data"}}},
      {"cloud/operate_consumable.proto", "OperateConsumableServer",
       Concat({{"ConsumableType", "DeviceConsumable"}, CrudMessages("ConsumableType"),
               CrudMessages("DeviceConsumable")}),
       {{"ConsumableType", "ConsumableType", "consumable_type"},
        {"DeviceConsumable", "DeviceConsumable", "device_consumable"}}},
      {"cloud/operate_robot_location.proto", "OperateRobotLocationServer",
       Concat({{"RobotLocation"}, CrudMessages("RobotLocation")}),
       {{"RobotLocation", "RobotLocation", "robot_location"}}},
  };
}

// The message order, record options, and the service's operations with
// their HTTP rules and object types.
TEST(RecordSchemaTest, MessagesServicesAndRoutes) {
  // SCOPED_TRACE tags every failure in this iteration with the file path.
  for (const ServiceExpectation& want : Services()) {
    SCOPED_TRACE(want.file);
    const FileDescriptor* file = test::FindSchemaFile(want.file);
    // An ASSERT failure returns from the whole test, so files later in the list go unchecked once
    // one is missing.
    ASSERT_NE(file, nullptr);
    std::vector<std::string> messages;
    std::vector<std::string> records;
    // message_type walks only top-level messages. The nested and map-entry messages counted in the
    // Files test do not appear here.
    for (int i = 0; i < file->message_type_count(); ++i) {
      const Descriptor* m = file->message_type(i);
      messages.push_back(m->name());
      // GetExtension returns a default option when none is set, so a message without the record
      // option counts as not ormable.
      if (m->options().GetExtension(ormopt::record).ormable()) records.push_back(m->name());
    }
    EXPECT_EQ(messages, want.messages);
    std::vector<std::string> want_records;
    for (const RecordGroup& g : want.groups) want_records.push_back(g.record);
    // Records must appear in the same relative order as the groups, because the methods are
    // matched group by group below.
    EXPECT_EQ(records, want_records);

    ASSERT_EQ(file->service_count(), 1);
    const auto* service = file->service(0);
    EXPECT_EQ(service->name(), want.service);
    EXPECT_TRUE(service->options().GetExtension(ormopt::service).autogen());
    // Five operations per group plus the extras. The config file, for example, needs 4 × 5 + 2 =
    // 22. Asserting the count first keeps every method(index++) call below in range.
    ASSERT_EQ(service->method_count(), static_cast<int>(5 * want.groups.size() + want.extra.size()));
    // index walks the methods in order. Each group's five operations must be contiguous in create,
    // read, update, delete, list order, with the extras last.
    int index = 0;
    for (const RecordGroup& g : want.groups) {
      for (const char* op : {"create", "read", "update", "delete", "list"}) {
        const MethodDescriptor* m = service->method(index++);
        std::string verb = op;
        // Upper-cases the first ASCII letter, so "create" becomes "Create". The lower-case op is
        // still used in the route.
        verb[0] = static_cast<char>(verb[0] - 'a' + 'A');
        // Only Read takes the suffix, and only for groups with by_id. For example, SessionInfo
        // gives ReadSessionInfoById, while Alert gives ReadAlert.
        const std::string name = verb + g.entity + (verb == "Read" && g.by_id ? "ById" : "");
        SCOPED_TRACE(m->name());
        EXPECT_EQ(m->name(), name);
        EXPECT_EQ(m->input_type()->name(), name + "Req");
        EXPECT_EQ(m->output_type()->full_name(),
                  verb == "Delete" ? "google.protobuf.Empty" : "manage_task_map." + name + "Resp");
        const google::api::HttpRule& rule = m->options().GetExtension(google::api::http);
        const std::string path = "/api/v1/gorm/" + g.prefix + "/" + op;
        // Read is a bodiless GET, such as /api/v1/gorm/alert/read. The other four are POSTs that
        // take the whole request as body.
        if (verb == "Read") {
          EXPECT_EQ(rule.get(), path);
          EXPECT_EQ(rule.body(), "");
        } else {
          EXPECT_EQ(rule.post(), path);
          EXPECT_EQ(rule.body(), "*");
        }
        // Only Delete names an object type, and it is the record message rather than the entity.
        // DeleteConfig expects "OperateConfigFile".
        EXPECT_EQ(m->options().GetExtension(ormopt::method).object_type(), verb == "Delete" ? g.record : "");
      }
    }
    // Extra operations are GETs without a body and carry no ORM method option at all.
    for (const ExtraGet& e : want.extra) {
      const MethodDescriptor* m = service->method(index++);
      EXPECT_EQ(m->name(), e.name);
      EXPECT_EQ(m->input_type()->name(), e.name + "Req");
      EXPECT_EQ(m->output_type()->name(), e.name + "Resp");
      EXPECT_EQ(m->options().GetExtension(google::api::http).get(), e.path);
      EXPECT_EQ(m->options().GetExtension(google::api::http).body(), "");
      EXPECT_FALSE(m->options().HasExtension(ormopt::method));
    }
  }
}

// Protobuf derives lowerCamel JSON names from the field names, so occur_time becomes occurTime.
// The last name keeps its leading capital.
TEST(RecordSchemaTest, KeyColumnOptionAndJsonNames) {
  const Descriptor* diag = DescriptorPool::generated_pool()->FindMessageTypeByName("manage_task_map.DiagEventInfo");
  ASSERT_NE(diag, nullptr);
  std::vector<std::string> json;
  for (int i = 0; i < diag->field_count(); ++i) json.push_back(diag->field(i)->json_name());
  EXPECT_EQ(json, (std::vector<std::string>{"id", "eventId", "level", "model", "occurTime", "eventDesc", "status",
                                            "failureType", "deviceId", "deviceName", "recoverTime", "createTime",
                                            "eventInfluence", "CustomerId"}));
  // Field 0 is id. It carries the column option, with a binary type that defaults to a generated
  // UUID and is marked as primary key.
  const ormopt::ColumnOptions& key = diag->field(0)->options().GetExtension(ormopt::column);
  EXPECT_EQ(key.type(), "binary(16);default:(UUID_TO_BIN(UUID()))");
  EXPECT_TRUE(key.primary_key());
  // Index 8 is deviceId, which has no column option of its own.
  EXPECT_FALSE(diag->field(8)->options().HasExtension(ormopt::column));
}

// Reads the field member of each entry in the row's kColumns table, in table order.
template <typename Row>
std::vector<std::string> Fields() {
  std::vector<std::string> names;
  for (const Column& c : Row::kColumns) names.emplace_back(c.field);
  return names;
}
// Same walk as Fields, reading the snake_case column names instead.
template <typename Row>
std::vector<std::string> ColumnNames() {
  std::vector<std::string> names;
  for (const Column& c : Row::kColumns) names.emplace_back(c.name);
  return names;
}

TEST(RecordRowTest, TablesFieldsAndColumns) {
  // Table names are the record names in plural snake_case, such as DiagEventInfo becoming
  // diag_event_infos.
  EXPECT_EQ(manage_task_map::AlertORM::TableName(), "alerts");
  EXPECT_EQ(manage_task_map::DeviceAlertTimeORM::TableName(), "device_alert_times");
  EXPECT_EQ(manage_task_map::DiagEventInfoORM::TableName(), "diag_event_infos");
  EXPECT_EQ(manage_task_map::LastDiagEventTimeORM::TableName(), "last_diag_event_times");
  // Columns are listed alphabetically by field name rather than in message order, so Id sits
  // between ExceptionLevel and LogId.
  EXPECT_EQ(Fields<manage_task_map::AlertORM>(),
            (std::vector<std::string>{"AlertLevel", "AlertMessage", "AlertTime", "DeviceId", "DeviceName", "ErrCode",
                                      "ExceptionLevel", "Id", "LogId", "OriginalMessage", "ServiceName"}));
  EXPECT_EQ(ColumnNames<manage_task_map::AlertORM>(),
            (std::vector<std::string>{"alert_level", "alert_message", "alert_time", "device_id", "device_name",
                                      "err_code", "exception_level", "id", "log_id", "original_message",
                                      "service_name"}));
  EXPECT_EQ(Fields<manage_task_map::DeviceAlertTimeORM>(),
            (std::vector<std::string>{"DeviceName", "Id", "LastAlertTime"}));
  EXPECT_EQ(Fields<manage_task_map::DiagEventInfoORM>(),
            (std::vector<std::string>{"CreateTime", "CustomerId", "DeviceId", "DeviceName", "EventDesc", "EventId",
                                      "EventInfluence", "FailureType", "Id", "Level", "Model", "OccurTime",
                                      "RecoverTime", "Status"}));
  EXPECT_EQ(ColumnNames<manage_task_map::DiagEventInfoORM>(),
            (std::vector<std::string>{"create_time", "customer_id", "device_id", "device_name", "event_desc",
                                      "event_id", "event_influence", "failure_type", "id", "level", "model",
                                      "occur_time", "recover_time", "status"}));
  EXPECT_EQ(Fields<manage_task_map::LastDiagEventTimeORM>(),
            (std::vector<std::string>{"DeviceId", "Id", "LastDiagEventTime", "Type"}));
  // Counting alphabetically, index 7 is Id and index 3 is DeviceId.
  const Column& id = manage_task_map::AlertORM::kColumns[7];
  EXPECT_EQ(id.type, "binary(16);default:(UUID_TO_BIN(UUID()))");
  EXPECT_TRUE(id.primary_key);
  EXPECT_EQ(manage_task_map::AlertORM::kColumns[3].type, "binary(16)");  // device_id: the UUID type's own
}

// Sixteen bytes is the length a UUID must have. The error below reports 15 as invalid.
std::string Bytes16(char fill) { return std::string(16, fill); }

// ToORM fills fields in message order and stops at the first failure. Fields before DeviceId are
// copied, and the ones after keep their defaults.
TEST(AlertConversionTest, ShortDeviceIdStopsAfterDeviceName) {
  manage_task_map::Alert in;
  in.mutable_id()->set_uuid(Bytes16('i'));
  in.mutable_alerttime()->set_seconds(100);
  in.set_errcode("E1");
  in.set_originalmessage("orig");
  in.set_alertmessage("alert");
  in.set_alertlevel(manage_task_map::CUSTOMER);
  in.set_devicename("robot");
  // One byte short, which triggers the UUID length error.
  in.mutable_deviceid()->set_uuid(std::string(15, 'd'));
  in.set_servicename("svc");
  in.set_logid("log");
  in.set_exceptionlevel(manage_task_map::P2);
  // The copy lets the last check confirm that ToORM leaves its input unchanged.
  const manage_task_map::Alert before = in;

  Conversion<manage_task_map::AlertORM> row = ToORM(in);
  ASSERT_FALSE(row.status.ok());
  EXPECT_EQ(row.status.error().ToString(), "invalid UUID (got 15 bytes)");
  EXPECT_EQ(row.value.Id.bytes()[0], 'i');
  EXPECT_EQ(row.value.AlertTime, (Time{100, 0}));
  EXPECT_EQ(row.value.ErrCode, "E1");
  EXPECT_EQ(row.value.OriginalMessage, "orig");
  EXPECT_EQ(row.value.AlertMessage, "alert");
  // CUSTOMER is value 3 in the AlertLevel list checked by the Enums test.
  EXPECT_EQ(row.value.AlertLevel, 3);
  EXPECT_EQ(row.value.DeviceName, "robot");
  // The failing field is not written, so it stays nil.
  EXPECT_EQ(row.value.DeviceId, gormtype::kNil);
  EXPECT_EQ(row.value.ServiceName, "");
  EXPECT_EQ(row.value.LogId, "");
  // The input set P2, which is 2. Zero shows that conversion never reached this field.
  EXPECT_EQ(row.value.ExceptionLevel, 0);
  EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(in, before));
}

// Unset identifiers convert to nil without error. Enum values outside the named range, here 7
// where AlertLevel names only 0 to 3, pass through as integers in both directions.
TEST(AlertConversionTest, UnsetIdsAndUnnamedLevels) {
  manage_task_map::Alert in;
  in.set_alertlevel(static_cast<manage_task_map::AlertLevel>(7));
  in.set_exceptionlevel(static_cast<manage_task_map::ExceptionLevel>(7));
  Conversion<manage_task_map::AlertORM> row = ToORM(in);
  ASSERT_TRUE(row.status.ok());
  EXPECT_EQ(row.value.Id, gormtype::kNil);
  EXPECT_EQ(row.value.DeviceId, gormtype::kNil);
  EXPECT_EQ(row.value.AlertLevel, 7);
  Conversion<manage_task_map::Alert> back = ToPB(row.value);
  ASSERT_TRUE(back.status.ok());
  // The return trip does not restore an unset identifier. Nil comes back as sixteen zero bytes.
  EXPECT_EQ(back.value.id().uuid(), Bytes16('\0'));
  EXPECT_EQ(back.value.deviceid().uuid(), Bytes16('\0'));
  EXPECT_EQ(back.value.alertlevel(), 7);
  EXPECT_EQ(back.value.exceptionlevel(), 7);
  // An unset AlertTime stays unset in both directions.
  EXPECT_FALSE(back.value.has_alerttime());
}

TEST(AlertConversionTest, DeviceAlertTimeWithoutTime) {
  manage_task_map::DeviceAlertTime in;
  in.set_devicename("robot");
  Conversion<manage_task_map::DeviceAlertTimeORM> row = ToORM(in);
  // A missing timestamp becomes an empty optional rather than a zero time, and converts back to an
  // unset field.
  EXPECT_FALSE(row.value.LastAlertTime.has_value());
  Conversion<manage_task_map::DeviceAlertTime> back = ToPB(row.value);
  EXPECT_FALSE(back.value.has_lastalerttime());
  EXPECT_EQ(back.value.devicename(), "robot");
}

// The timestamps lie outside what signed 64-bit nanoseconds can hold. For example, 20,000,000,000
// s × 10^9 = 2 × 10^19, which exceeds about 9.22 × 10^18. The exact round trip therefore requires
// times not to be narrowed to that range.
TEST(DiagnosticConversionTest, RoundTripAndNullTimes) {
  manage_task_map::DiagEventInfo in;
  in.mutable_id()->set_uuid(Bytes16('1'));
  in.set_event_id(12);
  in.set_level(manage_task_map::LEVEL_SLIGHT);
  in.set_model(manage_task_map::MODEL_SYSTEMD_MONITOR);
  in.mutable_occur_time()->set_seconds(-86'400);  // before 1970
  in.set_event_desc("pump stuck");
  in.set_status(manage_task_map::RECOVER_STATUS);
  in.set_failure_type(manage_task_map::CURRENT);
  in.mutable_device_id()->set_uuid(Bytes16('2'));
  in.set_device_name("robot-7");
  in.mutable_create_time()->set_seconds(20'000'000'000);  // after 2262
  in.set_event_influence("none");
  in.mutable_customerid()->set_uuid(Bytes16('3'));
  Conversion<manage_task_map::DiagEventInfoORM> row = ToORM(in);
  ASSERT_TRUE(row.status.ok());
  // recover_time was never set, so the row holds no value for it.
  EXPECT_FALSE(row.value.RecoverTime.has_value());
  Conversion<manage_task_map::DiagEventInfo> back = ToPB(row.value);
  ASSERT_TRUE(back.status.ok());
  // Full equality proves that every field, including the unset recover_time, comes back as it went
  // in.
  EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(back.value, in));

  // A default row has empty times and nil identifiers. They come back as unset timestamps and
  // sixteen zero bytes respectively.
  manage_task_map::DiagEventInfoORM empty;
  back = ToPB(empty);
  EXPECT_FALSE(back.value.has_occur_time());
  EXPECT_EQ(back.value.id().uuid(), Bytes16('\0'));
  EXPECT_EQ(back.value.device_id().uuid(), Bytes16('\0'));
  EXPECT_EQ(back.value.customerid().uuid(), Bytes16('\0'));
}

}  // namespace
}  // namespace brovin::orm
