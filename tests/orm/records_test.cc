// The alert and diagnostic record schemas as registered, and their row
// types and conversions.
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

const std::vector<std::string> kAlertImports = {
    "utils/uuid.proto",           "google/protobuf/empty.proto", "orm/options.proto",
    "query/collection_operators.proto", "google/api/annotations.proto", "google/protobuf/timestamp.proto",
    "google/protobuf/field_mask.proto"};
const std::vector<std::string> kDiagnosticImports = {
    "google/protobuf/timestamp.proto", "utils/uuid.proto",  "orm/options.proto",
    "query/collection_operators.proto", "google/api/annotations.proto", "google/protobuf/field_mask.proto",
    "google/protobuf/empty.proto"};

TEST(RecordSchemaTest, Files) {
  test::ExpectSchemaFile({"cloud/operate_alert.proto", "manage_task_map", kAlertImports, 22, 2, 1});
  test::ExpectSchemaFile({"cloud/operate_diagnostic.proto", "manage_task_map", kDiagnosticImports, 23, 4, 1});
  EXPECT_EQ(test::EnumValues("manage_task_map.AlertLevel"),
            (std::vector<std::pair<std::string, int>>{
                {"UNSPECIFIED", 0}, {"DEVELOPMENT", 1}, {"OPERATIONS", 2}, {"CUSTOMER", 3}}));
  EXPECT_EQ(test::EnumValues("manage_task_map.ExceptionLevel"),
            (std::vector<std::pair<std::string, int>>{{"P0", 0}, {"P1", 1}, {"P2", 2}, {"P3", 3}}));
  EXPECT_EQ(test::EnumValues("manage_task_map.FailureModel").size(), 7u);
  EXPECT_EQ(test::EnumValues("manage_task_map.FailureModel").back(),
            (std::pair<std::string, int>{"MODEL_SYSTEMD_MONITOR", 6}));
  EXPECT_EQ(test::EnumValues("manage_task_map.FailureStatus"),
            (std::vector<std::pair<std::string, int>>{{"NONE_STATUS", 0}, {"EXIST_STATUS", 1}, {"RECOVER_STATUS", 2}}));
  EXPECT_EQ(test::EnumValues("manage_task_map.FailureType"),
            (std::vector<std::pair<std::string, int>>{{"HISTORY", 0}, {"CURRENT", 1}}));
}

struct RecordGroup {
  std::string record;
  std::string entity;
  std::string prefix;
};

struct ServiceExpectation {
  std::string file;
  std::string service;
  std::vector<std::string> messages;  // in descriptor order
  std::vector<RecordGroup> groups;
};

std::vector<std::string> CrudMessages(const std::string& entity) {
  std::vector<std::string> names;
  for (const char* form : {"Create%Req", "Create%Resp", "Read%Req", "Read%Resp", "Update%Req", "Update%Resp",
                           "Delete%Req", "List%ReqFilter", "List%Req", "List%Resp"}) {
    std::string name = form;
    name.replace(name.find('%'), 1, entity);
    names.push_back(name);
  }
  return names;
}

