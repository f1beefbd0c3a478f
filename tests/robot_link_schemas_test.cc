// The robot-link schemas (remote terminal, tunnels, ping, video, recording,
// sessions, task management, object storage, data sync and upload, OTA,
// update triggers) as the generated pool and classes see them.
//
// Each table has one row per file, message, service, enumeration or wire
// case; a new robot-link schema file adds its rows to the tables below.
// No test sets or prints a credential (object-store keys, session or stream
// tokens): where such a field matters on the wire it is left empty.

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/message.h>

#include "cloud/robot_data_sync.pb.h"
#include "cloud/robot_ota.pb.h"
#include "cloud/robot_ota_server.pb.h"
#include "cloud/robot_ping.pb.h"
#include "cloud/robot_pty.pb.h"
#include "cloud/robot_stream_video.pb.h"
#include "cloud/robot_tunnel.pb.h"
#include "cloud/robot_upload_data.pb.h"
#include "cloud/s3_server.pb.h"
#include "cloud/session_manage.pb.h"
#include "cloud/task_manage.pb.h"
#include "schemas/schema_info.h"
#include "tests/schema_checks.h"

namespace brovin::schemas {
namespace {

namespace pb = google::protobuf;
using ::testing::ElementsAre;

using EnumValueList = std::vector<std::pair<std::string, int>>;

// The generated pool holds the descriptor of every schema compiled into this test binary. Every
// by-name lookup below goes through it, so a lookup of a schema that is not linked in comes back
// null.
const pb::DescriptorPool& Pool() { return *pb::DescriptorPool::generated_pool(); }

// The list is a function-local static, built once on the first call. The returned reference stays
// valid for the whole run. FilesHaveTheirCounts asserts that its table has exactly as many rows as
// this list has paths, so a new file needs both an entry here and a row there.
const std::vector<std::string>& RobotLinkFiles() {
  static const std::vector<std::string> files = {
      "cloud/robot_pty.proto",          "cloud/robot_tunnel.proto",        "cloud/robot_ping.proto",
      "cloud/robot_stream_video.proto", "cloud/robot_record.proto",        "cloud/session_manage.proto",
      "cloud/task_manage.proto",        "cloud/s3_server.proto",           "cloud/robot_data_sync.proto",
      "cloud/robot_upload_data.proto",  "cloud/robot_ota_server.proto",    "cloud/robot_ota.proto",
      "cloud/robot_trigger.proto",      "cloud/robot_config_manage.proto", "cloud/robot_calibration_manage.proto",
  };
  return files;
}

// ---------------------------------------------------------------------------
// Files: path, package, imports in order, messages (nested and map entries
// included), enums (nested included), services.

TEST(RobotLinkSchemasTest, FilesHaveTheirCounts) {
  // These shared import paths keep the rows short. Each row's import list is compared in order, so
  // the same imports in another order would not match.
  const std::string empty = "google/protobuf/empty.proto";
  const std::string timestamp = "google/protobuf/timestamp.proto";
  const std::string sv = "utils/service_version.proto";
  const std::string uuid = "utils/uuid.proto";
  // The three numbers after the imports count messages, enums and services. For robot_pty, 9 is
  // the eight top-level messages plus the CreateSessionsRequest.EnvsEntry map entry, and 2 is Code
  // plus PtyMsg.MsgType. For session_manage, 10 is nine top-level messages plus
  // ListSessionResp.SessionStateInfo. Its 0 enums fit with the field types
  // session_manage.SessionType and session_manage.SessionState being declared in another file of
  // the same package. The last three rows have no messages and no enums, only one service each.
  const test::SchemaFileExpectation files[] = {
      {"cloud/robot_pty.proto", "robot_pty", {timestamp, empty, sv, uuid}, 9, 2, 1},
      {"cloud/robot_tunnel.proto", "robot_tunnel", {empty, timestamp, "utils/address.proto", uuid}, 10, 0, 1},
      {"cloud/robot_ping.proto", "robot_ping", {empty, sv, "cloud/arm_control.proto"}, 6, 2, 1},
      {"cloud/robot_stream_video.proto", "robot_stream_video", {empty, sv}, 4, 1, 1},
      {"cloud/robot_record.proto", "robot_record", {}, 2, 0, 1},
      {"cloud/session_manage.proto",
       "session_manage",
       {empty, uuid, sv, "cloud/session_types.proto", "cloud/robot_stream_video.proto"},
       10,
       0,
       2},
      {"cloud/task_manage.proto",
       "task_manage",
       {"robot/pose.proto", "robot/task_center.proto", "google/protobuf/duration.proto", timestamp, empty,
        "cloud/operate_diagnostic.proto"},
       7,
       2,
       1},
      {"cloud/s3_server.proto", "s3_server", {}, 4, 1, 1},
      {"cloud/robot_data_sync.proto", "robot_data_sync", {empty, uuid, "cloud/device_info.proto"}, 2, 0, 1},
      {"cloud/robot_upload_data.proto", "robot_upload_data", {empty, "cloud/meta_backend.proto", uuid, sv}, 2, 0, 1},
      {"cloud/robot_ota_server.proto", "robot_ota_server", {}, 6, 3, 1},
      {"cloud/robot_ota.proto", "robot_ota", {empty, sv, "cloud/robot_ota_server.proto"}, 2, 0, 1},
      {"cloud/robot_trigger.proto", "robot_trigger", {empty, sv}, 0, 0, 1},
      {"cloud/robot_config_manage.proto", "robot_config_manage", {empty, sv}, 0, 0, 1},
      {"cloud/robot_calibration_manage.proto", "robot_calibration_manage", {empty, sv}, 0, 0, 1},
  };
  // This compares only counts, not paths. ASSERT stops the test before the rows are checked, so
  // the report is not hiding a row that is missing from one side.
  ASSERT_EQ(std::size(files), RobotLinkFiles().size());
  // Each row goes whole to test::ExpectSchemaFile. The path, the package, the ordered imports and
  // all three counts are judged together per file.
  for (const auto& file : files) test::ExpectSchemaFile(file);
}

// Every file, the three without messages included, yields its compressed
// descriptor once and keeps handing out the same bytes.
TEST(RobotLinkSchemasTest, EveryFileHasItsCompressedDescriptor) {
  // The three message-less files are in this list, so the cache is also checked for files whose
  // descriptors hold only a service.
  for (const std::string& path : RobotLinkFiles()) {
    SCOPED_TRACE(path);
    // A null result means the path is not in the pool. ASSERT ends this file's iteration before
    // the pointer is dereferenced.
    const pb::FileDescriptor* file = test::FindSchemaFile(path);
    ASSERT_NE(file, nullptr);
    const std::string& gz = CompressedDescriptor(*file);
    // At least two bytes must exist before the prefix is compared. The expected "1f 8b" is the
    // standard gzip magic number.
    ASSERT_GE(gz.size(), 2u);
    EXPECT_EQ(test::SpacedHex(gz.substr(0, 2)), "1f 8b");
    // This compares addresses, not contents. A second call must return a reference to the very
    // same stored string, so the compressed form is kept per file and not rebuilt on each call.
    EXPECT_EQ(&CompressedDescriptor(*file), &gz);
    pb::FileDescriptorProto proto;
    // The serialized descriptor must parse as a FileDescriptorProto, and its name must be the path
    // it was looked up by.
    ASSERT_TRUE(proto.ParseFromString(SerializedDescriptor(*file)));
    EXPECT_EQ(proto.name(), path);
  }
}

// ---------------------------------------------------------------------------
// Messages: per file, the top-level messages in declaration order, and every
// field of every message as "number name type" in declaration order (the type
// as "repeated T" or "map<K, V>" where it is one).

std::string TypeText(const pb::FieldDescriptor& field) {
  // A map field is rendered only in its map form: this branch returns before the "repeated "
  // prefix is added. Field 0 of the entry is the key and field 1 is the value, each rendered by
  // recursion. envs therefore becomes "map<string, string>", not "repeated
  // robot_pty.CreateSessionsRequest.EnvsEntry".
  if (field.is_map()) {
    const pb::Descriptor& entry = *field.message_type();
    return "map<" + TypeText(*entry.field(0)) + ", " + TypeText(*entry.field(1)) + ">";
  }
  // Message and enum types use their full names, for example "utils.UUID" or
  // "robot_pty.PtyMsg.MsgType". Scalars fall back to the protobuf type name, such as "uint32",
  // "bytes" or "double".
  std::string type = field.message_type() != nullptr ? field.message_type()->full_name()
                     : field.enum_type() != nullptr  ? field.enum_type()->full_name()
                                                     : field.type_name();
  // For example, Robot's second field yields "repeated robot_tunnel.ServiceDesc", which FieldText
  // turns into "2 services repeated robot_tunnel.ServiceDesc".
  return (field.is_repeated() ? "repeated " : "") + type;
}

std::string FieldText(const pb::FieldDescriptor& field) {
  // The number comes first, so a renumbered field fails the comparison even when its name and type
  // are unchanged, for example "6 id utils.UUID".
  return std::to_string(field.number()) + " " + field.name() + " " + TypeText(field);
}

// Fields are walked by index, which is declaration order, not number order. Tunnel's list
// therefore starts with "6 id utils.UUID" before "1 peer utils.PeerAddress".
std::vector<std::string> FieldTexts(const pb::Descriptor& message) {
  std::vector<std::string> out;
  for (int i = 0; i < message.field_count(); ++i) out.push_back(FieldText(*message.field(i)));
  return out;
}

// One expected message: its name relative to the file's package, and its field texts exactly as
// FieldTexts renders them.
struct MessageCase {
  std::string name;  // within the package; "Outer.Inner" for a nested message
  std::vector<std::string> fields;
};

// The expected messages of one file. A name with a dot is read as nested: its fields are checked,
// but it is left out of the top-level order check.
struct FileMessagesCase {
  std::string path;
  std::vector<MessageCase> messages;  // top-level ones in declaration order, each nested one after its parent
};

// Files without messages (trigger, config management, calibration management) have no entry here.
// Field-less messages such as SyncCronTaskReq or InstallReq appear with an empty field list, so
// that any field added later fails the test.
std::vector<FileMessagesCase> FileMessagesCases() {
  const std::string ts = "google.protobuf.Timestamp";
  return {
      {"cloud/robot_pty.proto",
       {{"WinSize", {"1 rows uint32", "2 cols uint32"}},
        {"Session", {"1 sessionid utils.UUID", "2 create_time " + ts}},
        {"PtyMsg",
         {"1 type robot_pty.PtyMsg.MsgType", "2 error robot_pty.Code", "3 sessionid utils.UUID", "4 data bytes",
          "5 win robot_pty.WinSize"}},
        {"CreateSessionsRequest", {"1 envs map<string, string>", "2 win robot_pty.WinSize"}},
        {"CreateSessionsRequest.EnvsEntry", {"1 key string", "2 value string"}},
        {"CreateSessionsResponse", {"1 result robot_pty.Code", "2 sessionid utils.UUID"}},
        {"ListSessionsResponse", {"1 activeSessions repeated robot_pty.Session"}},
        {"CloseSessionRequest", {"1 sessionid utils.UUID"}},
        {"CloseSessionResponse", {"1 result robot_pty.Code"}}}},
      {"cloud/robot_tunnel.proto",
       {{"GetRobotsStatusRequest", {"1 robotKeys repeated utils.UUID"}},
        {"GetRobotsStatusResponse", {"1 activeRobotKeys repeated utils.UUID"}},
        {"GetRobotsServicesRequest", {"1 robotKeys repeated utils.UUID"}},
        {"GetRobotsServicesResponse", {"1 robots repeated robot_tunnel.Robot"}},
        {"ListRobotsResponse", {"1 robots repeated robot_tunnel.Robot"}},
        {"MethodDesc", {"1 name string", "2 input string", "3 output string"}},
        {"StreamDesc",
         {"1 name string", "2 ServerStreams bool", "3 ClientStreams bool", "4 input string", "5 output string"}},
        {"ServiceDesc",
         {"1 name string", "2 version string", "3 methods repeated robot_tunnel.MethodDesc",
          "4 streams repeated robot_tunnel.StreamDesc"}},
        {"Tunnel",
         {"6 id utils.UUID", "1 peer utils.PeerAddress", "2 services repeated robot_tunnel.ServiceDesc",
          "3 createAt " + ts, "4 lastSend " + ts, "5 lastRecv " + ts}},
        {"Robot",
         {"1 id utils.UUID", "2 services repeated robot_tunnel.ServiceDesc",
          "3 tunnels repeated robot_tunnel.Tunnel"}}}},
      {"cloud/robot_ping.proto",
       {{"JointAngle", {"1 angle repeated double"}},
        {"MainArmRequestMsg",
         {"1 RequestType robot_ping.MainArmClientRequestType", "2 enablePower bool", "3 angle robot_ping.JointAngle",
          "4 forceFeedback arm_control.Wrench", "5 openForceFeedback bool", "6 timestamp int64"}},
        {"MainArmRespMsg",
         {"1 RequestType robot_ping.MainArmClientRequestType", "2 id string", "3 success bool", "4 error string",
          "5 timestamp int64"}},
        {"MainArmStates",
         {"1 angle robot_ping.JointAngle", "2 pose repeated double", "3 timestamp int64", "4 gripSignal bool",
          "5 enablePower bool", "6 error string", "7 state robot_ping.MainArmState", "8 isForceFeedbackOpen bool"}},
        {"PingRequest", {"1 data bytes"}},
        {"PingResponse", {"1 data bytes"}}}},
      {"cloud/robot_stream_video.proto",
       {{"ChangeResolutionReq", {"1 sessionId string", "2 token string", "3 resolution robot_stream_video.Resolution"}},
        {"OpenStreamVideoReq", {"1 sessionId string", "2 token string", "3 resolution robot_stream_video.Resolution"}},
        {"OpenStreamVideoResp", {"1 deviceId string"}},
        {"CloseStreamVideoReq", {"1 sessionId string", "2 token string"}}}},
      {"cloud/robot_record.proto", {{"RecordRequest", {"1 name string"}}, {"RecordReply", {"1 message string"}}}},
      {"cloud/session_manage.proto",
       {{"OpenSessionReq",
         {"1 serverId utils.UUID", "2 clientId string", "3 userId string", "4 sessionType session_manage.SessionType",
          "5 resolution robot_stream_video.Resolution"}},
        {"OpenSessionResp", {"1 sessionId utils.UUID", "2 token utils.UUID", "3 deviceId string"}},
        {"CloseSessionReq",
         {"1 sessionId utils.UUID", "2 token utils.UUID", "3 serverId utils.UUID", "4 userId string",
          "5 sessionType session_manage.SessionType"}},
        {"ListSessionReq", {"1 ids repeated string", "2 sessionType session_manage.SessionType"}},
        {"ListSessionResp", {"1 Sessions repeated session_manage.ListSessionResp.SessionStateInfo"}},
        {"ListSessionResp.SessionStateInfo",
         {"1 sessionId string", "2 token string", "3 serverId string", "4 clientId string",
          "5 sessionState session_manage.SessionState"}},
        {"UpdateSessionStateReq",
         {"1 sessionId utils.UUID", "2 token utils.UUID", "3 robotId utils.UUID",
          "4 sessionType session_manage.SessionType", "5 isClient bool", "6 errorcode int32"}},
        {"UpdateSessionStateResp", {"1 active bool"}},
        {"StartArmControlSessionWithTokenReq", {"1 sessionId utils.UUID", "2 token utils.UUID"}},
        {"StopArmControlSessionWithTokenReq", {"1 sessionId utils.UUID", "2 token utils.UUID"}}}},
      {"cloud/task_manage.proto",
       {{"SyncCronTaskReq", {}},
        {"SyncCronTaskResp", {}},
        {"UpdateRecordStatusReq",
         {"1 RecordId string", "2 RecordStatus task_manage.TaskRecordStatus",
          "3 execution_time google.protobuf.Duration", "4 cover_points repeated pose.Pose", "5 task_start_time " + ts,
          "6 task_end_time " + ts}},
        {"UpdateRecordStatusResp", {}},
        {"BsRecordData",
         {"1 BsId string", "2 Tag task_center.SupplyTag", "3 Status int32", "4 FailMsg string", "5 StartAt int64",
          "6 EndAt int64", "7 WaterCost int64", "8 PowerCost int64"}},
        {"TaskDataManageReq",
         {"1 Cmd task_manage.TaskDataManageCmd", "2 BsRecordData task_manage.BsRecordData",
          "3 TaskDesc task_center.TaskDesc", "4 UpdateRecordStatusReq task_manage.UpdateRecordStatusReq"}},
        {"TaskDataManageResp", {}}}},
      {"cloud/s3_server.proto",
       {{"S3UploadFileRequest", {"1 file bytes", "2 type s3_server.S3Type"}},
        {"S3UploadFileResponse", {"1 key string"}},
        {"S3DownloadFileRequest", {"1 key string", "2 type s3_server.S3Type"}},
        {"S3DownloadFileResponse", {"1 file bytes"}}}},
      {"cloud/robot_data_sync.proto",
       {{"SyncData",
         {"1 DeviceId utils.UUID", "2 BoardId utils.UUID", "3 DeviceVersion device_info.RobotVersionEnum",
          "4 BoardType device_info.HardwareBoardType", "5 EnvStatus device_info.RobotStatusEnum"}},
        {"MigrateEnvReq", {"1 EnvStatus device_info.RobotStatusEnum"}}}},
      {"cloud/robot_upload_data.proto",
       {{"UploadFileRequest",
         {"1 metaPath string", "2 metaId utils.UUID", "3 s3Token meta_backend.S3Token", "4 objKey string"}},
        {"UploadFileResponse", {"1 exist bool"}}}},
      {"cloud/robot_ota_server.proto",
       {{"InstallReq", {}},
        {"InstallResp", {"1 result robot_ota_server.InstallRetCode"}},
        {"WhetherOTAReq", {}},
        {"WhetherOTAResp", {"1 result robot_ota_server.WhetherOTACode"}},
        {"GetOTAStatusReq", {}},
        {"GetOTAStatusResp", {"1 result robot_ota_server.OTAStatus"}}}},
      {"cloud/robot_ota.proto",
       {{"OperationOTAReq", {}}, {"OperationOTAResp", {"1 code robot_ota_server.InstallRetCode"}}}},
  };
}

// For each file, the top-level order is checked first, then every listed message is looked up by
// full name and its fields are compared in declaration order.
TEST(RobotLinkSchemasTest, MessagesHaveTheirFieldsInOrder) {
  for (const FileMessagesCase& c : FileMessagesCases()) {
    SCOPED_TRACE(c.path);
    const pb::FileDescriptor* file = test::FindSchemaFile(c.path);
    ASSERT_NE(file, nullptr);
    std::vector<std::string> want_top_level;
    for (const MessageCase& m : c.messages) {
      // Only dot-free names go into the expected top-level order. For robot_pty that leaves eight
      // names; CreateSessionsRequest.EnvsEntry is dropped.
      if (m.name.find('.') == std::string::npos) want_top_level.push_back(m.name);
    }
    std::vector<std::string> top_level;
    // The file's own top-level list is taken in declaration order. Adding, removing or moving a
    // message changes it even when every field list still matches.
    for (int i = 0; i < file->message_type_count(); ++i) top_level.push_back(file->message_type(i)->name());
    EXPECT_EQ(top_level, want_top_level);
    for (const MessageCase& m : c.messages) {
      SCOPED_TRACE(m.name);
      // The full name is the package, a dot and the relative name, for example
      // "session_manage.ListSessionResp.SessionStateInfo".
      const pb::Descriptor* message = Pool().FindMessageTypeByName(file->package() + "." + m.name);
      ASSERT_NE(message, nullptr);
      // The message must be declared in this very file, not merely resolvable under the package
      // from another file of the same package.
      EXPECT_EQ(message->file(), file);
      EXPECT_EQ(FieldTexts(*message), m.fields);
    }
  }
}

// The only options below the file level are the map entry's and the
// deprecation of Robot.services.
TEST(RobotLinkSchemasTest, OnlyTheMapEntryAndOneFieldCarryOptions) {
  // Each entry is a message full name, or a message full name followed by a field name. The final
  // ElementsAre fixes both the members and their order.
  std::vector<std::string> with_options;
  // The visitor is a std::function rather than a plain lambda so that it can call itself for
  // nested messages.
  std::function<void(const pb::Descriptor&)> visit = [&](const pb::Descriptor& message) {
    pb::DescriptorProto proto;
    // The copy into a DescriptorProto keeps only the options actually present. has_options is
    // therefore false for messages and fields that declare none, and true for a map entry, which
    // carries the map_entry option.
    message.CopyTo(&proto);
    if (proto.has_options()) with_options.push_back(message.full_name());
    for (const auto& field : proto.field()) {
      if (field.has_options()) with_options.push_back(message.full_name() + "." + field.name());
    }
    // The recursion walks nested messages depth first, which is how EnvsEntry inside
    // CreateSessionsRequest is reached. Enums, enum values, oneofs and services are never visited.
    for (int i = 0; i < message.nested_type_count(); ++i) visit(*message.nested_type(i));
  };
  for (const std::string& path : RobotLinkFiles()) {
    const pb::FileDescriptor* file = test::FindSchemaFile(path);
    ASSERT_NE(file, nullptr) << path;
    // Files are visited in RobotLinkFiles order, so robot_pty's entry must come before
    // robot_tunnel's field in the expected list.
    for (int i = 0; i < file->message_type_count(); ++i) visit(*file->message_type(i));
  }
  EXPECT_THAT(with_options, ElementsAre("robot_pty.CreateSessionsRequest.EnvsEntry", "robot_tunnel.Robot.services"));
}

// ---------------------------------------------------------------------------
// Index paths: top-level types by their place in the file, nested ones under
// their message; the map entry under its message too.

TEST(RobotLinkSchemasTest, TypesHaveTheirIndexPaths) {
  // Enums and messages are indexed in separate lists. Code is 0 as the file's first enum, even
  // though WinSize is message 0.
  EXPECT_THAT(IndexPath(*robot_pty::Code_descriptor()), ElementsAre(0));
  // PtyMsg is the third top-level message (index 2), and MsgType is its first nested enum.
  EXPECT_THAT(IndexPath(*robot_pty::PtyMsg_MsgType_descriptor()), ElementsAre(2, 0));
  EXPECT_THAT(IndexPath(*robot_pty::CreateSessionsRequest::descriptor()->nested_type(0)), ElementsAre(3, 0));
  // CloseSessionResponse is the eighth top-level message of robot_pty, so its index is 7. The map
  // entry is not counted at the top level.
  EXPECT_THAT(IndexPath(*robot_pty::CloseSessionResponse::descriptor()), ElementsAre(7));
  // Robot is the last of robot_tunnel's ten messages.
  EXPECT_THAT(IndexPath(*robot_tunnel::Robot::descriptor()), ElementsAre(9));
  EXPECT_THAT(IndexPath(*robot_ping::MainArmState_descriptor()), ElementsAre(1));
  // ListSessionResp is session_manage's fifth top-level message, and SessionStateInfo is its only
  // nested type.
  EXPECT_THAT(IndexPath(*session_manage::ListSessionResp_SessionStateInfo::descriptor()), ElementsAre(4, 0));
  EXPECT_THAT(IndexPath(*session_manage::StopArmControlSessionWithTokenReq::descriptor()), ElementsAre(8));
  // In task_manage, TaskRecordStatus is enum 0, so TaskDataManageCmd is 1.
  EXPECT_THAT(IndexPath(*task_manage::TaskDataManageCmd_descriptor()), ElementsAre(1));
  EXPECT_THAT(IndexPath(*task_manage::TaskDataManageResp::descriptor()), ElementsAre(6));
  EXPECT_THAT(IndexPath(*robot_ota_server::OTAStatus_descriptor()), ElementsAre(2));
  // OperationOTAReq takes index 0 in robot_ota, leaving 1 for the response.
  EXPECT_THAT(IndexPath(*robot_ota::OperationOTAResp::descriptor()), ElementsAre(1));
}

TEST(RobotLinkSchemasTest, EnvsIsAStringMapWithItsEntry) {
  const pb::FieldDescriptor* envs = robot_pty::CreateSessionsRequest::descriptor()->FindFieldByName("envs");
  ASSERT_NE(envs, nullptr);
  // ASSERT here keeps message_type() below from being read on a field that is not a map.
  ASSERT_TRUE(envs->is_map());
  const pb::Descriptor& entry = *envs->message_type();
  EXPECT_EQ(entry.full_name(), "robot_pty.CreateSessionsRequest.EnvsEntry");
  // The entry type is nested in the message that owns the field, which is why its index path is
  // (3, 0).
  EXPECT_EQ(entry.containing_type(), robot_pty::CreateSessionsRequest::descriptor());
  EXPECT_TRUE(entry.options().map_entry());
  EXPECT_EQ(FieldTexts(entry), (std::vector<std::string>{"1 key string", "2 value string"}));
  // A fresh message has an empty map, and nothing is written for it on the wire.
  EXPECT_TRUE(robot_pty::CreateSessionsRequest().envs().empty());
}

// ---------------------------------------------------------------------------
// Oneofs: members and numbers in order; the fields around them stay outside.

TEST(RobotLinkSchemasTest, OneofsHaveTheirMembers) {
  // message points into the generated pool. The members are listed in declaration order as "name
  // number".
  struct Case {
    const pb::Descriptor* message;
    std::string oneof;
    std::vector<std::string> members;  // "name number"
  };
  // In the three messages, the oneof holds every field except these: type in PtyMsg; RequestType
  // and timestamp in MainArmRequestMsg; RequestType, error and timestamp in MainArmRespMsg.
  const Case cases[] = {
      {robot_pty::PtyMsg::descriptor(), "msg", {"error 2", "sessionid 3", "data 4", "win 5"}},
      {robot_ping::MainArmRequestMsg::descriptor(),
       "RequestBody",
       {"enablePower 2", "angle 3", "forceFeedback 4", "openForceFeedback 5"}},
      {robot_ping::MainArmRespMsg::descriptor(), "RespBody", {"id 2", "success 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message->full_name());
    // Exactly one oneof per message. A second one declared later would stop this case.
    ASSERT_EQ(c.message->oneof_decl_count(), 1);
    const pb::OneofDescriptor& oneof = *c.message->oneof_decl(0);
    EXPECT_EQ(oneof.name(), c.oneof);
    std::vector<std::string> members;
    for (int i = 0; i < oneof.field_count(); ++i) {
      members.push_back(oneof.field(i)->name() + " " + std::to_string(oneof.field(i)->number()));
    }
    EXPECT_EQ(members, c.members);
    int outside = 0;
    // Each comparison adds 0 or 1. For MainArmRespMsg, 5 fields minus 2 members leaves 3 fields
    // outside.
    for (int i = 0; i < c.message->field_count(); ++i) outside += c.message->field(i)->containing_oneof() == nullptr;
    EXPECT_EQ(outside, c.message->field_count() - oneof.field_count());
  }
  // No other message of these files has a oneof.
  for (const std::string& path : RobotLinkFiles()) {
    const pb::FileDescriptor* file = test::FindSchemaFile(path);
    ASSERT_NE(file, nullptr);
    for (int i = 0; i < file->message_type_count(); ++i) {
      const pb::Descriptor& m = *file->message_type(i);
      // The three messages checked above are recognized by descriptor address, which is unique per
      // type in the pool.
      if (&m == robot_pty::PtyMsg::descriptor() || &m == robot_ping::MainArmRequestMsg::descriptor() ||
          &m == robot_ping::MainArmRespMsg::descriptor()) {
        continue;
      }
      EXPECT_EQ(m.oneof_decl_count(), 0) << m.full_name();
    }
  }
}

TEST(RobotLinkSchemasTest, PtyPayloadHoldsTheLastMemberSet) {
  robot_pty::PtyMsg msg;
  // A fresh message holds no member, and its kind reads ERROR because ERROR is number 0 of
  // MsgType.
  EXPECT_EQ(msg.msg_case(), robot_pty::PtyMsg::MSG_NOT_SET);
  EXPECT_EQ(msg.type(), robot_pty::PtyMsg::ERROR);

  // Setting the member to its zero value still selects it. The case is what records presence.
  msg.set_error(robot_pty::SUCCESS);
  EXPECT_EQ(msg.msg_case(), robot_pty::PtyMsg::kError);

  // rows is set on win only so that the next call can be seen to discard it.
  msg.mutable_win()->set_rows(24);
  // Selecting data clears win. The has_win, rows and error checks that follow all read defaults.
  msg.set_data("x");
  EXPECT_EQ(msg.msg_case(), robot_pty::PtyMsg::kData);
  EXPECT_FALSE(msg.has_win());
  EXPECT_EQ(msg.win().rows(), 0u);
  EXPECT_EQ(msg.error(), robot_pty::SUCCESS);  // the member's zero value while data is held
  // 0x22 is field 4 (data), length-delimited, then length 1 and the byte 'x' (0x78). The kind at
  // ERROR is 0 and is not written, and the 24 rows are gone with win.
  EXPECT_EQ(test::SpacedHex(msg.SerializeAsString()), "22 01 78");
}

TEST(RobotLinkSchemasTest, MainArmBodiesAtZeroAreToldApartByTheCase) {
  robot_ping::MainArmRequestMsg power;
  // false is enablePower's zero value, yet the call still makes it the held member.
  power.set_enablepower(false);
  robot_ping::MainArmRequestMsg angle;
  // mutable_angle alone selects angle, with an empty JointAngle.
  angle.mutable_angle();
  // Both reads give false. Only RequestBody_case tells a held false apart from a body of another
  // kind.
  EXPECT_FALSE(power.enablepower());
  EXPECT_FALSE(angle.enablepower());
  EXPECT_EQ(power.RequestBody_case(), robot_ping::MainArmRequestMsg::kEnablePower);
  EXPECT_EQ(angle.RequestBody_case(), robot_ping::MainArmRequestMsg::kAngle);

  // In decoding the member read last wins.
  robot_ping::MainArmRequestMsg decoded;
  // 0x10 01 is field 2 (enablePower) set to true. 0x28 00 is field 5 (openForceFeedback) set to
  // false.
  ASSERT_TRUE(decoded.ParseFromString(test::FromSpacedHex("10 01 28 00")));
  EXPECT_EQ(decoded.RequestBody_case(), robot_ping::MainArmRequestMsg::kOpenForceFeedback);
  // enablePower was true on the wire, but reading openForceFeedback replaced it, so the getter
  // returns the zero value.
  EXPECT_FALSE(decoded.enablepower());
  // Only the held member is written back, and it is written although it is false.
  EXPECT_EQ(test::SpacedHex(decoded.SerializeAsString()), "28 00");
}

// ---------------------------------------------------------------------------
// The tunnel's id: declared first, numbered 6.

TEST(RobotLinkSchemasTest, TunnelDeclaresItsIdFirst) {
  const pb::Descriptor* tunnel = robot_tunnel::Tunnel::descriptor();
  // Six fields in all: id, then five fields numbered 1 to 5.
  ASSERT_EQ(tunnel->field_count(), 6);
  EXPECT_EQ(tunnel->field(0)->name(), "id");
  EXPECT_EQ(tunnel->field(0)->number(), 6);
  // index() follows declaration order, so id is at index 0 whatever its number.
  EXPECT_EQ(tunnel->field(0)->index(), 0);
  EXPECT_EQ(tunnel->FindFieldByNumber(1)->name(), "peer");
  // peer sits at index 1 and has number 1.
  EXPECT_EQ(tunnel->FindFieldByNumber(1)->index(), 1);

  // Wire order follows the numbers: peer (1) before id (6).
  robot_tunnel::Tunnel both;
  // Both sub-messages are created empty; they are still written because a set message field has
  // presence.
  both.mutable_id();
  both.mutable_peer();
  // 0x0a is field 1 (peer) and 0x32 is field 6 (id), each length-delimited with length 0. The
  // order of the mutable_ calls does not matter.
  EXPECT_EQ(test::SpacedHex(both.SerializeAsString()), "0a 00 32 00");
}

// Robot.services is deprecated, so its generated accessors are too; it is
// reached by reflection here and behaves as any other repeated field.
TEST(RobotLinkSchemasTest, DeprecatedServicesStillTravel) {
  const pb::FieldDescriptor* services = robot_tunnel::Robot::descriptor()->FindFieldByName("services");
  ASSERT_NE(services, nullptr);
  EXPECT_TRUE(services->options().deprecated());
  // The sibling checks show that only Robot.services carries the flag, not every ServiceDesc list.
  EXPECT_FALSE(robot_tunnel::Robot::descriptor()->FindFieldByName("tunnels")->options().deprecated());
  EXPECT_FALSE(robot_tunnel::Tunnel::descriptor()->FindFieldByName("services")->options().deprecated());

  robot_tunnel::Robot robot;
  // The message's reflection object is also used on decoded, which has the same type.
  const pb::Reflection& reflection = *robot.GetReflection();
  // AddMessage returns the new element as a pb::Message. It is cast to the generated ServiceDesc
  // to set its name without using the deprecated accessors.
  static_cast<robot_tunnel::ServiceDesc*>(reflection.AddMessage(&robot, services))->set_name("s");
  const std::string wire = robot.SerializeAsString();
  // 0x12 is field 2 (services), length 3. Inside, 0a 01 73 is field 1 (name), length 1, the byte
  // 's'.
  EXPECT_EQ(test::SpacedHex(wire), "12 03 0a 01 73");

  robot_tunnel::Robot decoded;
  ASSERT_TRUE(decoded.ParseFromString(wire));
  // One element read back shows that deprecation changes nothing in parsing.
  ASSERT_EQ(reflection.FieldSize(decoded, services), 1);
  EXPECT_EQ(static_cast<const robot_tunnel::ServiceDesc&>(reflection.GetRepeatedMessage(decoded, services, 0)).name(),
            "s");
}

// ---------------------------------------------------------------------------
// Services: version option ("" where none) and every method with its
// streaming kind and option body.

struct ServiceCase {
  // The full name of the service in the pool, for example "robot_pty.PtyService".
  std::string full_name;
  // The service's version option; "" where it has none.
  std::string version;
  // One text per method in declaration order, built with Rpc.
  std::vector<std::string> methods;
};

// For example, Rpc("Ping", "robot_ping.PingRequest", "robot_ping.PingResponse") gives "rpc
// Ping(robot_ping.PingRequest) returns (robot_ping.PingResponse);". Streaming is written into the
// type text as "stream T". The ending " {}" is used for methods declared with an empty body
// instead of a semicolon.
std::string Rpc(const std::string& name, const std::string& request, const std::string& reply,
                const std::string& ending = ";") {
  return "rpc " + name + "(" + request + ") returns (" + reply + ")" + ending;
}

std::vector<ServiceCase> ServiceCases() {
  const std::string empty = "google.protobuf.Empty";
  // Every row that has a version lists this method first, and no row with an empty version has it.
  const std::string get_version = Rpc("GetVersion", empty, "utils.ServiceVersion");
  return {
      {"robot_pty.PtyService",
       "20240129212000",
       {get_version, Rpc("CreateSession", "robot_pty.CreateSessionsRequest", "robot_pty.CreateSessionsResponse"),
        Rpc("AttachSession", "stream robot_pty.PtyMsg", "stream robot_pty.PtyMsg"),
        Rpc("ListSessions", empty, "robot_pty.ListSessionsResponse"),
        Rpc("CloseSession", "robot_pty.CloseSessionRequest", "robot_pty.CloseSessionResponse")}},
      {"robot_tunnel.RobotService",
       "",
       {Rpc("GetRobotsStatus", "robot_tunnel.GetRobotsStatusRequest", "robot_tunnel.GetRobotsStatusResponse"),
        Rpc("GetRobotsServices", "robot_tunnel.GetRobotsServicesRequest", "robot_tunnel.GetRobotsServicesResponse"),
        Rpc("ListRobots", empty, "robot_tunnel.ListRobotsResponse")}},
      {"robot_ping.RobotPingService",
       "20240129212000",
       {get_version, Rpc("Ping", "robot_ping.PingRequest", "robot_ping.PingResponse")}},
      {"robot_stream_video.StreamVideoService",
       "20250714212000",
       {get_version, Rpc("ChangeResolution", "robot_stream_video.ChangeResolutionReq", empty),
        Rpc("OpenStreamVideo", "robot_stream_video.OpenStreamVideoReq", "robot_stream_video.OpenStreamVideoResp"),
        Rpc("CloseStreamVideo", "robot_stream_video.CloseStreamVideoReq", empty)}},
      {"robot_record.RobotRecordService",
       "",
       {Rpc("StartService", "robot_record.RecordRequest", "robot_record.RecordReply", " {}")}},
      {"session_manage.SessionManageService",
       "",
       {Rpc("OpenSession", "session_manage.OpenSessionReq", "session_manage.OpenSessionResp"),
        Rpc("CloseSession", "session_manage.CloseSessionReq", empty),
        Rpc("ListSession", "session_manage.ListSessionReq", "session_manage.ListSessionResp"),
        Rpc("UpdateSessionState", "stream session_manage.UpdateSessionStateReq",
            "stream session_manage.UpdateSessionStateResp")}},
      {"session_manage.ArmControlSessionServerService",
       "20250707092000",
       {get_version, Rpc("StartArmControlSessionWithToken", "session_manage.StartArmControlSessionWithTokenReq", empty),
        Rpc("StopArmControlSessionWithToken", "session_manage.StopArmControlSessionWithTokenReq", empty)}},
      {"task_manage.TaskManage",
       "",
       {Rpc("SyncCronTask", "task_manage.SyncCronTaskReq", "task_manage.SyncCronTaskResp", " {}"),
        Rpc("UpdateRecordStatus", "task_manage.UpdateRecordStatusReq", "task_manage.UpdateRecordStatusResp", " {}"),
        Rpc("TaskDataManage", "task_manage.TaskDataManageReq", "task_manage.TaskDataManageResp", " {}"),
        Rpc("UploadHistoryFailure", "manage_task_map.DiagEventInfo", empty, " {}"),
        Rpc("UploadCurrentFailures", "manage_task_map.DiagEventInfoList", empty, " {}")}},
      {"s3_server.S3Server",
       "",
       {Rpc("UploadFile", "s3_server.S3UploadFileRequest", "s3_server.S3UploadFileResponse"),
        Rpc("DownloadFile", "s3_server.S3DownloadFileRequest", "s3_server.S3DownloadFileResponse")}},
      {"robot_data_sync.DataSyncService",
       "",
       {Rpc("Activate", empty, empty), Rpc("MigrateEnv", "robot_data_sync.MigrateEnvReq", empty),
        Rpc("GetHardwareInfo", empty, "robot_data_sync.SyncData")}},
      {"robot_upload_data.RobotUploadDataService",
       "20240228142000",
       {get_version, Rpc("UploadFile", "robot_upload_data.UploadFileRequest", "robot_upload_data.UploadFileResponse")}},
      {"robot_ota_server.RobotOtaServer",
       "",
       {Rpc("Install", "robot_ota_server.InstallReq", "robot_ota_server.InstallResp", " {}"),
        Rpc("WhetherOTA", "robot_ota_server.WhetherOTAReq", "robot_ota_server.WhetherOTAResp", " {}"),
        Rpc("GetOTAStatus", "robot_ota_server.GetOTAStatusReq", "robot_ota_server.GetOTAStatusResp", " {}")}},
      {"robot_ota.RobotOTAService",
       "20240226192000",
       {get_version, Rpc("OperationOTA", "robot_ota.OperationOTAReq", "robot_ota.OperationOTAResp", " {}")}},
      {"robot_trigger.RobotTriggerService",
       "20240314212000",
       {get_version, Rpc("TriggerScheduleUpdate", empty, empty, " {}")}},
      {"robot_config_manage.RobotConfigManageService",
       "20240322102000",
       {get_version, Rpc("TriggerConfigsUpdate", empty, empty)}},
      {"robot_calibration_manage.RobotCalibrationManageService",
       "20241101120820",
       {get_version, Rpc("TriggerCalibrationUpdate", empty, empty), Rpc("UploadCalibrationData", empty, empty)}},
  };
}

// Version and methods are compared per service by full name, so services that share a file are
// still checked separately.
TEST(RobotLinkSchemasTest, ServicesHaveTheirMethodsAndVersions) {
  for (const ServiceCase& c : ServiceCases()) {
    SCOPED_TRACE(c.full_name);
    // A service without the option must yield exactly "", not a missing-value marker of any other
    // kind.
    EXPECT_EQ(test::ServiceVersionOf(c.full_name), c.version);
    EXPECT_EQ(test::MethodSignatures(c.full_name), c.methods);
  }
}

TEST(RobotLinkSchemasTest, SessionServicesAreDeclaredInOrder) {
  // The general table looks services up by name, so their order within the file is checked
  // separately here.
  const pb::FileDescriptor* file = test::FindSchemaFile("cloud/session_manage.proto");
  ASSERT_NE(file, nullptr);
  // This fits the two services counted for this file in FilesHaveTheirCounts.
  ASSERT_EQ(file->service_count(), 2);
  EXPECT_EQ(file->service(0)->name(), "SessionManageService");
  EXPECT_EQ(file->service(1)->name(), "ArmControlSessionServerService");
}

// Methods of the same name in different services are different methods.
TEST(RobotLinkSchemasTest, SameNamedMethodsStayApart) {
  // Lookup uses the full name, package.Service.Method, so the two UploadFile methods resolve
  // separately.
  const pb::MethodDescriptor* s3 = Pool().FindMethodByName("s3_server.S3Server.UploadFile");
  const pb::MethodDescriptor* upload = Pool().FindMethodByName("robot_upload_data.RobotUploadDataService.UploadFile");
  ASSERT_NE(s3, nullptr);
  ASSERT_NE(upload, nullptr);
  // S3Server.UploadFile takes S3UploadFileRequest; RobotUploadDataService.UploadFile takes
  // UploadFileRequest.
  EXPECT_NE(s3->input_type(), upload->input_type());
  const pb::MethodDescriptor* pty = Pool().FindMethodByName("robot_pty.PtyService.CloseSession");
  const pb::MethodDescriptor* session = Pool().FindMethodByName("session_manage.SessionManageService.CloseSession");
  ASSERT_NE(pty, nullptr);
  ASSERT_NE(session, nullptr);
  // PtyService.CloseSession returns CloseSessionResponse, while SessionManageService.CloseSession
  // returns google.protobuf.Empty.
  EXPECT_NE(pty->output_type(), session->output_type());
}

// ---------------------------------------------------------------------------
// Enumerations, value by value.

TEST(RobotLinkSchemasTest, EnumsHaveTheirValues) {
  // Values are given as name and number in declaration order. Names are kept as they stand, for
  // example "unknow" and "S3typeTemp". SUCCESS and FAIL appear in both robot_pty and
  // robot_ota_server; they do not clash, because each enum lives in its own package namespace.
  const std::pair<std::string, EnumValueList> cases[] = {
      {"robot_pty.Code", {{"SUCCESS", 0}, {"FAIL", 1}}},
      {"robot_pty.PtyMsg.MsgType",
       {{"ERROR", 0},
        {"ATTACH", 1},
        {"ATTACH_RESPONSE", 2},
        {"CLOSE", 3},
        {"CLOSE_RESPONSE", 4},
        {"DATA", 5},
        {"WINCH", 6}}},
      {"robot_ping.MainArmClientRequestType",
       {{"UNKNOWN", 0},
        {"GetMainArmId", 1},
        {"PostJointAngle", 2},
        {"PostEnablePower", 3},
        {"MainArmInit", 4},
        {"ForceFeedback", 5},
        {"OpenForceFeedback", 6},
        {"SyncTime", 7},
        {"SetZero", 8}}},
      {"robot_ping.MainArmState", {{"unknow", 0}, {"IDLE", 1}, {"MANUALCONTROL", 2}, {"SYNCPOSE", 3}}},
      {"robot_stream_video.Resolution",
       {{"VIDEO_RESOLUTION_480P", 0}, {"VIDEO_RESOLUTION_720P", 1}, {"VIDEO_RESOLUTION_1080P", 2}}},
      {"task_manage.TaskRecordStatus",
       {{"TaskRecordStatusWait", 0},
        {"TaskRecordStatusWorking", 1},
        {"TaskRecordStatusPause", 2},
        {"TaskRecordStatusDone", 3},
        {"TaskRecordStatusCancel", 4},
        {"TaskRecordStatusCFail", 5}}},
      {"task_manage.TaskDataManageCmd",
       {{"CMD_NONE", 0}, {"CMD_UPDATE_RECORD_STATUS", 1}, {"CMD_UPLOAD_RECORD_DESC", 2}, {"CMD_UPLOAD_BS_RECORD", 3}}},
      {"s3_server.S3Type", {{"S3TypeNone", 0}, {"S3TypeMapPgm", 1}, {"S3TypeTaskDesc", 2}, {"S3typeTemp", 255}}},
      {"robot_ota_server.InstallRetCode", {{"SUCCESS", 0}, {"FAIL", 1}}},
      {"robot_ota_server.WhetherOTACode", {{"OK", 0}, {"NOT_OK", 1}}},
      {"robot_ota_server.OTAStatus", {{"IN_OTA", 0}, {"NOT_IN_OTA", 1}}},
  };
  // The structured binding gives the enum's full name and its expected list for each row.
  for (const auto& [name, values] : cases) {
    SCOPED_TRACE(name);
    // A renamed, renumbered, reordered, added or removed value all make the lists differ.
    EXPECT_EQ(test::EnumValues(name), values);
  }
}

// ---------------------------------------------------------------------------
// Wire encodings of the edges: members and sub-messages set to zero values
// are written, plain fields at zero are not.

struct EncodingCase {
  // The name labels the case in failure traces.
  std::string name;
  // Each call builds a fresh message, so no case sees state left by another.
  std::function<std::string()> encode;
  // Bytes as two-digit lowercase hex separated by spaces, as test::SpacedHex renders them.
  std::string hex;  // "" for no bytes
};

// 1.0 as a little-endian IEEE-754 double, which is how the protobuf wire format lays out a double
// or any 64-bit fixed field.
const char kOneAsDouble[] = "00 00 00 00 00 00 f0 3f";

std::vector<EncodingCase> EncodingCases() {
  // A std::string copy, so it can be joined with + in the hex expectations.
  const std::string one = kOneAsDouble;
  return {
      {"pty error SUCCESS is still written",
       [] {
         // error is a oneof member, so a held SUCCESS, number 0, is written as field 2 with value
         // 0.
         robot_pty::PtyMsg m;
         m.set_error(robot_pty::SUCCESS);
         return m.SerializeAsString();
       },
       "10 00"},
      {"pty kind ERROR without payload is empty", [] { return robot_pty::PtyMsg().SerializeAsString(); }, ""},
      {"pty kind and session id payload",
       [] {
         // 08 01 is the kind ATTACH (1) at field 1. 1a 00 is sessionid, field 3, present but
         // empty.
         robot_pty::PtyMsg m;
         m.set_type(robot_pty::PtyMsg::ATTACH);
         m.mutable_sessionid();
         return m.SerializeAsString();
       },
       "08 01 1a 00"},
      {"pty data payload",
       [] {
         robot_pty::PtyMsg m;
         m.set_type(robot_pty::PtyMsg::DATA);
         // The explicit length of 2 keeps the leading NUL. Built from the literal alone, the
         // string would stop at the NUL and be empty.
         m.set_data(std::string("\0x", 2));
         return m.SerializeAsString();
       },
       "08 05 22 02 00 78"},
      {"pty window payload",
       [] {
         // The inner 10 50 is cols = 80 at field 2; rows at 0 is dropped. The outer 2a 02 is win,
         // field 5, with length 2.
         robot_pty::PtyMsg m;
         m.set_type(robot_pty::PtyMsg::WINCH);
         m.mutable_win()->set_cols(80);
         return m.SerializeAsString();
       },
       "08 06 2a 02 10 50"},
      {"one envs entry under key 0a",
       [] {
         // The single map entry is written as an embedded message under field 1 (0a), length 6. It
         // holds key "a" (0a 01 61) and value "b" (12 01 62).
         robot_pty::CreateSessionsRequest r;
         (*r.mutable_envs())["a"] = "b";
         return r.SerializeAsString();
       },
       "0a 06 0a 01 61 12 01 62"},
      {"enablePower false is still written",
       [] {
         // Like error in PtyMsg, a held member at false is still written.
         robot_ping::MainArmRequestMsg m;
         m.set_enablepower(false);
         return m.SerializeAsString();
       },
       "10 00"},
      {"main-arm request bodies and time stamp",
       [] {
         // 28 01 is openForceFeedback, field 5, set to true. 30 01 is timestamp, field 6: it lies
         // outside the oneof and is written because it is not zero.
         robot_ping::MainArmRequestMsg m;
         m.set_openforcefeedback(true);
         m.set_timestamp(1);
         return m.SerializeAsString();
       },
       "28 01 30 01"},
      {"joint angles are packed",
       [] {
         // The values are packed: one key 0a, length 0x18 = 24 bytes = three 8-byte doubles. They
         // are 1.0, then 2.0 (ending 00 40), then -1.0 (ending f0 bf).
         robot_ping::JointAngle a;
         for (double d : {1.0, 2.0, -1.0}) a.add_angle(d);
         return a.SerializeAsString();
       },
       "0a 18 " + one + " 00 00 00 00 00 00 00 40 00 00 00 00 00 00 f0 bf"},
      {"reply id empty is still written",
       [] {
         // id is a oneof member, so even an empty string is written as 12 00.
         robot_ping::MainArmRespMsg m;
         m.set_id("");
         return m.SerializeAsString();
       },
       "12 00"},
      {"reply success body",
       [] {
         // success is field 3 (0x18), value 1.
         robot_ping::MainArmRespMsg m;
         m.set_success(true);
         return m.SerializeAsString();
       },
       "18 01"},
      {"empty ping is empty", [] { return robot_ping::PingRequest().SerializeAsString(); }, ""},
      {"tunnel id under key 32",
       [] {
         // 32 03 is id, field 6, with length 3. 0a 01 75 inside is uuid, field 1, holding "u".
         robot_tunnel::Tunnel t;
         t.mutable_id()->set_uuid("u");
         return t.SerializeAsString();
       },
       "32 03 0a 01 75"},
      {"stream flags false are not written",
       [] {
         // Plain bools set to false are skipped, exactly as if they had never been set.
         robot_tunnel::StreamDesc s;
         s.set_serverstreams(false);
         s.set_clientstreams(false);
         return s.SerializeAsString();
       },
       ""},
      {"empty robot key list is empty", [] { return robot_tunnel::GetRobotsStatusRequest().SerializeAsString(); }, ""},
      {"resolution 1080P",
       [] {
         // resolution is field 3 (0x18); 1080P has number 2.
         robot_stream_video::OpenStreamVideoReq r;
         r.set_resolution(robot_stream_video::VIDEO_RESOLUTION_1080P);
         return r.SerializeAsString();
       },
       "18 02"},
      {"resolution 480P is not written",
       [] {
         // 480P is number 0, so setting it writes nothing.
         robot_stream_video::ChangeResolutionReq r;
         r.set_resolution(robot_stream_video::VIDEO_RESOLUTION_480P);
         return r.SerializeAsString();
       },
       ""},
      {"errorcode -1 is ten bytes",
       [] {
         // A negative int32 is sign-extended to 64 bits before varint encoding. Key 0x30 (field 6)
         // is followed by nine ff bytes and a final 01.
         session_manage::UpdateSessionStateReq r;
         r.set_errorcode(-1);
         return r.SerializeAsString();
       },
       "30 ff ff ff ff ff ff ff ff ff 01"},
      {"isClient true",
       [] {
         // Only 28 01 (isClient, field 5) is written. The missing field-4 key shows that
         // Arm_CONTROL is number 0 of SessionType.
         session_manage::UpdateSessionStateReq r;
         r.set_isclient(true);
         r.set_sessiontype(session_manage::Arm_CONTROL);
         return r.SerializeAsString();
       },
       "28 01"},
      {"active false is empty",
       [] {
         // active at false is dropped, so the whole reply is empty.
         session_manage::UpdateSessionStateResp r;
         r.set_active(false);
         return r.SerializeAsString();
       },
       ""},
      {"every listed id is written, the empty one included",
       [] {
         // Each element of a repeated string is written, even the empty one, under key 0a: first
         // 0a 00, then 0a 01 78.
         session_manage::ListSessionReq r;
         r.add_ids("");
         r.add_ids("x");
         return r.SerializeAsString();
       },
       "0a 00 0a 01 78"},
      {"session id of 16 bytes",
       [] {
         // The inner 0a 10 carries the 16 bytes of uuid. The outer length 0x12 = 18 covers that
         // 2-byte header plus the 16 bytes.
         session_manage::OpenSessionResp r;
         r.mutable_sessionid()->set_uuid(std::string(16, '\x11'));
         return r.SerializeAsString();
       },
       "0a 12 0a 10 11 11 11 11 11 11 11 11 11 11 11 11 11 11 11 11"},
      {"session id set but empty",
       [] {
         // A sub-message that is present but empty is still written, with length 0.
         session_manage::OpenSessionResp r;
         r.mutable_sessionid();
         return r.SerializeAsString();
       },
       "0a 00"},
      {"video session at 480P writes only its kind",
       [] {
         // 20 01 is sessionType VIDEO_PLAY (1) at field 4. resolution at 480P (0) is dropped.
         session_manage::OpenSessionReq r;
         r.set_sessiontype(session_manage::VIDEO_PLAY);
         r.set_resolution(robot_stream_video::VIDEO_RESOLUTION_480P);
         return r.SerializeAsString();
       },
       "20 01"},
      {"server id is field 3 of the close request",
       [] {
         // 0x1a is field 3, length-delimited. The expectation pins serverId to number 3 as well as
         // to its place in the message.
         session_manage::CloseSessionReq r;
         r.mutable_serverid();
         return r.SerializeAsString();
       },
       "1a 00"},
      {"supply record command with an empty record",
       [] {
         // 08 03 is Cmd, CMD_UPLOAD_BS_RECORD (3). 12 00 is BsRecordData, field 2, present but
         // empty.
         task_manage::TaskDataManageReq r;
         r.set_cmd(task_manage::CMD_UPLOAD_BS_RECORD);
         r.mutable_bsrecorddata();
         return r.SerializeAsString();
       },
       "08 03 12 00"},
      {"no command and no payload is empty",
       [] {
         // CMD_NONE is number 0, so the request writes nothing.
         task_manage::TaskDataManageReq r;
         r.set_cmd(task_manage::CMD_NONE);
         return r.SerializeAsString();
       },
       ""},
      {"every covered point is written, the empty one included",
       [] {
         // Both elements of cover_points (field 4, key 22) are written. The first is empty. The
         // second has length 9: key 09 (field 1, 64-bit) plus the 8 bytes of 1.0 for x.
         task_manage::UpdateRecordStatusReq r;
         r.add_cover_points();
         r.add_cover_points()->set_x(1.0);
         return r.SerializeAsString();
       },
       "22 00 22 09 09 " + one},
      {"record status CFail",
       [] {
         // CFail is number 5, at field 2.
         task_manage::UpdateRecordStatusReq r;
         r.set_recordstatus(task_manage::TaskRecordStatusCFail);
         return r.SerializeAsString();
       },
       "10 05"},
      {"record status Wait is not written",
       [] {
         // Wait is number 0, so nothing is written.
         task_manage::UpdateRecordStatusReq r;
         r.set_recordstatus(task_manage::TaskRecordStatusWait);
         return r.SerializeAsString();
       },
       ""},
      {"field-less replies are empty", [] { return task_manage::TaskDataManageResp().SerializeAsString(); }, ""},
      {"temporary file kind 255 is two varint bytes",
       [] {
         // The empty file is not written. 255 needs two varint bytes, ff 01: the low seven bits
         // with the continue bit, then 1.
         s3_server::S3UploadFileRequest r;
         r.set_file("");
         r.set_type(s3_server::S3typeTemp);
         return r.SerializeAsString();
       },
       "10 ff 01"},
      {"empty file of no kind is empty",
       [] {
         // Neither an empty file nor S3TypeNone (0) is written.
         s3_server::S3UploadFileRequest r;
         r.set_type(s3_server::S3TypeNone);
         return r.SerializeAsString();
       },
       ""},
      {"download of key a as a map image",
       [] {
         // 0a 01 61 is key "a" at field 1. 10 01 is type S3TypeMapPgm.
         s3_server::S3DownloadFileRequest r;
         r.set_key("a");
         r.set_type(s3_server::S3TypeMapPgm);
         return r.SerializeAsString();
       },
       "0a 01 61 10 01"},
      {"file bytes of value 0 travel unchanged",
       [] {
         s3_server::S3DownloadFileResponse r;
         // The explicit length keeps both NUL bytes. Bytes fields carry them unchanged behind a
         // length of 2.
         r.set_file(std::string("\0\0", 2));
         return r.SerializeAsString();
       },
       "0a 02 00 00"},
      {"unknown robot version 65535 is three varint bytes",
       [] {
         // 65535 as a varint is ff ff 03: seven bits of 127, seven more bits of 127, then 3, since
         // 3*16384 + 127*128 + 127 = 65535. 0x18 is field 3.
         robot_data_sync::SyncData d;
         d.set_deviceversion(device_info::ROBOT_VERSION_UNKNOWN);
         return d.SerializeAsString();
       },
       "18 ff ff 03"},
      {"hardware identity at zero values is empty",
       [] {
         // All three named values must be number 0 of their enums, because nothing at all is
         // written.
         robot_data_sync::SyncData d;
         d.set_deviceversion(device_info::ROBOT_VERSION_GLIMROSE_DONOT_USE);
         d.set_boardtype(device_info::BOARD_UNKNOWN);
         d.set_envstatus(device_info::STATUS_UNKNOWN);
         return d.SerializeAsString();
       },
       ""},
      {"migration to production stage 2",
       [] {
         // Key 08 is field 1; STATUS_PROD_2 has number 8.
         robot_data_sync::MigrateEnvReq r;
         r.set_envstatus(device_info::STATUS_PROD_2);
         return r.SerializeAsString();
       },
       "08 08"},
      {"exist true",
       [] {
         // exist is field 1, value 1.
         robot_upload_data::UploadFileResponse r;
         r.set_exist(true);
         return r.SerializeAsString();
       },
       "08 01"},
      {"object key only",
       [] {
         // 0x22 is objKey, field 4, then length 1 and 'k'. All other fields are empty or absent.
         robot_upload_data::UploadFileRequest r;
         r.set_objkey("k");
         return r.SerializeAsString();
       },
       "22 01 6b"},
      {"object-store access set but empty",
       [] {
         // s3Token is field 3. It stays present but empty, so no credential content appears.
         robot_upload_data::UploadFileRequest r;
         r.mutable_s3token();
         return r.SerializeAsString();
       },
       "1a 00"},
      {"not in OTA",
       [] {
         // NOT_IN_OTA is number 1, at field 1.
         robot_ota_server::GetOTAStatusResp r;
         r.set_result(robot_ota_server::NOT_IN_OTA);
         return r.SerializeAsString();
       },
       "08 01"},
      {"in OTA is empty",
       [] {
         // IN_OTA is number 0, so the reply is empty.
         robot_ota_server::GetOTAStatusResp r;
         r.set_result(robot_ota_server::IN_OTA);
         return r.SerializeAsString();
       },
       ""},
      {"OTA operation failed",
       [] {
         // The code field of robot_ota takes robot_ota_server's InstallRetCode, where FAIL is 1.
         robot_ota::OperationOTAResp r;
         r.set_code(robot_ota_server::FAIL);
         return r.SerializeAsString();
       },
       "08 01"},
  };
}

TEST(RobotLinkSchemasTest, MessagesEncodeToTheirBytes) {
  // Each case encodes afresh and is labeled by its name in any failure.
  for (const EncodingCase& c : EncodingCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(test::SpacedHex(c.encode()), c.hex);
  }
}

// Bytes that decode into a message and re-encode unchanged: set but empty
// sub-messages, members at zero, enumeration numbers without a name.
struct RoundTripCase {
  // The full name, such as "robot_pty.PtyMsg", which test::NewMessage resolves.
  std::string message;  // full name
  // The input bytes. They are also the expected output after re-encoding.
  std::string hex;
  // The decoded message as ShortDebugString prints it. An unnamed enum number shows in decimal,
  // and an unknown field shows as its number.
  std::string text;  // one-line text form of the decoded message
};

TEST(RobotLinkSchemasTest, DecodedMessagesReencodeUnchanged) {
  // Cases cover: empty input; a held member at zero; the kind outside the oneof next to a member;
  // a tunnel carrying only its peer; present but empty sub-messages; an empty element of a
  // repeated field; enum numbers 9 and 3, which have no names; and field 1 sent to a message that
  // declares no fields.
  const RoundTripCase cases[] = {
      {"robot_pty.PtyMsg", "", ""},
      {"robot_pty.PtyMsg", "10 00", "error: SUCCESS"},
      {"robot_pty.PtyMsg", "08 03 10 01", "type: CLOSE error: FAIL"},
      {"robot_ping.MainArmRespMsg", "12 00", "id: \"\""},
      // Received data with only field 1 of a tunnel: a peer, no id.
      {"robot_tunnel.Tunnel", "0a 00", "peer { }"},
      {"session_manage.OpenSessionResp", "0a 00", "sessionId { }"},
      {"session_manage.ListSessionReq", "0a 00 0a 01 78", "ids: \"\" ids: \"x\""},
      {"task_manage.TaskDataManageReq", "08 03 12 00", "Cmd: CMD_UPLOAD_BS_RECORD BsRecordData { }"},
      {"task_manage.UpdateRecordStatusReq", "10 09", "RecordStatus: 9"},
      // A field-less message keeps what it does not know.
      {"task_manage.SyncCronTaskReq", "08 07", "1: 7"},
      {"s3_server.S3UploadFileRequest", "10 03", "type: 3"},
      {"s3_server.S3UploadFileRequest", "10 ff 01", "type: S3typeTemp"},
      {"robot_upload_data.UploadFileRequest", "1a 00", "s3Token { }"},
      {"robot_ota_server.GetOTAStatusResp", "08 01", "result: NOT_IN_OTA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message + " " + c.hex);
    // NewMessage returns null for a name that is not in the pool, which the ASSERT reports before
    // the message is used.
    std::unique_ptr<pb::Message> message = test::NewMessage(c.message);
    ASSERT_NE(message.get(), nullptr);
    // A parse failure stops the case, so the text and byte checks only ever run on a decoded
    // message.
    ASSERT_TRUE(message->ParseFromString(test::FromSpacedHex(c.hex)));
    // For "10 09" the text is "RecordStatus: 9". The number is kept in the field, not dropped.
    EXPECT_EQ(message->ShortDebugString(), c.text);
    // Re-encoding must give back every input byte, unknown field 1 of SyncCronTaskReq included.
    EXPECT_EQ(test::SpacedHex(message->SerializeAsString()), c.hex);
  }
}

TEST(RobotLinkSchemasTest, UnnamedNumbersAreKeptAndShownInDecimal) {
  task_manage::UpdateRecordStatusReq record;
  ASSERT_TRUE(record.ParseFromString(test::FromSpacedHex("10 09")));
  // The field holds 9 even though TaskRecordStatus names only 0 to 5.
  EXPECT_EQ(record.recordstatus(), 9);
  // EnumText gives the name for a named value and, as these checks show, the decimal number
  // otherwise.
  EXPECT_EQ(EnumText(record.recordstatus()), "9");
  EXPECT_EQ(EnumText(task_manage::TaskRecordStatusCFail), "TaskRecordStatusCFail");

  s3_server::S3DownloadFileRequest download;
  ASSERT_TRUE(download.ParseFromString(test::FromSpacedHex("10 03")));
  // 3 falls in the gap between S3TypeTaskDesc (2) and S3typeTemp (255), yet it is kept.
  EXPECT_EQ(download.type(), 3);
  EXPECT_EQ(EnumText(download.type()), "3");
  EXPECT_EQ(EnumText(s3_server::S3typeTemp), "S3typeTemp");
}

TEST(RobotLinkSchemasTest, JointAnglesAreReadUnpackedToo) {
  const std::string one = kOneAsDouble;
  robot_ping::JointAngle angles;
  // Each 09 is field 1 as a single 64-bit value, the unpacked form. The parser accepts it for a
  // repeated double just as it accepts a packed run.
  ASSERT_TRUE(angles.ParseFromString(test::FromSpacedHex("09 " + one + " 09 00 00 00 00 00 00 00 40")));
  EXPECT_THAT(angles.angle(), ElementsAre(1.0, 2.0));
  // Re-encoding always writes the packed form: 0a, length 0x10 = 16 bytes for the two doubles.
  EXPECT_EQ(test::SpacedHex(angles.SerializeAsString()), "0a 10 " + one + " 00 00 00 00 00 00 00 40");

  // A packed run and a single value mix into one list.
  robot_ping::MainArmStates states;
  // pose is field 2. 12 08 is a packed run holding one value; 11 is the same field as a single
  // 64-bit value. Both are appended in order.
  ASSERT_TRUE(states.ParseFromString(test::FromSpacedHex("12 08 " + one + " 11 " + one)));
  EXPECT_THAT(states.pose(), ElementsAre(1.0, 1.0));
}

TEST(RobotLinkSchemasTest, SetButEmptyMessagesReadBackAsSet) {
  session_manage::OpenSessionResp session;
  // 0a 00 is sessionId, field 1, with length 0.
  ASSERT_TRUE(session.ParseFromString(test::FromSpacedHex("0a 00")));
  // Presence comes from the field's key on the wire, not from any content.
  EXPECT_TRUE(session.has_sessionid());
  EXPECT_TRUE(session.sessionid().uuid().empty());
  // token was never on the wire, so it reads as not set.
  EXPECT_FALSE(session.has_token());

  robot_upload_data::UploadFileRequest upload;
  // 1a 00 is s3Token, field 3.
  ASSERT_TRUE(upload.ParseFromString(test::FromSpacedHex("1a 00")));
  EXPECT_TRUE(upload.has_s3token());
  EXPECT_FALSE(upload.has_metaid());
  // objKey was not sent and reads as the empty string.
  EXPECT_EQ(upload.objkey(), "");

  task_manage::TaskDataManageReq task;
  // Cmd 3 plus an empty BsRecordData, the same bytes the encoding table produces.
  ASSERT_TRUE(task.ParseFromString(test::FromSpacedHex("08 03 12 00")));
  EXPECT_TRUE(task.has_bsrecorddata());
  EXPECT_FALSE(task.has_taskdesc());
  EXPECT_FALSE(task.has_updaterecordstatusreq());

  robot_tunnel::Tunnel tunnel;
  // Field 1 is peer, not the id declared first. The bytes set peer and leave id unset.
  ASSERT_TRUE(tunnel.ParseFromString(test::FromSpacedHex("0a 00")));
  EXPECT_TRUE(tunnel.has_peer());
  EXPECT_FALSE(tunnel.has_id());
}

// Replies without their result read as value 0 of their enumeration.
TEST(RobotLinkSchemasTest, EmptyRepliesReadAsTheirZeroValues) {
  // Each reply's enum field is read from a default instance, which yields the enum's number-0
  // name.
  EXPECT_EQ(robot_ota_server::InstallResp().result(), robot_ota_server::SUCCESS);
  // code is typed with robot_ota_server's InstallRetCode, hence SUCCESS from that package.
  EXPECT_EQ(robot_ota::OperationOTAResp().code(), robot_ota_server::SUCCESS);
  EXPECT_EQ(robot_ota_server::WhetherOTAResp().result(), robot_ota_server::OK);
  EXPECT_EQ(robot_ota_server::GetOTAStatusResp().result(), robot_ota_server::IN_OTA);
  EXPECT_EQ(robot_pty::CloseSessionResponse().result(), robot_pty::SUCCESS);
  // UNKNOW is the number-0 name of SessionState and is used as it stands.
  EXPECT_EQ(session_manage::ListSessionResp_SessionStateInfo().sessionstate(), session_manage::UNKNOW);
  // The default resolution is 480P, which is why setting 480P writes nothing.
  EXPECT_EQ(robot_stream_video::ChangeResolutionReq().resolution(), robot_stream_video::VIDEO_RESOLUTION_480P);
}

// Messages of the same shape encode alike but are distinct registered types.
TEST(RobotLinkSchemasTest, SameShapedMessagesAreDistinctTypes) {
  // Each pair has identical field texts but belongs to two different message types.
  const std::pair<std::string, std::string> pairs[] = {
      {"robot_tunnel.GetRobotsStatusRequest", "robot_tunnel.GetRobotsServicesRequest"},
      {"robot_tunnel.GetRobotsServicesResponse", "robot_tunnel.ListRobotsResponse"},
      {"robot_stream_video.ChangeResolutionReq", "robot_stream_video.OpenStreamVideoReq"},
      {"session_manage.StartArmControlSessionWithTokenReq", "session_manage.StopArmControlSessionWithTokenReq"},
  };
  for (const auto& [a, b] : pairs) {
    SCOPED_TRACE(a + " / " + b);
    // Both names are looked up separately; a null for either stops that pair through the ASSERTs.
    const pb::Descriptor* first = Pool().FindMessageTypeByName(a);
    const pb::Descriptor* second = Pool().FindMessageTypeByName(b);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Different descriptor addresses mean different registered types, even within one package.
    EXPECT_NE(first, second);
    // Field texts carry numbers, names and full type names. Equal texts therefore mean that the
    // same bytes decode alike into either type.
    EXPECT_EQ(FieldTexts(*first), FieldTexts(*second));
  }
}

}  // namespace
}  // namespace brovin::schemas
