// The cloud service schemas and the shared cloud type files as the generated
// pool and classes see them.
//
// Each table has one row per file, enumeration, service or encoding case; a
// new cloud schema file adds its rows to the tables below. No test here puts a
// credential field (access keys, secrets, stream keys) into a failure message.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/util/message_differencer.h>

#include "cloud/device_info.pb.h"
#include "cloud/lift_system_cloud.pb.h"
#include "cloud/live_control.pb.h"
#include "cloud/map_types.pb.h"
#include "cloud/meta_backend.pb.h"
#include "cloud/permission.pb.h"
#include "cloud/session_types.pb.h"
#include "schemas/schema_info.h"
#include "tests/schema_checks.h"

namespace brovin::schemas {
namespace {

namespace pb = google::protobuf;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using test::FromText;
using test::NewMessage;

using namespace std::string_literals;

using EnumValueList = std::vector<std::pair<std::string, int>>;

// Gives the pool that holds the descriptors of every generated type linked into this binary, so
// services can be looked up by their full name without building a pool by hand.
const pb::DescriptorPool& Pool() { return *pb::DescriptorPool::generated_pool(); }

// Builds one length-delimited wire field: a tag byte of field << 3 | 2, then one length byte, then
// the payload. Field numbers must stay below 16 so the tag fits one byte, and payloads must stay
// below 128 bytes. Example: LengthDelimited(3, "e1") gives the bytes 0x1a 0x02 'e' '1'.
std::string LengthDelimited(int field, const std::string& payload) {
  // Payloads here stay below 128 bytes: one length byte.
  return std::string(1, static_cast<char>(field << 3 | 2)) + static_cast<char>(payload.size()) + payload;
}

// ---------------------------------------------------------------------------
// Files: path, package, imports in order, messages (nested and map entries
// included), enums (nested included), services.

TEST(CloudSchemasTest, FilesHaveTheirCounts) {
  // Each row holds path, package, imports in declared order, then the counts of messages, enums
  // and services. The package of cloud/map_types.proto is robot_api_server, which is why its types
  // appear under that name further down. The three enums of device_info match its three rows in
  // the enumeration table.
  const test::SchemaFileExpectation files[] = {
      {"cloud/action_backend.proto", "action_backend", {"robot/task_center.proto"}, 8, 0, 1},
      {"cloud/device_info.proto", "device_info", {}, 0, 3, 0},
      {"cloud/lift_system_cloud.proto", "lift_system_cloud", {"robot/pose.proto"}, 27, 5, 1},
      {"cloud/live_control.proto",
       "live_control",
       {"utils/uuid.proto", "google/protobuf/duration.proto"},
       6,
       0,
       1},
      {"cloud/live_manage.proto",
       "live_manage",
       {"utils/uuid.proto", "google/protobuf/empty.proto", "utils/service_version.proto"},
       4,
       0,
       1},
      {"cloud/map_types.proto",
       "robot_api_server",
       {"robot/pose.proto", "robot/task_center.proto", "utils/uuid.proto"},
       7,
       0,
       0},
      {"cloud/meta_backend.proto",
       "meta_backend",
       {"google/protobuf/timestamp.proto", "utils/uuid.proto"},
       19,
       2,
       1},
      {"cloud/permission.proto",
       "permission_service",
       {"utils/uuid.proto", "utils/service_version.proto", "google/rpc/status.proto"},
       16,
       0,
       1},
      {"cloud/session_types.proto", "session_manage", {}, 0, 2, 0},
      {"google/rpc/status.proto", "google.rpc", {"google/protobuf/any.proto"}, 1, 0, 0},
  };
  // The shared helper checks one row at a time, so a failure names the file it came from.
  for (const auto& file : files) test::ExpectSchemaFile(file);
}

// The place of a type in its file: top-level enumerations first in the enum
// table, the map entry after the declared messages, the oneof message third.
TEST(CloudSchemasTest, TypesHaveTheirIndexPaths) {
  // ObjState is the first top-level enumeration of its file, so its path is the single index 0.
  EXPECT_THAT(IndexPath(*meta_backend::ObjState_descriptor()), ElementsAre(0));
  // A nested enumeration's path gives the index of its containing message, then its own index
  // within that message.
  EXPECT_THAT(IndexPath(*meta_backend::Metadata_ObjType_descriptor()), ElementsAre(0, 0));
  // The first nested type of ListS3ServersResponse is the entry type generated for its s3servers
  // map, and the response itself sits at message index 13.
  EXPECT_THAT(IndexPath(*meta_backend::ListS3ServersResponse::descriptor()->nested_type(0)), ElementsAre(13, 0));
  // LiftConfig, which holds the liftConfig oneof, is the third declared message, so its index is
  // 2.
  EXPECT_THAT(IndexPath(*lift_system_cloud::LiftConfig::descriptor()), ElementsAre(2));
  // LiftDoorStatus is the last of the five top-level enumerations in its file.
  EXPECT_THAT(IndexPath(*lift_system_cloud::LiftDoorStatus_descriptor()), ElementsAre(4));
  // SessionState comes after SessionType in its file, so its index is 1.
  EXPECT_THAT(IndexPath(*session_manage::SessionState_descriptor()), ElementsAre(1));
}

// ---------------------------------------------------------------------------
// Enumerations value by value: their numbers are stored in records and sent
// to robots, so a gap or a large number must stay as it is.

struct EnumCase {
  // Full name including the package, as the descriptor pool knows it.
  std::string full_name;
  EnumValueList values;  // in declaration order
};

// Rows are returned by value, so each caller gets its own copy. RobotVersionEnum keeps its gaps (2
// to 10, then 65535), and these gaps are what the comparison protects.
std::vector<EnumCase> EnumCases() {
  return {
      {"device_info.RobotStatusEnum",
       {{"STATUS_UNKNOWN", 0},
        {"STATUS_MACHINE_TEST", 1},
        {"STATUS_TESTING", 2},
        {"STATUS_QA_TEST", 3},
        {"STATUS_PRE_RELEASE", 4},
        {"STATUS_RELEASE", 5},
        {"STATUS_PROD_0", 6},
        {"STATUS_PROD_1", 7},
        {"STATUS_PROD_2", 8}}},
      {"device_info.RobotVersionEnum",
       {{"ROBOT_VERSION_GLIMROSE_DONOT_USE", 0},
        {"ROBOT_VERSION_GLIMROSE_DVT1", 1},
        {"ROBOT_VERSION_GLIMROSE_DVT2", 2},
        {"ROBOT_VERSION_GLIMROSE_PRO_EVT", 10},
        {"ROBOT_VERSION_UNKNOWN", 65535}}},
      {"device_info.HardwareBoardType",
       {{"BOARD_UNKNOWN", 0}, {"BOARD_ROBOT", 1}, {"BOARD_AI", 2}, {"BOARD_STATION", 3}}},
      {"session_manage.SessionType", {{"Arm_CONTROL", 0}, {"VIDEO_PLAY", 1}}},
      {"session_manage.SessionState",
       {{"UNKNOW", 0}, {"ACTIVE", 1}, {"CLOSE", 2}, {"ABNORMAL", 3}, {"WAITHEART", 4}, {"Closeing", 5}}},
      {"meta_backend.ObjState", {{"INIT", 0}, {"UPLOADING", 1}, {"READY", 2}, {"DELETED", 3}}},
      {"meta_backend.Metadata.ObjType", {{"ROSBAG", 0}, {"PICTURE", 1}, {"MODEL", 2}, {"OTHER", 3}}},
      {"lift_system_cloud.StatusCode",
       {{"SUCCESS", 0},
        {"ORDER_IN_QUEUE", 1},
        {"LIFT_NODE_ERROR", 2},
        {"LIFT_SYSTEM_ERROR", 3},
        {"REQ_PARSE_FAILED", 4},
        {"UNREACHABLE_TARGET_MAP", 5},
        {"LACK_FLOOR_INFOMATION", 6},
        {"LACK_LIFT_LOCATION_FLOOR", 7},
        {"LACK_LIFT_DOOR_STATUS", 8},
        {"GET_LIFT_TASK_INFO_NULL", 9},
        {"LIFT_OCCUPIED", 10},
        {"LIFT_ERROR", 11}}},
      {"lift_system_cloud.AbandonWaitPointReason", {{"NORMAL", 0}, {"POINT_OCCUPY", 1}}},
      {"lift_system_cloud.LiftSystemId", {{"NONE", 0}, {"WANGLONG", 1}, {"BEIJIAXIN", 2}}},
      {"lift_system_cloud.LiftStatus",
       {{"WAIT_ARRIVE_START_FLOOR", 0},
        {"ARRIVE_START_FLOOR", 1},
        {"WAIT_ARRIVE_TARGET_FLOOR", 2},
        {"ARRIVE_TARGET_FLOOR", 3}}},
      {"lift_system_cloud.LiftDoorStatus",
       {{"NONE_INFO", 0},
        {"CLOSE_OVER", 1},
        {"IN_OPEN", 2},
        {"IN_CLOSE", 3},
        {"IN_OPEN_OR_CLOSE", 4},
        {"OPEN_OVER", 5}}},
  };
}

TEST(CloudSchemasTest, EnumsHaveTheirValues) {
  for (const EnumCase& c : EnumCases()) {
    SCOPED_TRACE(c.full_name);
    // The whole list is compared, so an added, removed, renamed, renumbered or reordered value
    // fails the row. The trace puts the enumeration's name on the failure.
    EXPECT_EQ(test::EnumValues(c.full_name), c.values);
  }
}

TEST(CloudSchemasTest, EnumNamesMatchExactly) {
  // Starting from UNKNOW (0) makes the successful parse visible as the change to 5.
  session_manage::SessionState state = session_manage::UNKNOW;
  // Parsing is by exact declared spelling, including its mixed case.
  EXPECT_TRUE(session_manage::SessionState_Parse("Closeing", &state));
  EXPECT_EQ(state, 5);
  // Upper case, lower case and the spelling without the extra letter are all rejected. The failing
  // name is printed on a mismatch.
  for (const char* other : {"CLOSEING", "closeing", "Closing"}) {
    EXPECT_FALSE(session_manage::SessionState_Parse(other, &state)) << other;
  }
  // EnumText gives the declared spelling back unchanged, including mixed-case names.
  EXPECT_EQ(EnumText(session_manage::Closeing), "Closeing");
  EXPECT_EQ(EnumText(session_manage::Arm_CONTROL), "Arm_CONTROL");
  EXPECT_EQ(EnumText(device_info::ROBOT_VERSION_UNKNOWN), "ROBOT_VERSION_UNKNOWN");
  EXPECT_EQ(EnumText(device_info::BOARD_STATION), "BOARD_STATION");
}

TEST(CloudSchemasTest, UnnamedEnumNumbersKeepTheirNumber) {
  // Numbers in the gaps print as decimals.
  EXPECT_EQ(EnumText(static_cast<device_info::RobotVersionEnum>(5)), "5");
  // 5 lies in the gap between 2 and 10 of RobotVersionEnum, and 6 is one past SessionState's last
  // value of 5. Neither has a name, so the number itself is printed.
  EXPECT_EQ(EnumText(static_cast<session_manage::SessionState>(6)), "6");

  // A lift reply carrying a status code this side does not know yet keeps it
  // through decoding and encoding.
  lift_system_cloud::OperateLiftDoorRsp reply;
  // 42 is far above StatusCode's highest declared value of 11.
  reply.set_status_code(static_cast<lift_system_cloud::StatusCode>(42));
  const std::string wire = reply.SerializeAsString();
  lift_system_cloud::OperateLiftDoorRsp decoded;
  ASSERT_TRUE(decoded.ParseFromString(wire));
  // The decoded field holds 42 itself, rather than falling back to a declared value or moving the
  // number into unknown fields.
  EXPECT_EQ(decoded.status_code(), 42);
  // Re-encoding gives byte-for-byte the same wire, so a relay that decodes and re-encodes does not
  // lose the code.
  EXPECT_EQ(decoded.SerializeAsString(), wire);
  EXPECT_EQ(EnumText(decoded.status_code()), "42");
}

// ---------------------------------------------------------------------------
// Services: every method in order with its request, reply and streaming kind,
// and how its declaration ends. Methods declared with an empty option body
// keep an empty options record in the descriptor (" {}"); the others have
// none (";").

struct ServiceCase {
  std::string full_name;
  // Rendered signatures in declared order; each string must match the helper's rendering exactly,
  // down to the closing " {}" or ";".
  std::vector<std::string> methods;
};

// A rename, a changed request or reply type, or a moved method breaks the row, because
// ElementsAreArray compares in order.
std::vector<ServiceCase> ServiceCases() {
  return {
      {"action_backend.ActionBackend",
       {"rpc DoTask(action_backend.DoTaskReq) returns (action_backend.DoTaskResp) {}",
        "rpc GetSimpleTaskDescByName(action_backend.SimpleTaskDescReq) returns (action_backend.SimpleTaskDescResp) {}",
        "rpc DoAction(action_backend.DoActionReq) returns (action_backend.DoActionResp) {}",
        "rpc GetData(action_backend.GetDataReq) returns (action_backend.GetDataResp) {}"}},
      {"live_control.LiveControl",
       {"rpc GenLiveToken(live_control.GenLiveTokenReq) returns (live_control.GenLiveTokenResp) {}",
        "rpc KeepLiveToken(live_control.KeepLiveTokenReq) returns (live_control.KeepLiveTokenResp) {}",
        "rpc RevokeLiveToken(live_control.RevokeLiveTokenReq) returns (live_control.RevokeLiveTokenResp) {}"}},
      {"live_manage.LiveManage",
       {"rpc GetVersion(google.protobuf.Empty) returns (utils.ServiceVersion);",
        "rpc StartPull(live_manage.StartPullReq) returns (live_manage.StartPullResp) {}",
        "rpc EndPull(live_manage.EndPullReq) returns (live_manage.EndPullResp) {}"}},
      {"meta_backend.MetaService",
       {"rpc FinishUplod(meta_backend.FinishUplodRequest) returns (meta_backend.FinishUplodResponse);",
        "rpc PrepareUpload(meta_backend.PrepareUploadRequest) returns (meta_backend.PrepareUploadResponse);",
        "rpc ListObj(meta_backend.ListObjRequest) returns (meta_backend.ListObjResponse);",
        "rpc HeadMeta(meta_backend.HeadMetaRequest) returns (meta_backend.HeadMetaResponse);",
        "rpc GetObj(meta_backend.GetObjRequest) returns (meta_backend.GetObjResponse);",
        "rpc ListS3Servers(meta_backend.ListS3ServersRequest) returns (meta_backend.ListS3ServersResponse);",
        "rpc UpdateState(meta_backend.UpdateStateRequest) returns (meta_backend.UpdateStateResponse);",
        "rpc ListObjWithRangeTime(meta_backend.ListObjWithRangeTimeRequest) returns "
        "(meta_backend.ListObjWithRangeTimeResponse);"}},
      {"permission_service.PermissionService",
       {"rpc GetTopDistributorByAdmin(utils.UUID) returns (permission_service.DistributorListResponse);",
        "rpc GetCustomersByAdmin(utils.UUID) returns (permission_service.CustomerListResponse);",
        "rpc GetChildDistributorsByDistributor(utils.UUID) returns (permission_service.DistributorListResponse);",
        "rpc GetAdminsByDistributor(utils.UUID) returns (permission_service.AdminListResponse);",
        "rpc AddChildDistributorByDistributor(permission_service.DistributorAddDistributorRequest) returns "
        "(google.rpc.Status);",
        "rpc DeleteChildDistributorByDistributor(permission_service.DistributorModifyDistributorRequest) returns "
        "(google.rpc.Status);",
        "rpc AddAdminByDistributor(permission_service.DistributorModifyAdminRequest) returns (google.rpc.Status);",
        "rpc DeleteAdminByDistributor(permission_service.DistributorModifyAdminRequest) returns "
        "(google.rpc.Status);",
        "rpc AddCustomerByDistributor(permission_service.DistributorAddCustomerRequest) returns "
        "(permission_service.CustomerResponse);",
        "rpc DeleteCustomerByDistributor(permission_service.DistributorModifyCustomerRequest) returns "
        "(google.rpc.Status);",
        "rpc GetParentDistributor(utils.UUID) returns (permission_service.DistributorResponse);",
        "rpc UpdateParentDistributor(permission_service.DistributorModifyDistributorRequest) returns "
        "(google.rpc.Status);",
        "rpc UpdateDistributorByCustomer(permission_service.CustomerModifyDistributorRequest) returns "
        "(google.rpc.Status);",
        "rpc GetAdminsByCustomer(utils.UUID) returns (permission_service.AdminListResponse);",
        "rpc AddAdminByCustomer(permission_service.CustomerAddAdminRequest) returns (google.rpc.Status);",
        "rpc DeleteAdminByCustomer(permission_service.CustomerModifyAdminRequest) returns (google.rpc.Status);"}},
      {"lift_system_cloud.LifySystemService",
       {"rpc GetTakeLiftWaitPoint(lift_system_cloud.GetTakeLiftWaitPointReq) returns "
        "(lift_system_cloud.GetTakeLiftWaitPointRsp);",
        "rpc GetLift(lift_system_cloud.GetLiftReq) returns (lift_system_cloud.GetLiftRsp);",
        "rpc OrderLift(lift_system_cloud.OrderLiftReq) returns (lift_system_cloud.OrderLiftRsp);",
        "rpc GetLiftArrivedInfo(lift_system_cloud.GetLiftArrivedInfoReq) returns "
        "(lift_system_cloud.GetLiftArrivedInfoRsp);",
        "rpc OperateLiftDoor(lift_system_cloud.OperateLiftDoorReq) returns (lift_system_cloud.OperateLiftDoorRsp);",
        "rpc EndTakeLift(lift_system_cloud.EndTakeLiftReq) returns (lift_system_cloud.EndTakeLiftRsp);",
        "rpc GetLiftDeviceInfo(lift_system_cloud.GetLiftDeviceInfoReq) returns "
        "(lift_system_cloud.GetLiftDeviceInfoRsp);",
        "rpc ContinueUseLiftWaitPoint(lift_system_cloud.ContinueUseLiftWaitPointReq) returns "
        "(lift_system_cloud.ContinueUseLiftWaitPointRsp);",
        "rpc ContinueUseLift(lift_system_cloud.ContinueUseLiftReq) returns (lift_system_cloud.ContinueUseLiftRsp);",
        "rpc AbandonLiftWaitPoint(lift_system_cloud.AbandonLiftWaitPointReq) returns "
        "(lift_system_cloud.AbandonLiftWaitPointRsp);",
        "rpc AbandonLift(lift_system_cloud.AbandonLiftReq) returns (lift_system_cloud.AbandonLiftRsp);"}},
  };
}

TEST(CloudSchemasTest, ServicesHaveTheirMethods) {
  for (const ServiceCase& c : ServiceCases()) {
    SCOPED_TRACE(c.full_name);
    // Order matters here: methods are compared by position, not as a set.
    EXPECT_THAT(test::MethodSignatures(c.full_name), ElementsAreArray(c.methods));
  }
}

// The version option of each service ("" for none), and whether the service
// offers GetVersion. PermissionService carries a version but no GetVersion.
struct VersionCase {
  // Full service name, as looked up in the generated pool.
  std::string service;
  // The value of the service's version option; an empty string stands for no option.
  std::string version;
  // Whether a method named GetVersion is declared on the service.
  bool get_version;
};

TEST(CloudSchemasTest, ServicesCarryTheirVersions) {
  const VersionCase cases[] = {
      {"action_backend.ActionBackend", "", false},
      {"lift_system_cloud.LifySystemService", "", false},
      {"live_control.LiveControl", "", false},
      {"live_manage.LiveManage", "20250522212000", true},
      {"meta_backend.MetaService", "", false},
      {"permission_service.PermissionService", "20240314110000", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.service);
    // Only LiveManage and PermissionService carry a version option; every other row expects the
    // empty string.
    EXPECT_EQ(test::ServiceVersionOf(c.service), c.version);
    const pb::ServiceDescriptor* service = Pool().FindServiceByName(c.service);
    // An ASSERT inside the loop ends the whole test, so rows after a missing service are not
    // checked.
    ASSERT_NE(service, nullptr);
    // Only LiveManage declares GetVersion, so PermissionService's version option does not imply
    // the method.
    EXPECT_EQ(service->FindMethodByName("GetVersion") != nullptr, c.get_version);
  }
}

// ---------------------------------------------------------------------------
// Encodings: a message given by its text form encodes to exactly these bytes.

struct EncodingCase {
  // Full message name to build.
  std::string type;
  // Text form of the message; an empty string builds the message with nothing set.
  std::string text;
  // Expected encoding. Rows whose bytes contain 0x00 use the s suffix, because a plain C string
  // would stop at the zero byte and leave only the tag.
  std::string wire;
};

TEST(CloudSchemasTest, MessagesEncodeToTheirBytes) {
  // Every field set to its zero value in text form must vanish from the wire. Example:
  // UpdateStateRequest with READY (value 2) at field 2 is the varint tag 0x10 followed by 0x02,
  // while INIT (0) writes nothing.
  const EncodingCase cases[] = {
      // Zero values and empty messages write nothing.
      {"meta_backend.FinishUplodResponse", "", ""},
      {"meta_backend.ListS3ServersRequest", "", ""},
      {"meta_backend.UpdateStateResponse", "", ""},
      {"meta_backend.ListS3ServersResponse", "", ""},
      {"meta_backend.UpdateStateRequest", "state: INIT", ""},
      {"meta_backend.Metadata", "type: ROSBAG state: INIT", ""},
      {"meta_backend.UpdateStateRequest", "state: READY", "\x10\x02"},
      {"google.rpc.Status", "code: 0 message: \"\"", ""},
      {"action_backend.DoActionReq", "action_type: 0 action_param: \"\" g_id: \"\"", ""},
      {"action_backend.DoTaskResp", "status: 0", ""},
      {"action_backend.GetDataResp", "code: 0 msg: \"\"", ""},
      {"live_control.RevokeLiveTokenResp", "", ""},
      {"live_control.KeepLiveTokenResp", "success: false reason: \"\"", ""},
      {"live_manage.EndPullResp", "", ""},
      {"live_manage.StartPullResp", "success: false", ""},
      {"robot_api_server.LiftPoint", "", ""},
      {"robot_api_server.PoseVector", "", ""},
      // A message field set to an empty message is present: tag and length 0.
      {"permission_service.DistributorListResponse", "status {}", "\x12\x00"s},
      {"live_control.KeepLiveTokenReq", "keep_time {}", "\x1a\x00"s},
      {"robot_api_server.LiftPoint", "end_point {}", "\x12\x00"s},
      // Negative 32-bit numbers take ten bytes.
      {"action_backend.DoTaskResp", "status: -1", "\x08\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01"},
      {"robot_api_server.Zone", "map_id: -2", "\x10\xfe\xff\xff\xff\xff\xff\xff\xff\xff\x01"},
      // The lift id comes first only in the arrival query.
      {"lift_system_cloud.GetLiftArrivedInfoReq", "lift_id: \"L\" robot_id: \"R\"", "\x0a\x01L\x12\x01R"},
      {"lift_system_cloud.GetLiftReq", "robot_id: \"R\" lift_id: \"L\"", "\x0a\x01R\x12\x01L"},
      {"lift_system_cloud.OperateLiftDoorReq", "robot_id: \"R\" lift_id: \"L\"", "\x0a\x01R\x12\x01L"},
      // A lift configuration without settings writes only the system.
      {"lift_system_cloud.LiftConfig", "lift_system: BEIJIAXIN", "\x08\x02"},
      {"lift_system_cloud.LiftConfig", "bjx_config {}", "\x1a\x00"s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type + " {" + c.text + "}");
    // FromText returns null when it cannot build the message. The next line then stops the test
    // rather than dereferencing null.
    std::unique_ptr<pb::Message> message = FromText(c.type, c.text);
    ASSERT_TRUE(message != nullptr);
    // SerializeAsString must give exactly the expected bytes. Example: DoTaskResp status -1 is
    // sign-extended to 64 bits, giving tag 0x08, nine 0xff bytes and a final 0x01.
    EXPECT_EQ(message->SerializeAsString(), c.wire);
  }
}

TEST(CloudSchemasTest, EmptyMessageFieldReadsBackPresent) {
  permission_service::DistributorListResponse reply;
  // The bytes are tag 0x12 (field 2, length-delimited) with length 0. This is the empty status
  // message, which still counts as present.
  ASSERT_TRUE(reply.ParseFromString("\x12\x00"s));
  EXPECT_TRUE(reply.has_status());
  // ParseFromString clears the message before reading, so parsing nothing resets the presence set
  // by the previous parse.
  ASSERT_TRUE(reply.ParseFromString(""));
  EXPECT_FALSE(reply.has_status());

  live_control::KeepLiveTokenReq keep;
  // Tag 0x1a is field 3 with length 0, the empty keep_time duration.
  ASSERT_TRUE(keep.ParseFromString("\x1a\x00"s));
  EXPECT_TRUE(keep.has_keep_time());
  // A present duration can still read as zero seconds; has_keep_time is what tells "sent as zero"
  // from "not sent".
  EXPECT_EQ(keep.keep_time().seconds(), 0);
  ASSERT_TRUE(keep.ParseFromString(""));
  EXPECT_FALSE(keep.has_keep_time());
}

// ---------------------------------------------------------------------------
// Messages that share one layout: the encoding of the first decodes as the
// second with every field known and re-encodes to the same bytes; the second
// then equals `want` (its own text form).

struct LayoutCase {
  // Message type whose encoding is produced.
  std::string from;
  std::string text;
  // Message type that decodes those bytes.
  std::string to;
  // Text form that the decoded message must equal, written with the receiving type's field names.
  std::string want;
};

TEST(CloudSchemasTest, SharedLayoutsDecodeAsEachOther) {
  const std::string pose_pair = "start_point { X: 1.5 Y: -2 yaw: 0.25 } end_point { X: 3 }";
  // Text-format octal escapes: \001 and \002 are single bytes, so the two ids differ in their one
  // byte.
  const std::string first_id = "{ uuid: \"\\001\" }";
  const std::string other_id = "{ uuid: \"\\002\" }";
  // Fields match by number and wire type, not by name. In the action-to-data row, action_param "p"
  // lands in g_id and g_id "r" lands in param. In the last row, only field 2 is set, so adminId
  // arrives as childId.
  const LayoutCase cases[] = {
      {"robot_api_server.LiftPoint", pose_pair, "robot_api_server.PoseVector", pose_pair},
      {"robot_api_server.PoseVector", pose_pair, "robot_api_server.LiftPoint", pose_pair},
      {"action_backend.SimpleTaskDescResp", "task_desc { id: \"t1\" name: \"lobby\" } robot_id: \"r1\"",
       "action_backend.DoTaskReq", "task_desc { id: \"t1\" name: \"lobby\" } robot_id: \"r1\""},
      {"action_backend.DoTaskReq", "task_desc { name: \"hall\" } robot_id: \"r2\"", "action_backend.SimpleTaskDescResp",
       "task_desc { name: \"hall\" } robot_id: \"r2\""},
      {"action_backend.DoActionResp", "code: -3 msg: \"busy\"", "action_backend.GetDataResp", "code: -3 msg: \"busy\""},
      {"action_backend.GetDataResp", "code: 7 msg: \"{}\"", "action_backend.DoActionResp", "code: 7 msg: \"{}\""},
      // The robot sits at field 3 of an action and at field 2 of a data query.
      {"action_backend.DoActionReq", "action_type: 4 action_param: \"p\" g_id: \"r\"", "action_backend.GetDataReq",
       "data_type: 4 g_id: \"p\" param: \"r\""},
      {"live_control.KeepLiveTokenResp", "success: true reason: \"ok\"", "live_manage.StartPullResp",
       "success: true reason: \"ok\""},
      {"live_manage.StartPullResp", "reason: \"no stream\"", "live_control.KeepLiveTokenResp",
       "reason: \"no stream\""},
      {"permission_service.DistributorModifyDistributorRequest", "parentId " + first_id + " childId " + other_id,
       "permission_service.CustomerModifyAdminRequest", "customerId " + first_id + " adminId " + other_id},
      {"permission_service.DistributorModifyAdminRequest", "distributorId " + first_id + " adminId " + other_id,
       "permission_service.DistributorModifyCustomerRequest", "distributorId " + first_id + " customerId " + other_id},
      {"permission_service.CustomerAddAdminRequest", "customerId " + first_id + " adminId " + other_id,
       "permission_service.CustomerModifyDistributorRequest", "customerId " + first_id + " distributorId " + other_id},
      {"permission_service.CustomerModifyAdminRequest", "adminId " + other_id,
       "permission_service.DistributorModifyDistributorRequest", "childId " + other_id},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from + " -> " + c.to);
    std::unique_ptr<pb::Message> from = FromText(c.from, c.text);
    std::unique_ptr<pb::Message> want = FromText(c.to, c.want);
    std::unique_ptr<pb::Message> to = NewMessage(c.to);
    // All three messages must build, or the rest of the checks cannot run.
    ASSERT_TRUE(from && want && to);
    const std::string wire = from->SerializeAsString();
    ASSERT_TRUE(to->ParseFromString(wire));
    // No unknown fields means every field number in the bytes is declared in the receiving type.
    EXPECT_EQ(to->GetReflection()->GetUnknownFields(*to).field_count(), 0);
    // Re-encoding must give the same bytes, so the receiving type drops nothing and writes nothing
    // extra.
    EXPECT_EQ(to->SerializeAsString(), wire);
    // On a mismatch, the decoded message is printed in text form for comparison.
    EXPECT_TRUE(pb::util::MessageDifferencer::Equals(*to, *want)) << to->ShortDebugString();
  }
}

// ---------------------------------------------------------------------------
// Field cases of single files.

TEST(CloudSchemasTest, LiftConfigHoldsOneSystemsSettings) {
  // The oneof is found by its declared name, liftConfig.
  const pb::OneofDescriptor* oneof = lift_system_cloud::LiftConfig::descriptor()->FindOneofByName("liftConfig");
  ASSERT_NE(oneof, nullptr);
  // Two members, in declared order: wl_config first, then bjx_config.
  ASSERT_EQ(oneof->field_count(), 2);
  EXPECT_EQ(oneof->field(0)->name(), "wl_config");
  EXPECT_EQ(oneof->field(1)->name(), "bjx_config");
  // lift_system sits outside the oneof, so setting it never clears the held settings.
  EXPECT_EQ(lift_system_cloud::LiftConfig::descriptor()->FindFieldByName("lift_system")->containing_oneof(),
            nullptr);

  lift_system_cloud::LiftConfig config;
  // A fresh message holds neither member.
  EXPECT_EQ(config.liftConfig_case(), lift_system_cloud::LiftConfig::LIFTCONFIG_NOT_SET);
  config.mutable_wl_config()->set_wl_lift_id("lift-1");
  // Taking the mutable bjx_config clears wl_config, including the wl_lift_id just set on it.
  config.mutable_bjx_config()->set_bjx_device_id("dev-1");
  EXPECT_EQ(config.liftConfig_case(), lift_system_cloud::LiftConfig::kBjxConfig);
  EXPECT_FALSE(config.has_wl_config());
  // The getter of the member not held gives the empty default.
  EXPECT_EQ(config.wl_config().wl_lift_id(), "");
  // Only field 3 (bjx_config) reaches the wire, so the cleared member leaves no bytes behind.
  EXPECT_EQ(test::WireFieldNumbers(config.SerializeAsString()), std::vector<int>{3});

  // On the wire the later member wins as well.
  lift_system_cloud::LiftConfig decoded;
  // The bytes are 0x12 0x00 then 0x1a 0x00: empty wl_config at field 2, then empty bjx_config at
  // field 3. Decoding keeps the last member read.
  ASSERT_TRUE(decoded.ParseFromString(LengthDelimited(2, "") + LengthDelimited(3, "")));
  EXPECT_EQ(decoded.liftConfig_case(), lift_system_cloud::LiftConfig::kBjxConfig);
}

TEST(CloudSchemasTest, UnsetLiftRepliesReadAsTheirZeroValues) {
  lift_system_cloud::GetLiftArrivedInfoRsp arrived;
  // Unset enum fields read as the value numbered 0, which here is SUCCESS and the first lift
  // status.
  EXPECT_EQ(arrived.status_code(), lift_system_cloud::SUCCESS);
  EXPECT_EQ(arrived.lift_status(), lift_system_cloud::WAIT_ARRIVE_START_FLOOR);
  EXPECT_EQ(lift_system_cloud::GetLiftDeviceInfoRsp().lift_door_status(), lift_system_cloud::NONE_INFO);
  EXPECT_EQ(lift_system_cloud::AbandonLiftWaitPointReq().abandon_reason(), lift_system_cloud::NORMAL);
  // An unset pose is absent, not a pose of zeros.
  robot_api_server::LiftPoint point;
  EXPECT_FALSE(point.has_start_point());
  // The getter of an unset message field returns the shared default instance itself, which is why
  // the addresses match and why it does not make the field present.
  EXPECT_EQ(&point.start_point(), &pose::Pose::default_instance());
}

TEST(CloudSchemasTest, ObjectStoreServersDecodeAsAMap) {
  // Builds one encoded s3servers map entry. The key goes in field 1, the value message in field 2,
  // and the endpoint in field 3 of that value. An empty endpoint leaves out the value field
  // altogether. Example: ("east", "e1") gives the value 1a 02 e1, the body 0a 04 east 12 04 plus
  // that value, and an outer field-1 wrapper.
  auto entry = [](const std::string& key, const std::string& endpoint) {
    std::string token = endpoint.empty() ? "" : LengthDelimited(3, endpoint);
    std::string body = LengthDelimited(1, key);
    if (!token.empty()) body += LengthDelimited(2, token);
    return LengthDelimited(1, body);
  };
  meta_backend::ListS3ServersResponse reply;
  // Four entries on the wire, but only three distinct keys, because "east" appears twice.
  ASSERT_TRUE(reply.ParseFromString(entry("east", "e1") + entry("", "e0") + entry("east", "e2") + entry("west", "")));
  ASSERT_EQ(reply.s3servers_size(), 3);
  // A duplicate key replaces the earlier entry's value, so "east" ends with e2.
  EXPECT_EQ(reply.s3servers().at("east").endpoint(), "e2");  // the later entry wins
  EXPECT_EQ(reply.s3servers().at("").endpoint(), "e0");      // the empty key is a key
  // An entry with no value field still creates the key, holding a default value message with no
  // bytes to encode.
  EXPECT_EQ(reply.s3servers().at("west").ByteSizeLong(), 0u);  // no value: an empty token

  // Order on the wire does not matter.
  meta_backend::ListS3ServersResponse reversed;
  ASSERT_TRUE(reversed.ParseFromString(entry("west", "") + entry("east", "e2") + entry("", "e0")));
  // Map equality goes by key, so the order of entries on the wire is not part of the result.
  EXPECT_TRUE(pb::util::MessageDifferencer::Equals(reply, reversed));
}

TEST(CloudSchemasTest, MetadataTextShowsNonZeroKindAndStateByName) {
  meta_backend::Metadata meta;
  meta.set_state(meta_backend::READY);
  // Text output leaves out fields at zero, so type ROSBAG (0) is not shown.
  EXPECT_EQ(meta.ShortDebugString(), "state: READY");
  meta.set_type(meta_backend::Metadata::PICTURE);
  meta.set_state(meta_backend::INIT);
  // Setting state back to INIT (0) makes it disappear from the text, while PICTURE is shown by
  // name.
  EXPECT_EQ(meta.ShortDebugString(), "type: PICTURE");
  // Sizes beyond 4 GiB survive.
  meta.set_contentlength(int64_t{5} << 30);
  meta_backend::Metadata decoded;
  ASSERT_TRUE(decoded.ParseFromString(meta.SerializeAsString()));
  EXPECT_EQ(decoded.contentlength(), int64_t{5} << 30);
}

TEST(CloudSchemasTest, StringFieldsMustBeUtf8AndBytesNeedNot) {
  robot_api_server::MapPGMData map;
  // Field 1 of MapPGMData is a string field. The byte 0xff is never valid UTF-8, so the whole
  // parse fails.
  EXPECT_FALSE(map.ParseFromString(LengthDelimited(1, "P5\xff")));
  meta_backend::Metadata meta;
  // Field 12 of Metadata is a bytes field, so invalid UTF-8 and an embedded zero are kept. The s
  // suffix keeps the zero byte in the literal.
  ASSERT_TRUE(meta.ParseFromString(LengthDelimited(12, "\xff\x00\xfe"s)));
  EXPECT_EQ(meta.expandfields(), "\xff\x00\xfe"s);
}

TEST(CloudSchemasTest, MapPrecisionAndOrderSurvive) {
  robot_api_server::MapPGMData map;
  // These doubles use all 17 significant digits, so any narrowing to float or text rounding would
  // change them.
  map.set_resolution(0.05000000000000001);
  map.set_rotation(-1.2345678901234567);
  // Names are added out of alphabetical order, so a sorted result would show up as a failure.
  for (const char* name : {"b", "a", "c"}) map.add_zones()->set_name(name);
  robot_api_server::EditLayout* layout = map.add_edit_layouts();
  // radius is compared against 0.1f, the same float constant, because a float field cannot hold
  // the double 0.1.
  layout->set_radius(0.1f);
  for (double x : {3.0, 1.0, 2.0}) layout->add_points()->set_x(x);
  map.mutable_segmentation()->add_polygon()->set_id_str("room-2");
  map.mutable_segmentation()->add_polygon()->set_id_str("room-1");

  robot_api_server::MapPGMData decoded;
  // A binary round trip, with no text step in between.
  ASSERT_TRUE(decoded.ParseFromString(map.SerializeAsString()));
  EXPECT_EQ(decoded.resolution(), 0.05000000000000001);
  EXPECT_EQ(decoded.rotation(), -1.2345678901234567);
  EXPECT_EQ(decoded.edit_layouts(0).radius(), 0.1f);
  std::vector<std::string> zones;
  for (const auto& zone : decoded.zones()) zones.push_back(zone.name());
  // Repeated message fields keep their insertion order: b, a, c.
  EXPECT_THAT(zones, ElementsAre("b", "a", "c"));
  std::vector<double> xs;
  for (const auto& point : decoded.edit_layouts(0).points()) xs.push_back(point.x());
  EXPECT_THAT(xs, ElementsAre(3.0, 1.0, 2.0));
  // Polygons keep their order too: room-1 stays second because it was added second.
  EXPECT_EQ(decoded.segmentation().polygon(1).id_str(), "room-1");
}

}  // namespace
}  // namespace brovin::schemas