std::vector<std::string> Concat(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

std::vector<ServiceExpectation> Services() {
  return {
      {"cloud/operate_alert.proto", "OperateAlertServer",
       Concat({{"Alert"}, CrudMessages("Alert"), {"DeviceAlertTime"}, CrudMessages("DeviceAlertTime")}),
       {{"Alert", "Alert", "alert"}, {"DeviceAlertTime", "DeviceAlertTime", "device_alert_time"}}},
      {"cloud/operate_diagnostic.proto", "OperateDiagEventInfoServer",
       Concat({{"DiagEventInfo", "DiagEventInfoList"}, CrudMessages("DiagEventInfo"), {"LastDiagEventTime"},
               CrudMessages("LastDiagEventTime")}),
       {{"DiagEventInfo", "DiagEventInfo", "diag_event_info"},
        {"LastDiagEventTime", "LastDiagEventTime", "last_diag_event_time"}}},
  };
}

// The message order, record options, and the service's operations with
// their HTTP rules and object types.
TEST(RecordSchemaTest, MessagesServicesAndRoutes) {
  for (const ServiceExpectation& want : Services()) {
    SCOPED_TRACE(want.file);
    const FileDescriptor* file = test::FindSchemaFile(want.file);
    ASSERT_NE(file, nullptr);
    std::vector<std::string> messages;
    std::vector<std::string> records;
    for (int i = 0; i < file->message_type_count(); ++i) {
      const Descriptor* m = file->message_type(i);
      messages.push_back(m->name());
      if (m->options().GetExtension(ormopt::record).ormable()) records.push_back(m->name());
    }
    EXPECT_EQ(messages, want.messages);
    std::vector<std::string> want_records;
    for (const RecordGroup& g : want.groups) want_records.push_back(g.record);
    EXPECT_EQ(records, want_records);

    ASSERT_EQ(file->service_count(), 1);
    const auto* service = file->service(0);
    EXPECT_EQ(service->name(), want.service);
    EXPECT_TRUE(service->options().GetExtension(ormopt::service).autogen());
    ASSERT_EQ(service->method_count(), static_cast<int>(5 * want.groups.size()));
    int index = 0;
    for (const RecordGroup& g : want.groups) {
      for (const char* op : {"create", "read", "update", "delete", "list"}) {
        const MethodDescriptor* m = service->method(index++);
        std::string verb = op;
        verb[0] = static_cast<char>(verb[0] - 'a' + 'A');
        SCOPED_TRACE(m->name());
        EXPECT_EQ(m->name(), verb + g.entity);
        EXPECT_EQ(m->input_type()->name(), verb + g.entity + "Req");
        EXPECT_EQ(m->output_type()->full_name(),
                  verb == "Delete" ? "google.protobuf.Empty" : "manage_task_map." + verb + g.entity + "Resp");
        const google::api::HttpRule& rule = m->options().GetExtension(google::api::http);
        const std::string path = "/api/v1/gorm/" + g.prefix + "/" + op;
        if (verb == "Read") {
          EXPECT_EQ(rule.get(), path);
          EXPECT_EQ(rule.body(), "");
        } else {
          EXPECT_EQ(rule.post(), path);
          EXPECT_EQ(rule.body(), "*");
        }
        EXPECT_EQ(m->options().GetExtension(ormopt::method).object_type(), verb == "Delete" ? g.record : "");
      }
    }
  }
}

TEST(RecordSchemaTest, KeyColumnOptionAndJsonNames) {
  const Descriptor* diag = DescriptorPool::generated_pool()->FindMessageTypeByName("manage_task_map.DiagEventInfo");
  ASSERT_NE(diag, nullptr);
  std::vector<std::string> json;
  for (int i = 0; i < diag->field_count(); ++i) json.push_back(diag->field(i)->json_name());
  EXPECT_EQ(json, (std::vector<std::string>{"id", "eventId", "level", "model", "occurTime", "eventDesc", "status",
                                            "failureType", "deviceId", "deviceName", "recoverTime", "createTime",
                                            "eventInfluence", "CustomerId"}));
  const ormopt::ColumnOptions& key = diag->field(0)->options().GetExtension(ormopt::column);
  EXPECT_EQ(key.type(), "binary(16);default:(UUID_TO_BIN(UUID()))");
  EXPECT_TRUE(key.primary_key());
  EXPECT_FALSE(diag->field(8)->options().HasExtension(ormopt::column));
}

template <typename Row>
std::vector<std::string> Fields() {
  std::vector<std::string> names;
  for (const Column& c : Row::kColumns) names.emplace_back(c.field);
  return names;
}
template <typename Row>
std::vector<std::string> ColumnNames() {
  std::vector<std::string> names;
  for (const Column& c : Row::kColumns) names.emplace_back(c.name);
  return names;
}

TEST(RecordRowTest, TablesFieldsAndColumns) {
  EXPECT_EQ(manage_task_map::AlertORM::TableName(), "alerts");
  EXPECT_EQ(manage_task_map::DeviceAlertTimeORM::TableName(), "device_alert_times");
  EXPECT_EQ(manage_task_map::DiagEventInfoORM::TableName(), "diag_event_infos");
  EXPECT_EQ(manage_task_map::LastDiagEventTimeORM::TableName(), "last_diag_event_times");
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
  const Column& id = manage_task_map::AlertORM::kColumns[7];
  EXPECT_EQ(id.type, "binary(16);default:(UUID_TO_BIN(UUID()))");
  EXPECT_TRUE(id.primary_key);
  EXPECT_EQ(manage_task_map::AlertORM::kColumns[3].type, "binary(16)");  // device_id: the UUID type's own
}

std::string Bytes16(char fill) { return std::string(16, fill); }

TEST(AlertConversionTest, ShortDeviceIdStopsAfterDeviceName) {
  manage_task_map::Alert in;
  in.mutable_id()->set_uuid(Bytes16('i'));
  in.mutable_alerttime()->set_seconds(100);
  in.set_errcode("E1");
  in.set_originalmessage("orig");
  in.set_alertmessage("alert");
  in.set_alertlevel(manage_task_map::CUSTOMER);
  in.set_devicename("robot");
  in.mutable_deviceid()->set_uuid(std::string(15, 'd'));
  in.set_servicename("svc");
  in.set_logid("log");
  in.set_exceptionlevel(manage_task_map::P2);
  const manage_task_map::Alert before = in;

  Conversion<manage_task_map::AlertORM> row = ToORM(in);
  ASSERT_FALSE(row.status.ok());
  EXPECT_EQ(row.status.error().ToString(), "invalid UUID (got 15 bytes)");
  EXPECT_EQ(row.value.Id.bytes()[0], 'i');
  EXPECT_EQ(row.value.AlertTime, (Time{100, 0}));
  EXPECT_EQ(row.value.ErrCode, "E1");
  EXPECT_EQ(row.value.OriginalMessage, "orig");
  EXPECT_EQ(row.value.AlertMessage, "alert");
  EXPECT_EQ(row.value.AlertLevel, 3);
  EXPECT_EQ(row.value.DeviceName, "robot");
  EXPECT_EQ(row.value.DeviceId, gormtype::kNil);
  EXPECT_EQ(row.value.ServiceName, "");
  EXPECT_EQ(row.value.LogId, "");
  EXPECT_EQ(row.value.ExceptionLevel, 0);
  EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(in, before));
}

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
  EXPECT_EQ(back.value.id().uuid(), Bytes16('\0'));
  EXPECT_EQ(back.value.deviceid().uuid(), Bytes16('\0'));
  EXPECT_EQ(back.value.alertlevel(), 7);
  EXPECT_EQ(back.value.exceptionlevel(), 7);
  EXPECT_FALSE(back.value.has_alerttime());
}

TEST(AlertConversionTest, DeviceAlertTimeWithoutTime) {
  manage_task_map::DeviceAlertTime in;
  in.set_devicename("robot");
  Conversion<manage_task_map::DeviceAlertTimeORM> row = ToORM(in);
  EXPECT_FALSE(row.value.LastAlertTime.has_value());
  Conversion<manage_task_map::DeviceAlertTime> back = ToPB(row.value);
  EXPECT_FALSE(back.value.has_lastalerttime());
  EXPECT_EQ(back.value.devicename(), "robot");
}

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
  EXPECT_FALSE(row.value.RecoverTime.has_value());
  Conversion<manage_task_map::DiagEventInfo> back = ToPB(row.value);
  ASSERT_TRUE(back.status.ok());
  EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(back.value, in));

  manage_task_map::DiagEventInfoORM empty;
  back = ToPB(empty);
  EXPECT_FALSE(back.value.has_occur_time());
  EXPECT_EQ(back.value.id().uuid(), Bytes16('\0'));
  EXPECT_EQ(back.value.device_id().uuid(), Bytes16('\0'));
  EXPECT_EQ(back.value.customerid().uuid(), Bytes16('\0'));
}

}  // namespace
}  // namespace brovin::orm
