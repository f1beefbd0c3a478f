// The robot API server schema, its shared type files and the table change
// feed, as the generated pool and classes see them.
//
// Each table has one row per file, message, enumeration, method or encoding
// case. GenRobotInitConfigResp.Auth holds a robot's authentication data: no
// test here puts its value into a failure message.

#include <gmock/gmock.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/message.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cloud/glimrose-canal.pb.h"
#include "cloud/robot_api_server.pb.h"
#include "cloud/task_types.pb.h"
#include "cloud/trash_types.pb.h"
#include "cloud/version_types.pb.h"
#include "google/api/annotations.pb.h"
#include "schemas/schema_info.h"
#include "tests/schema_checks.h"

namespace brovin::schemas {
namespace {

namespace pb = google::protobuf;
using test::FromText;
using test::NewMessage;
using test::SpacedHex;
using test::FromSpacedHex;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using EnumValueList = std::vector<std::pair<std::string, int>>;

// Every lookup by name in this file goes through the generated pool, which holds the descriptors
// compiled into the test binary.
const pb::DescriptorPool& Pool() { return *pb::DescriptorPool::generated_pool(); }

// The six files of package robot_api_server.
const std::vector<std::string>& PackageFiles() {
  // Allocated once and never freed, so the list stays valid for the life of the process. Tests
  // walk the six files in this order; map_types.proto is listed here but has no row in the count
  // or message tables.
  static const auto* files = new std::vector<std::string>{"cloud/map_types.proto",      "cloud/version_types.proto",
                                                          "cloud/task_types.proto",     "cloud/trash_types.proto",
                                                          "cloud/glimrose-canal.proto", "cloud/robot_api_server.proto"};
  return *files;
}

// ---------------------------------------------------------------------------
// Files: path, package, imports in order, messages, enums, services.

TEST(RobotApiSchemasTest, FilesHaveTheirCounts) {
  // Rows of test::SchemaFileExpectation: path, package, imports in order, then counts of messages,
  // enums and services. The server file has 11 imports, 83 messages, 3 enums and 1 service, and
  // glimrose-canal.proto is the only other file with a service.
  const test::SchemaFileExpectation files[] = {
      {"cloud/robot_api_server.proto",
       "robot_api_server",
       {"cloud/map_types.proto", "cloud/version_types.proto", "cloud/task_types.proto", "cloud/trash_types.proto",
        "robot/pose.proto", "robot/base_station_cloud.proto", "google/protobuf/empty.proto",
        "google/api/annotations.proto", "utils/uuid.proto", "cloud/device_info.proto",
        "robot/base_station_manager.proto"},
       83,
       3,
       1},
      {"cloud/version_types.proto", "robot_api_server", {}, 3, 3, 0},
      {"cloud/task_types.proto", "robot_api_server", {"robot/pose.proto"}, 2, 0, 0},
      {"cloud/trash_types.proto", "robot_api_server", {}, 3, 0, 0},
      {"cloud/glimrose-canal.proto", "robot_api_server", {}, 2, 3, 1},
  };
  // Each row is checked on its own, so one failing file does not hide the others.
  for (const auto& file : files) test::ExpectSchemaFile(file);
}

// Every file of the package shares one import path for generated code.
TEST(RobotApiSchemasTest, PackageFilesShareOneGoPackage) {
  for (const std::string& path : PackageFiles()) {
    SCOPED_TRACE(path);
    const pb::FileDescriptor* file = test::FindSchemaFile(path);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->package(), "robot_api_server");
    // All six files must name the same go_package as well as the same proto package.
    EXPECT_EQ(file->options().go_package(), "brovin/schemas/cloud/robot_api_server");
  }
}

// A symbol of each file resolves to that file, unused types included.
TEST(RobotApiSchemasTest, SymbolsResolveToTheirFiles) {
  // In protobuf, enum values are scoped to the package, not to their enum. The symbols for
  // ArchType's "unknown" and UpdateStatus's "Unknown" are therefore "robot_api_server.unknown" and
  // "robot_api_server.Unknown", and they can only coexist because they differ in case.
  const std::pair<std::string, std::string> cases[] = {
      {"robot_api_server.MapPGMData", "cloud/map_types.proto"},
      {"robot_api_server.Version", "cloud/version_types.proto"},
      {"robot_api_server.VersionConf", "cloud/version_types.proto"},
      {"robot_api_server.VersionType", "cloud/version_types.proto"},
      {"robot_api_server.unknown", "cloud/version_types.proto"},
      {"robot_api_server.Unknown", "cloud/version_types.proto"},
      {"robot_api_server.PolyPaths", "cloud/task_types.proto"},
      {"robot_api_server.TrashList", "cloud/trash_types.proto"},
      {"robot_api_server.WatchACK", "cloud/glimrose-canal.proto"},
      {"robot_api_server.GlimroseCanalServer", "cloud/glimrose-canal.proto"},
      {"robot_api_server.FrameRequest", "cloud/robot_api_server.proto"},
      {"robot_api_server.RobotApiServer.UploadWorkMap", "cloud/robot_api_server.proto"},
      {"robot_api_server.DeviceStatusTypeAuto_maintain", "cloud/robot_api_server.proto"},
  };
  for (const auto& [symbol, path] : cases) {
    SCOPED_TRACE(symbol);
    // FindFileContainingSymbol accepts any kind of symbol, including enum values and service
    // methods such as RobotApiServer.UploadWorkMap.
    const pb::FileDescriptor* file = Pool().FindFileContainingSymbol(symbol);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->name(), path);
  }
}

// ---------------------------------------------------------------------------
// Messages in declaration order, each with its fields in declaration order,
// written as declared: "[repeated] <type> <name> = <number>".

struct MessageFields {
  // The short message name, compared with the descriptor's name at the same index.
  std::string name;
  // Expected FieldLine strings in declaration order; empty for a message without fields.
  std::vector<std::string> fields;
};

struct FileMessages {
  std::string path;
  std::vector<MessageFields> messages;
};

// Builds the declaration-style line for one field. Message and enum types use their full name with
// package; scalar types use type_name(). Example: GenRobotInitConfigResp.Auth gives "bytes Auth =
// 255".
std::string FieldLine(const pb::FieldDescriptor& field) {
  std::string type;
  if (field.message_type() != nullptr) {
    type = field.message_type()->full_name();
  } else if (field.enum_type() != nullptr) {
    type = field.enum_type()->full_name();
  } else {
    type = field.type_name();
  }
  // Only "repeated" is written as a label, because proto3 singular fields have none, e.g. "string
  // robotName = 1".
  return (field.is_repeated() ? "repeated " : "") + type + " " + field.name() + " = " + std::to_string(field.number());
}

// Row i of each file must describe message_type(i), so inserting a message in a proto shifts every
// later row. Gaps in field numbers are deliberate: RobotStatusResp has no 8, Resource jumps to 4,
// and ListResourceResp starts at 2. The decoding test below uses those gaps as unknown fields.
std::vector<FileMessages> MessageCases() {
  return {
      {"cloud/robot_api_server.proto",
       {{"VersionList", {"repeated robot_api_server.Version items = 1"}},
        {"EdgeNodeVersionReq", {"string robotName = 1"}},
        {"EdgeNodeVersionResp", {"robot_api_server.Version version = 1"}},
        {"CheckNewVersionReq", {"string robotName = 1"}},
        {"CheckNewVersionResp", {"robot_api_server.VersionList version_list = 1"}},
        {"ImageNamesReq", {"robot_api_server.Version version = 1"}},
        {"ImageNamesResp", {"repeated string Images = 1"}},
        {"SetVersionReq", {"string robotName = 1", "robot_api_server.Version version = 2"}},
        {"SetVersionResp", {}},
        {"VersionStatusReq", {"string robotName = 1"}},
        {"VersionStatusResp", {"robot_api_server.Version version_status = 1"}},
        {"DefaultRobotReq", {}},
        {"DefaultRobotResp", {"int32 code = 1", "string msg = 2", "string data = 3"}},
        {"RobotStaticInfoReq", {"string g_id = 1"}},
        {"RobotStaticInfoResp", {"int32 code = 1", "string msg = 2", "string name = 3"}},
        {"RobotStatusReq", {"string g_id = 1"}},
        {"RobotStatusResp",
         {"int32 code = 1", "string msg = 2", "int64 nm_timestamp = 3", "int32 power = 4", "int32 water_can = 5",
          "int32 status = 6", "int32 sub_status = 7", "int32 task_map_id = 9", "string task_id = 10",
          "string task_map_id_str = 11"}},
        {"CurMapPGMReq", {"string g_id = 1"}},
        {"MapPGMReq", {"string g_id = 1", "int32 map_id = 2", "string map_id_str = 3"}},
        {"MapPGMResp", {"int32 code = 1", "string msg = 2", "robot_api_server.MapPGMData data = 3"}},
        {"CurTaskPathReq", {"string g_id = 1"}},
        {"CurTaskPathResp", {"int32 code = 1", "string msg = 2", "robot_api_server.PolyPaths data = 3"}},
        {"RobotLoginReq", {"string g_id = 1"}},
        {"EmptyResp", {"int32 code = 1", "string msg = 2"}},
        {"CleanSumData",
         {"string g_id = 1", "int32 accumulated_cleaning_time = 2", "int32 accumulated_cleaning_area = 3",
          "int32 accumulated_cleaning_amount = 4"}},
        {"APICleanSumReq", {"string g_id = 1"}},
        {"APICleanSumResp", {"int32 code = 1", "string msg = 2", "robot_api_server.CleanSumData data = 3"}},
        {"TaskRecordInfoReq", {"int32 task_id = 1", "string g_id = 2"}},
        {"TaskRecordInfo",
         {"int32 task_id = 1", "string task_name = 2", "int32 map_id = 3", "int32 clean_area = 4",
          "int32 clean_time = 5", "string map_id_str = 6"}},
        {"TaskRecordInfoResp", {"int32 code = 1", "string msg = 2", "robot_api_server.TaskRecordInfo data = 3"}},
        {"DoReq", {"string Gid = 1", "int32 OperationCode = 2", "string Operation = 3"}},
        {"CleanListData",
         {"int32 task_id = 1", "string task_name = 2", "float task_area = 3", "int32 task_time = 4",
          "string task_date = 5"}},
        {"CleanListReq", {"string g_id = 1", "int32 page = 2", "int32 page_size = 3"}},
        {"CleanListResp", {"int32 code = 1", "string msg = 2", "repeated robot_api_server.CleanListData data = 3"}},
        {"RobotTopicReq", {"string g_id = 1", "string topicName = 2", "string cmd = 3"}},
        {"RobotTopicResp", {"string status = 1", "string data = 2"}},
        {"TrashListReq", {"string g_id = 1"}},
        {"TrashListResp", {"int32 code = 1", "string msg = 2", "robot_api_server.TrashList data = 3"}},
        {"APICleanInfoReq", {"int32 task_id = 1", "string g_id = 2"}},
        {"CleanMode", {"int32 sweep = 1", "int32 vacuum = 2", "int32 mop = 3"}},
        {"MapPose",
         {"int32 map_id = 1", "robot_api_server.CleanMode clean_mode = 2", "string map_building = 3",
          "string map_floor = 4", "string map_name = 5", "int32 order = 6", "repeated pose.Pose poses = 7",
          "repeated pose.Pose zone = 8", "string map_id_str = 9"}},
        {"APICleanInfoData",
         {"string task_name = 1", "int32 task_area = 2", "int32 task_time = 3", "string task_date = 4",
          "repeated robot_api_server.MapPose map_pose = 5"}},
        {"APICleanInfoResp", {"int32 code = 1", "string msg = 2", "robot_api_server.APICleanInfoData data = 3"}},
        {"RobotListReq", {}},
        {"RobotListResp", {"int32 code = 1", "string msg = 2", "robot_api_server.RobotList data = 3"}},
        {"RobotList", {"repeated robot_api_server.RobotBaseInfo robot_list = 1"}},
        {"RobotBaseInfo", {"string g_id = 1", "string name = 2"}},
        {"MapMetaData",
         {"double resolution = 1", "repeated double origin = 2", "double occupied_thresh = 3", "double free_thresh = 4",
          "string PGM_location = 5", "string PBStream_location = 6"}},
        {"UploadMapReq",
         {"robot_api_server.MapMetaData meta = 1", "string name = 2", "string building = 3", "string floor = 4",
          "string customer_id = 5", "string robot_id = 6"}},
        {"UploadMapResp", {"int32 success = 1"}},
        {"ResourceDesc", {"robot_api_server.ResourceType type = 1", "int32 ResourceVersion = 2", "string uuid = 3"}},
        {"Resource", {"robot_api_server.ResourceDesc desc = 1", "bytes msg_pack = 4"}},
        {"ListResourceReq", {"robot_api_server.ResourceDesc resource_desc = 1"}},
        {"ListResourceResp", {"robot_api_server.Resource resource = 2", "int32 index = 3", "int32 total = 4"}},
        {"UpsertTaskRecordReq",
         {"string RobotId = 1", "int32 RecordId = 2", "string Data = 3", "string RecordIdStr = 4"}},
        {"UpsertTaskRecordResp", {}},
        {"UploadRobotInfoReq",
         {"string RobotId = 1", "robot_api_server.DeviceStatusType deviceStatus = 2", "float Power = 3",
          "float Disinfectant = 4", "float Sewage = 5", "float Rubbish = 6"}},
        {"UploadRobotInfoResp", {}},
        {"UploadworkMapReq", {"string Workmap = 1"}},
        {"UploadworkMapResp", {"string Success = 1"}},
        {"UploadOTAStatusReq", {"string RobotId = 1", "int32 OTA = 2", "int64 UpdateAt = 3"}},
        {"UploadOTAStatusResp", {}},
        {"UploadRobotStatusReq", {"string RobotId = 1", "bytes Data = 2", "int64 UpdateAt = 3"}},
        {"UploadRobotStatusResp", {}},
        {"GenRobotInitConfigReq", {"string Mac = 1", "string hostname = 2"}},
        {"GenRobotInitConfigResp", {"string RobotId = 1", "string Mac = 2", "bytes Auth = 255"}},
        {"AddMsgRemindReq", {"string RobotId = 1", "robot_api_server.MsgRemindLevel level = 2", "string msg = 3"}},
        {"AddMsgRemindResp", {}},
        {"RobotInitReq", {"string RobotId = 1", "string hostname = 2", "utils.UUID CustomerId = 3"}},
        {"RobotInfo",
         {"string RobotId = 1", "string Name = 2", "string ProductType = 3", "utils.UUID CustomerId = 4",
          "utils.UUID CurZoneId = 5", "int32 UpdateCurZone = 6"}},
        {"GetRobotInfosReq", {"repeated string robotIds = 1"}},
        {"GetRobotInfosResp", {"repeated robot_api_server.RobotInfo robotInfos = 1"}},
        {"UpdateCurZoneConfReq", {"string DeviceId = 1", "int32 UpdateCurZone = 2", "utils.UUID CurZoneId = 3"}},
        {"CreateDeviceReq",
         {"string Name = 1", "string DeviceType = 2", "device_info.RobotVersionEnum RobotVersion = 3",
          "glimrose_base_station_manager.StationType StationVersion = 4"}},
        {"CreateDeviceResp", {"utils.UUID DeviceId = 1"}},
        {"HardwareBoardInfo", {"utils.UUID BoardId = 1", "device_info.HardwareBoardType BoardType = 2"}},
        {"CreateDeviceBoardsAssociationReq",
         {"utils.UUID DeviceId = 1", "repeated robot_api_server.HardwareBoardInfo BoardInfos = 2"}},
        {"GetBoardInfoReq", {"utils.UUID BoardId = 1"}},
        {"GetBoardInfoResp", {"robot_api_server.HardwareBoardInfo BoardInfo = 1", "utils.UUID DeviceId = 2"}},
        {"ActivateBoardByBoardIdReq", {"robot_api_server.HardwareBoardInfo BoardInfo = 1"}},
        {"ActivateBoardByBoardIdResp", {"utils.UUID DeviceId = 1"}},
        {"ActivateBoardByDeviceIdReq", {"robot_api_server.HardwareBoardInfo BoardInfo = 1", "utils.UUID DeviceId = 2"}},
        {"FrameRequest", {"bytes frame_data = 1", "int32 ack = 2"}}}},
      {"cloud/version_types.proto",
       {{"AppVersionInfo",
         {"string app_name = 1", "string app_version = 2", "robot_api_server.UpdateStatus status = 3"}},
        {"Version",
         {"string id = 1", "string major_version = 2", "string minor_version = 3", "string patch_version = 4",
          "string hash = 5", "string date = 6", "bool customization = 7", "robot_api_server.ArchType arch = 8",
          "repeated robot_api_server.AppVersionInfo app_versions = 9", "robot_api_server.UpdateStatus status = 10"}},
        {"VersionConf",
         {"bool version_init = 1", "robot_api_server.VersionType version_type = 2",
          "robot_api_server.ArchType arch = 3"}}}},
      {"cloud/task_types.proto",
       {{"PolyPath", {"int32 id = 1", "repeated pose.Pose paths = 2"}},
        {"PolyPaths", {"repeated robot_api_server.PolyPath poly_path = 1"}}}},
      {"cloud/trash_types.proto",
       {{"Image",
         {"uint32 height = 1", "uint32 width = 2", "string encoding = 3", "uint32 isBigendian = 4", "uint32 step = 5",
          "repeated uint32 data = 6"}},
        {"Trash", {"robot_api_server.Image image = 1", "float x = 2", "float y = 3"}},
        {"TrashList", {"repeated robot_api_server.Trash trashes = 1"}}}},
      {"cloud/glimrose-canal.proto",
       {{"WatchEvent",
         {"int64 seq = 1", "robot_api_server.EventType eventType = 2", "int64 timestamp = 3",
          "robot_api_server.ActionType action = 4", "string schema = 5", "string table = 6", "string uuid = 7",
          "string robot_id = 8"}},
        {"WatchACK", {"int64 ack = 1", "robot_api_server.AckStatus status = 2", "string robot_id = 3"}}}},

  };
}

TEST(RobotApiSchemasTest, MessagesHaveTheirFieldsInOrder) {
  for (const FileMessages& file_case : MessageCases()) {
    SCOPED_TRACE(file_case.path);
    const pb::FileDescriptor* file = test::FindSchemaFile(file_case.path);
    ASSERT_NE(file, nullptr);
    // ASSERT_EQ ends the test on a count mismatch, so messages[i] below is never read past the end
    // of the table.
    ASSERT_EQ(file->message_type_count(), static_cast<int>(file_case.messages.size()));
    for (int i = 0; i < file->message_type_count(); ++i) {
      const pb::Descriptor& message = *file->message_type(i);
      const MessageFields& want = file_case.messages[i];
      SCOPED_TRACE(want.name);
      // The index is printed with the name, so a misplaced message shows where the order first
      // differs.
      EXPECT_EQ(message.name(), want.name) << "at index " << i;
      std::vector<std::string> fields;
      for (int f = 0; f < message.field_count(); ++f) fields.push_back(FieldLine(*message.field(f)));
      // Comparing whole vectors catches a field that was added, dropped, renumbered, retyped or
      // moved.
      EXPECT_EQ(fields, want.fields);
    }
  }
}

TEST(RobotApiSchemasTest, ServerFileHas83MessagesWith193Fields) {
  const pb::FileDescriptor* file = test::FindSchemaFile("cloud/robot_api_server.proto");
  ASSERT_NE(file, nullptr);
  int fields = 0;
  // Only top-level messages are summed. This is the whole file, because FieldsAreDeclaredPlainly
  // requires that no message nests types.
  for (int i = 0; i < file->message_type_count(); ++i) fields += file->message_type(i)->field_count();
  EXPECT_EQ(file->message_type_count(), 83);
  EXPECT_EQ(fields, 193);
}

// No field of the package is declared optional, carries options or an
// explicit JSON name, and no message reserves numbers or holds nested types.
TEST(RobotApiSchemasTest, FieldsAreDeclaredPlainly) {
  for (const std::string& path : PackageFiles()) {
    SCOPED_TRACE(path);
    const pb::FileDescriptor* file = test::FindSchemaFile(path);
    ASSERT_NE(file, nullptr);
    pb::FileDescriptorProto proto;
    // CopyTo gives the declaration as a FileDescriptorProto. There, reserved ranges, options and
    // the proto3 optional flag appear as plain fields that can be tested for presence.
    file->CopyTo(&proto);
    for (const pb::DescriptorProto& message : proto.message_type()) {
      SCOPED_TRACE(message.name());
      EXPECT_EQ(message.reserved_range_size(), 0);
      EXPECT_EQ(message.reserved_name_size(), 0);
      EXPECT_EQ(message.nested_type_size(), 0);
      EXPECT_EQ(message.enum_type_size(), 0);
      // has_options is false only when no message option of any kind is set.
      EXPECT_FALSE(message.has_options());
      for (const pb::FieldDescriptorProto& field : message.field()) {
        SCOPED_TRACE(field.name());
        // A proto3 optional field would also add a synthetic oneof, which the oneof test below
        // would count as well.
        EXPECT_FALSE(field.proto3_optional());
        EXPECT_FALSE(field.has_options());
        EXPECT_FALSE(field.has_json_name());
      }
    }
  }
}

// The only oneof of the package: CreateDeviceReq.DeviceVersion.
TEST(RobotApiSchemasTest, OnlyCreateDeviceReqHasAOneof) {
  for (const std::string& path : PackageFiles()) {
    const pb::FileDescriptor* file = test::FindSchemaFile(path);
    ASSERT_NE(file, nullptr) << path;
    for (int i = 0; i < file->message_type_count(); ++i) {
      const pb::Descriptor& message = *file->message_type(i);
      // CreateDeviceReq is skipped here and checked on its own after the loop.
      if (message.full_name() == "robot_api_server.CreateDeviceReq") continue;
      // oneof_decl_count includes synthetic oneofs, so this also fails for any field declared
      // optional outside CreateDeviceReq.
      EXPECT_EQ(message.oneof_decl_count(), 0) << message.full_name();
    }
  }
  const pb::Descriptor* create = robot_api_server::CreateDeviceReq::descriptor();
  ASSERT_EQ(create->oneof_decl_count(), 1);
  const pb::OneofDescriptor& oneof = *create->oneof_decl(0);
  EXPECT_EQ(oneof.name(), "DeviceVersion");
  ASSERT_EQ(oneof.field_count(), 2);
  // Oneof members are listed in declaration order: RobotVersion (3) first, then StationVersion
  // (4).
  EXPECT_EQ(FieldLine(*oneof.field(0)), "device_info.RobotVersionEnum RobotVersion = 3");
  EXPECT_EQ(FieldLine(*oneof.field(1)), "glimrose_base_station_manager.StationType StationVersion = 4");
  // Name and DeviceType stay outside the oneof, so they keep plain proto3 behaviour and are not
  // written when empty.
  EXPECT_EQ(create->FindFieldByName("Name")->containing_oneof(), nullptr);
  EXPECT_EQ(create->FindFieldByName("DeviceType")->containing_oneof(), nullptr);
}

// Index paths: a type's place in its file.
TEST(RobotApiSchemasTest, TypesHaveTheirIndexPaths) {
  // For a top-level type, IndexPath has one element: its index among the file's messages, or among
  // its enums for an enumeration. Example: VersionStatusResp is row 10 of the server file's
  // message table, and FrameRequest is 82, the last of 83.
  EXPECT_THAT(IndexPath(*robot_api_server::VersionList::descriptor()), ElementsAre(0));
  EXPECT_THAT(IndexPath(*robot_api_server::VersionStatusResp::descriptor()), ElementsAre(10));
  EXPECT_THAT(IndexPath(*robot_api_server::EmptyResp::descriptor()), ElementsAre(23));
  EXPECT_THAT(IndexPath(*robot_api_server::RobotBaseInfo::descriptor()), ElementsAre(46));
  EXPECT_THAT(IndexPath(*robot_api_server::UploadworkMapReq::descriptor()), ElementsAre(58));
  EXPECT_THAT(IndexPath(*robot_api_server::CreateDeviceReq::descriptor()), ElementsAre(73));
  EXPECT_THAT(IndexPath(*robot_api_server::FrameRequest::descriptor()), ElementsAre(82));
  EXPECT_THAT(IndexPath(*robot_api_server::MsgRemindLevel_descriptor()), ElementsAre(2));
  // Messages and enums are counted separately: VersionConf is message 2 and UpdateStatus is enum 2
  // of the same file.
  EXPECT_THAT(IndexPath(*robot_api_server::VersionConf::descriptor()), ElementsAre(2));
  EXPECT_THAT(IndexPath(*robot_api_server::UpdateStatus_descriptor()), ElementsAre(2));
  EXPECT_THAT(IndexPath(*robot_api_server::WatchACK::descriptor()), ElementsAre(1));
  EXPECT_THAT(IndexPath(*robot_api_server::AckStatus_descriptor()), ElementsAre(2));
}

// JSON names: underscores dropped, the next letter raised, the first letter
// kept as it is.
struct JsonNameCase {
  // The package is added at lookup: "robot_api_server." + message.
  std::string message;  // without the package
  std::string field;
  std::string json_name;
};

// Example: "PGM_location" drops the underscore and raises the "l", giving "PGMLocation", and the
// leading capital stays. "Gid" and "RobotId" keep their first letter, so they pass through
// unchanged.
TEST(RobotApiSchemasTest, FieldsHaveTheirJsonNames) {
  const JsonNameCase cases[] = {
      {"RobotStaticInfoReq", "g_id", "gId"},
      {"DoReq", "Gid", "Gid"},
      {"ImageNamesResp", "Images", "Images"},
      {"MapMetaData", "PGM_location", "PGMLocation"},
      {"MapMetaData", "PBStream_location", "PBStreamLocation"},
      {"Image", "isBigendian", "isBigendian"},
      {"WatchEvent", "robot_id", "robotId"},
      {"UploadRobotInfoReq", "deviceStatus", "deviceStatus"},
      {"RobotStatusResp", "task_map_id_str", "taskMapIdStr"},
      {"GenRobotInitConfigResp", "RobotId", "RobotId"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message + "." + c.field);
    // FindMessageTypeByName needs the full name; a null result stops only this case's iteration
    // with the trace showing which pair failed.
    const pb::Descriptor* message = Pool().FindMessageTypeByName("robot_api_server." + c.message);
    ASSERT_NE(message, nullptr);
    const pb::FieldDescriptor* field = message->FindFieldByName(c.field);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->json_name(), c.json_name);
  }
}

// ---------------------------------------------------------------------------
// Enumerations value by value, in declaration order.

TEST(RobotApiSchemasTest, EnumsHaveTheirValues) {
  // Each enum is given value by value in declaration order. "Unknow" in DeviceStatusType and
  // "Auto_maintain" are the names as declared, and they must stay exactly so to match.
  const std::pair<std::string, EnumValueList> cases[] = {
      {"robot_api_server.ResourceType",
       {{"ResourceTypeUnknown", 0}, {"ResourceTypeMap", 1}, {"ResourceTypeCronTask", 2}}},
      {"robot_api_server.DeviceStatusType",
       {{"DeviceStatusTypeUnknow", 0},
        {"DeviceStatusTypeIdle", 1},
        {"DeviceStatusTypeCleaning", 2},
        {"DeviceStatusTypeMoving", 3},
        {"DeviceStatusTypeCharging", 4},
        {"DeviceStatusTypeAuto_maintain", 5},
        {"DeviceStatusTypeFailure", 6}}},
      {"robot_api_server.MsgRemindLevel",
       {{"MsgRemindLevelNone", 0}, {"MsgRemindLevelInfo", 1}, {"MsgRemindLevelWarn", 2}, {"MsgRemindLevelError", 3}}},
      {"robot_api_server.ArchType", {{"unknown", 0}, {"arm64", 1}, {"amd64", 2}}},
      {"robot_api_server.VersionType", {{"devel", 0}, {"release", 1}}},
      {"robot_api_server.UpdateStatus", {{"Unknown", 0}, {"Updating", 1}, {"OK", 2}}},
      {"robot_api_server.EventType",
       {{"EventUnknown", 0}, {"EventFullUpdate", 1}, {"EventIncrementalUpdate", 2}, {"EventHeartBeat", 3}}},
      {"robot_api_server.ActionType",
       {{"ActionUnknown", 0}, {"ActionUpdate", 1}, {"ActionInsert", 2}, {"ActionDelete", 3}}},
      {"robot_api_server.AckStatus", {{"AckStatusUnknown", 0}, {"AckStatusAccepted", 1}}},
  };
  for (const auto& [name, values] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(test::EnumValues(name), values);
  }
}

TEST(RobotApiSchemasTest, EnumTextNamesOrNumbers) {
  // EnumText gives the value's name when it has one and the decimal number otherwise: 7 is one
  // past DeviceStatusType's last value, 6, and -1 is below every value of MsgRemindLevel.
  EXPECT_EQ(EnumText(robot_api_server::DeviceStatusTypeAuto_maintain), "DeviceStatusTypeAuto_maintain");
  EXPECT_EQ(EnumText(static_cast<robot_api_server::DeviceStatusType>(7)), "7");
  EXPECT_EQ(EnumText(static_cast<robot_api_server::MsgRemindLevel>(-1)), "-1");
  // Two value names that differ only in case, in two enumerations.
  EXPECT_EQ(EnumText(robot_api_server::unknown), "unknown");
  EXPECT_EQ(EnumText(robot_api_server::Unknown), "Unknown");
  robot_api_server::ArchType arch = robot_api_server::amd64;
  // Parsing is case-sensitive. ArchType rejects "Unknown", which belongs to UpdateStatus, and
  // accepts its own "unknown"; UpdateStatus below behaves the same way in reverse.
  EXPECT_FALSE(robot_api_server::ArchType_Parse("Unknown", &arch));
  EXPECT_TRUE(robot_api_server::ArchType_Parse("unknown", &arch));
  EXPECT_EQ(arch, robot_api_server::unknown);
  robot_api_server::UpdateStatus status = robot_api_server::OK;
  EXPECT_FALSE(robot_api_server::UpdateStatus_Parse("unknown", &status));
  EXPECT_TRUE(robot_api_server::UpdateStatus_Parse("Unknown", &status));
  EXPECT_EQ(status, robot_api_server::Unknown);
}

// Unset enumeration fields read as the value numbered 0.
TEST(RobotApiSchemasTest, UnsetFieldsReadAsZeroValues) {
  // A default-constructed proto3 message reads every enum field as the value numbered 0, e.g. arch
  // reads as unknown and status reads as Unknown.
  const robot_api_server::Version version;
  EXPECT_EQ(version.arch(), robot_api_server::unknown);
  EXPECT_EQ(version.status(), robot_api_server::Unknown);
  EXPECT_EQ(robot_api_server::AppVersionInfo().status(), robot_api_server::Unknown);
  EXPECT_EQ(robot_api_server::VersionConf().version_type(), robot_api_server::devel);
  const robot_api_server::WatchEvent event;
  // The generated accessor for eventType is lowercased to eventtype().
  EXPECT_EQ(event.eventtype(), robot_api_server::EventUnknown);
  EXPECT_EQ(event.action(), robot_api_server::ActionUnknown);
  EXPECT_EQ(robot_api_server::WatchACK().status(), robot_api_server::AckStatusUnknown);

  // Message fields are absent until set; an absent one reads as the empty
  // default instance.
  const robot_api_server::GetBoardInfoResp board;
  // has_boardinfo is false, yet boardinfo() still returns an instance whose own fields are unset,
  // so its BoardId is absent and BoardType reads as the value numbered 0.
  EXPECT_FALSE(board.has_boardinfo());
  EXPECT_FALSE(board.boardinfo().has_boardid());
  EXPECT_EQ(board.boardinfo().boardtype(), device_info::BOARD_UNKNOWN);
  EXPECT_FALSE(robot_api_server::CheckNewVersionResp().has_version_list());
  EXPECT_FALSE(robot_api_server::MapPose().has_clean_mode());
}

// ---------------------------------------------------------------------------
// Services: every method with its request, reply and streaming kind, and how
// its declaration ends: " {}" for an empty option body, " {...}" for one that
// sets options (here the HTTP rule), ";" for none.

TEST(RobotApiSchemasTest, ServicesHaveTheirMethods) {
  // Each service's methods in declaration order, as test::MethodSignatures prints them.
  // RobotApiServer has 39 methods, and the 15 that end " {...}" are exactly the 15 routes listed
  // in the next test.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"robot_api_server.RobotApiServer",
       {
           "rpc UpsertTaskRecord(robot_api_server.UpsertTaskRecordReq) returns "
           "(robot_api_server.UpsertTaskRecordResp) {}",
           "rpc GetEdgeNodeVersion(robot_api_server.EdgeNodeVersionReq) returns "
           "(robot_api_server.EdgeNodeVersionResp) {}",
           "rpc GetNewVersions(robot_api_server.CheckNewVersionReq) returns (robot_api_server.CheckNewVersionResp) {}",
           "rpc GetImageNames(robot_api_server.ImageNamesReq) returns (robot_api_server.ImageNamesResp) {}",
           "rpc SetEdgeNodeNewVersion(robot_api_server.SetVersionReq) returns (robot_api_server.SetVersionResp) {}",
           "rpc GetVersionStatus(robot_api_server.VersionStatusReq) returns (robot_api_server.VersionStatusResp) {}",
           "rpc AvailableBaseStation(glimrose_base_station_cloud.AvailableBaseStationReq) returns "
           "(glimrose_base_station_cloud.AvailableBaseStationRsp) {}",
           "rpc UploadRobotStatus(robot_api_server.UploadRobotStatusReq) returns "
           "(robot_api_server.UploadRobotStatusResp) {}",
           "rpc UploadOTAStatus(robot_api_server.UploadOTAStatusReq) returns (robot_api_server.UploadOTAStatusResp) {}",
           "rpc GenRobotInitConfig(robot_api_server.GenRobotInitConfigReq) returns "
           "(robot_api_server.GenRobotInitConfigResp) {}",
           "rpc AddMsgRemind(robot_api_server.AddMsgRemindReq) returns (robot_api_server.AddMsgRemindResp) {}",
           "rpc GetRobotList(robot_api_server.RobotListReq) returns (robot_api_server.RobotListResp) {...}",
           "rpc GetDefaultRobot(robot_api_server.DefaultRobotReq) returns (robot_api_server.DefaultRobotResp) {...}",
           "rpc GetRobotInfo(robot_api_server.RobotStaticInfoReq) returns (robot_api_server.RobotStaticInfoResp) {...}",
           "rpc GetRobotStatus(robot_api_server.RobotStatusReq) returns (robot_api_server.RobotStatusResp) {...}",
           "rpc GetCurMapPGM(robot_api_server.CurMapPGMReq) returns (robot_api_server.MapPGMResp) {...}",
           "rpc GetMapPGM(robot_api_server.MapPGMReq) returns (robot_api_server.MapPGMResp) {...}",
           "rpc GetCurTaskPaths(robot_api_server.CurTaskPathReq) returns (robot_api_server.CurTaskPathResp) {...}",
           "rpc LoginRobot(robot_api_server.RobotLoginReq) returns (robot_api_server.EmptyResp) {...}",
           "rpc GetCleanSum(robot_api_server.APICleanSumReq) returns (robot_api_server.APICleanSumResp) {...}",
           "rpc GetCleanInfo(robot_api_server.APICleanInfoReq) returns (robot_api_server.APICleanInfoResp) {...}",
           "rpc GetTaskRecordInfo(robot_api_server.TaskRecordInfoReq) returns "
           "(robot_api_server.TaskRecordInfoResp) {...}",
           "rpc DoAction(robot_api_server.DoReq) returns (robot_api_server.EmptyResp) {...}",
           "rpc GetCleanList(robot_api_server.CleanListReq) returns (robot_api_server.CleanListResp) {...}",
           "rpc RobotStatusTopic(stream robot_api_server.RobotTopicReq) returns "
           "(stream robot_api_server.RobotTopicResp) {...}",
           "rpc GetTrashList(robot_api_server.TrashListReq) returns (robot_api_server.TrashListResp) {...}",
           "rpc UploadMap(robot_api_server.UploadMapReq) returns (robot_api_server.UploadMapResp) {}",
           "rpc GetResources(robot_api_server.ListResourceReq) returns (stream robot_api_server.ListResourceResp) {}",
           "rpc UploadRobotInfo(robot_api_server.UploadRobotInfoReq) returns "
           "(robot_api_server.UploadRobotInfoResp) {}",
           "rpc UploadWorkMap(robot_api_server.UploadworkMapReq) returns (robot_api_server.UploadworkMapResp) {}",
           "rpc RobotInit(robot_api_server.RobotInitReq) returns (google.protobuf.Empty) {}",
           "rpc GetRobotInfos(robot_api_server.GetRobotInfosReq) returns (robot_api_server.GetRobotInfosResp) {}",
           "rpc UpdateCurZoneConf(robot_api_server.UpdateCurZoneConfReq) returns (google.protobuf.Empty) {}",
           "rpc CreateDevice(robot_api_server.CreateDeviceReq) returns (robot_api_server.CreateDeviceResp);",
           "rpc CreateDeviceBoardAssociation(robot_api_server.CreateDeviceBoardsAssociationReq) returns "
           "(google.protobuf.Empty);",
           "rpc GetBoardInfo(robot_api_server.GetBoardInfoReq) returns (robot_api_server.GetBoardInfoResp);",
           "rpc ActivateBoardByBoardId(robot_api_server.ActivateBoardByBoardIdReq) returns "
           "(robot_api_server.ActivateBoardByBoardIdResp);",
           "rpc ActivateBoardByDeviceId(robot_api_server.ActivateBoardByDeviceIdReq) returns "
           "(google.protobuf.Empty);",
           "rpc UploadFrame(robot_api_server.FrameRequest) returns (google.protobuf.Empty);",
       }},
      {"robot_api_server.GlimroseCanalServer",
       {"rpc StartWatchEvent(stream robot_api_server.WatchACK) returns (stream robot_api_server.WatchEvent) {}"}},
  };
  for (const auto& [service, methods] : cases) {
    SCOPED_TRACE(service);
    // ElementsAreArray requires the same count and order, so a method added, removed or moved
    // fails.
    EXPECT_THAT(test::MethodSignatures(service), ElementsAreArray(methods));
    // Neither service carries options, hence no version.
    EXPECT_EQ(test::ServiceVersionOf(service), "");
    const pb::ServiceDescriptor* descriptor = Pool().FindServiceByName(service);
    ASSERT_NE(descriptor, nullptr);
    // A byte size of 0 shows that the service options hold nothing at all, not even unknown
    // extensions.
    EXPECT_EQ(descriptor->options().ByteSizeLong(), 0u);
  }
}

// The web routes, read back through google.api.http: "<method> <VERB> <path>".
// No rule names a body or has further bindings, and the options of a method
// with a rule hold nothing else.
TEST(RobotApiSchemasTest, WebMethodsCarryTheirRoutes) {
  // The routes in the order the methods are declared. GlimroseCanalServer adds none, because its
  // single method has no HTTP rule.
  const std::vector<std::string> want = {
      "GetRobotList GET /api/v1/server/robot/list",
      "GetDefaultRobot GET /api/v1/server/robot/default",
      "GetRobotInfo GET /api/v1/server/robot/info",
      "GetRobotStatus GET /api/v1/server/robot/status",
      "GetCurMapPGM GET /api/v1/server/robot/get_cur_map",
      "GetMapPGM GET /api/v1/server/robot/get_map",
      "GetCurTaskPaths GET /api/v1/server/robot/get_cur_task_paths",
      "LoginRobot GET /api/v1/server/robot/login",
      "GetCleanSum GET /api/v1/server/robot/clean_sum",
      "GetCleanInfo GET /api/v1/server/robot/clean_info",
      "GetTaskRecordInfo GET /api/v1/server/robot/task_info",
      "DoAction POST /api/v1/server/robot/do",
      "GetCleanList GET /api/v1/server/robot/clean_list",
      "RobotStatusTopic GET /api/v1/server/robot/robot_topic",
      "GetTrashList GET /api/v1/server/robot/waste_list",
  };
  std::vector<std::string> routes;
  for (const char* name : {"robot_api_server.RobotApiServer", "robot_api_server.GlimroseCanalServer"}) {
    const pb::ServiceDescriptor* service = Pool().FindServiceByName(name);
    ASSERT_NE(service, nullptr) << name;
    for (int i = 0; i < service->method_count(); ++i) {
      const pb::MethodDescriptor& method = *service->method(i);
      // Methods without a google.api.http rule, those ending " {}" or ";", are skipped.
      if (!method.options().HasExtension(google::api::http)) continue;
      SCOPED_TRACE(method.full_name());
      const google::api::HttpRule& rule = method.options().GetExtension(google::api::http);
      std::string route = method.name();
      // pattern_case is the HttpRule's verb oneof. Any verb other than GET or POST is still
      // recorded as "other verb", so it shows up as a mismatch in the final comparison.
      switch (rule.pattern_case()) {
        case google::api::HttpRule::kGet:
          route += " GET " + rule.get();
          break;
        case google::api::HttpRule::kPost:
          route += " POST " + rule.post();
          break;
        default:
          route += " other verb";
      }
      routes.push_back(route);
      EXPECT_EQ(rule.body(), "");
      EXPECT_EQ(rule.additional_bindings_size(), 0);
      // Works on a copy with the http extension cleared. A byte size of 0 then shows that the rule
      // is the only thing in the method options.
      pb::MethodOptions rest = method.options();
      rest.ClearExtension(google::api::http);
      EXPECT_EQ(rest.ByteSizeLong(), 0u);
    }
  }
  // Compared once after both loops, so a missing, extra or reordered route is caught together with
  // the verbs and paths.
  EXPECT_EQ(routes, want);
}

// ---------------------------------------------------------------------------
// Encodings: the message given by its text form encodes to exactly these
// bytes, and the bytes decode back to the same message.

struct EncodingCase {
  // Prefixed with "robot_api_server." before parsing.
  std::string type;  // without the package
  std::string text;
  // Lower-case bytes separated by spaces, as SpacedHex writes them; "" means the message writes no
  // bytes.
  std::string hex;  // "0a 02 ..."; empty for no bytes
};

TEST(RobotApiSchemasTest, MessagesEncodeToTheirBytes) {
  // Each key byte is (field number << 3) | wire type. Example: Power is field 3 with wire type 5
  // (32-bit), so 3<<3|5 = 29 = 0x1d. In "32 03 01 ac 02", 0x32 is field 6 with wire type 2,
  // followed by 3 bytes: 1 as 01, and 300 as ac 02, since (0xac & 0x7f) + 2·128 = 44 + 256 = 300.
  const EncodingCase cases[] = {
      // Messages without fields, and messages whose fields are all zero,
      // write nothing.
      {"SetVersionResp", "", ""},
      {"UpsertTaskRecordResp", "", ""},
      {"UploadRobotInfoResp", "", ""},
      {"UploadOTAStatusResp", "", ""},
      {"UploadRobotStatusResp", "", ""},
      {"AddMsgRemindResp", "", ""},
      {"DefaultRobotReq", "", ""},
      {"RobotListReq", "", ""},
      {"DoReq", "Gid: \"\" OperationCode: 0 Operation: \"\"", ""},
      {"ListResourceResp", "index: 0 total: 0", ""},
      {"FrameRequest", "ack: 0 frame_data: \"\"", ""},
      {"GetRobotInfosReq", "", ""},
      {"UploadRobotInfoReq", "deviceStatus: DeviceStatusTypeUnknow Power: 0", ""},
      {"AddMsgRemindReq", "level: MsgRemindLevelNone", ""},
      // A message field set to an empty message is present: key and length 0.
      {"CheckNewVersionResp", "version_list {}", "0a 00"},
      {"RobotListResp", "data {}", "1a 00"},
      {"MapPose", "clean_mode {}", "12 00"},
      {"ListResourceResp", "resource {} index: 1 total: 2", "12 00 18 01 20 02"},
      {"Resource", "desc {} msg_pack: \"a\"", "0a 00 22 01 61"},
      // Each element of a repeated text is written, even an empty one.
      {"GetRobotInfosReq", "robotIds: \"\"", "0a 00"},
      // The oneof: a member that is set is written even when it is 0.
      {"CreateDeviceReq", "RobotVersion: ROBOT_VERSION_GLIMROSE_DONOT_USE", "18 00"},
      {"CreateDeviceReq", "RobotVersion: ROBOT_VERSION_UNKNOWN", "18 ff ff 03"},
      {"CreateDeviceReq", "StationVersion: INTEGRATED_BASE_STATION_OLD_VERSION", "20 00"},
      {"CreateDeviceReq", "StationVersion: INTEGRATED_BASE_STATION_UNKNOWN", "20 ff ff 03"},
      {"CreateDeviceReq", "Name: \"n\" DeviceType: \"\"", "0a 01 6e"},
      // Packed doubles: key 12, 24 bytes, three little-endian values.
      {"MapMetaData", "origin: [1, -2, 0.5]",
       "12 18 00 00 00 00 00 00 f0 3f 00 00 00 00 00 00 00 c0 00 00 00 00 00 00 e0 3f"},
      // 32-bit floats, each under its own key.
      {"UploadRobotInfoReq", "Power: 1", "1d 00 00 80 3f"},
      {"UploadRobotInfoReq", "Disinfectant: 1", "25 00 00 80 3f"},
      {"UploadRobotInfoReq", "Sewage: 1", "2d 00 00 80 3f"},
      {"UploadRobotInfoReq", "Rubbish: 1", "35 00 00 80 3f"},
      {"CleanListData", "task_area: 2.5", "1d 00 00 20 40"},
      {"APICleanInfoData", "task_area: 2", "10 02"},
      {"Trash", "x: 1.5", "15 00 00 c0 3f"},
      // Repeated 32-bit numbers are packed varints.
      {"Image", "data: [1, 300]", "32 03 01 ac 02"},
      {"Image", "isBigendian: 4294967295", "20 ff ff ff ff 0f"},
      {"PolyPath", "id: 1 paths { X: 1 }", "08 01 12 09 09 00 00 00 00 00 00 f0 3f"},
      // The change feed: plain (not zig-zag) 64-bit numbers.
      {"WatchEvent", "seq: 1 eventType: EventHeartBeat", "08 01 10 03"},
      {"WatchEvent", "timestamp: -1", "18 ff ff ff ff ff ff ff ff ff 01"},
      {"WatchEvent", "action: ActionUpdate uuid: \"u\"", "20 01 3a 01 75"},
      {"WatchACK", "ack: 2 status: AckStatusAccepted robot_id: \"r\"", "08 02 10 01 1a 01 72"},
      // Version numbers are texts.
      {"Version", "major_version: \"1\" arch: arm64 status: OK", "12 01 31 40 01 50 02"},
  };
  for (const auto& c : cases) {
    const std::string type = "robot_api_server." + c.type;
    SCOPED_TRACE(type + " {" + c.text + "}");
    // The text form is parsed against the named type; a null result stops the case before anything
    // is serialized.
    std::unique_ptr<pb::Message> message = FromText(type, c.text);
    ASSERT_TRUE(message != nullptr);
    const std::string wire = message->SerializeAsString();
    EXPECT_EQ(SpacedHex(wire), c.hex);
    std::unique_ptr<pb::Message> decoded = NewMessage(type);
    // The fresh message decodes the table's bytes, not wire, so the expected hex is checked to
    // decode correctly on its own.
    ASSERT_TRUE(decoded->ParseFromString(FromSpacedHex(c.hex)));
    // The decoded message must match field for field. The trace and ShortDebugString print only
    // these table values, never a robot's Auth data.
    EXPECT_TRUE(pb::util::MessageDifferencer::Equals(*decoded, *message)) << decoded->ShortDebugString();
  }
}

// Bytes that decode into a message and encode back unchanged, with the text
// form of the decoded message; Clear() then leaves nothing to write.
struct DecodingCase {
  std::string type;  // without the package
  std::string hex;
  std::string text;
};

TEST(RobotApiSchemasTest, DecodedMessagesReencodeUnchanged) {
  // Example "08 01 48 07 40 05": 0x08 is field 1 (code = 1), 0x48 is 9<<3, giving task_map_id = 7,
  // and 0x40 is 8<<3. RobotStatusResp has no field 8, so that pair stays unknown, prints as "8: 5"
  // and is written back unchanged.
  const DecodingCase cases[] = {
      // Numbers that no field of the message has stay as unknown fields,
      // written back after the known ones.
      {"RobotStatusResp", "08 01 48 07 40 05", "code: 1 task_map_id: 7 8: 5"},
      {"ListResourceResp", "18 02 08 07", "index: 2 1: 7"},
      {"Resource", "12 01 61", "2: \"a\""},
      {"DefaultRobotReq", "08 01", "1: 1"},
      {"UploadRobotInfoResp", "0a 01 78", "1: \"x\""},
      // Numbers without a name in the enumeration are kept.
      {"UploadRobotInfoReq", "10 09", "deviceStatus: 9"},
      {"AddMsgRemindReq", "10 04", "level: 4"},
      {"ResourceDesc", "08 03", "type: 3"},
      {"WatchEvent", "10 07 20 05", "eventType: 7 action: 5"},
      // Each element of Image.data keeps its full 32 bits.
      {"Image", "32 05 ff ff ff ff 0f", "data: 4294967295"},
      // Poses and paths keep their order.
      {"APICleanInfoData", "2a 0d 08 02 3a 09 09 00 00 00 00 00 00 00 40 2a 0d 08 01 3a 09 09 00 00 00 00 00 00 f0 3f",
       "map_pose { map_id: 2 poses { X: 2 } } map_pose { map_id: 1 poses { X: 1 } }"},
  };
  for (const auto& c : cases) {
    const std::string type = "robot_api_server." + c.type;
    SCOPED_TRACE(type + " " + c.hex);
    std::unique_ptr<pb::Message> message = NewMessage(type);
    ASSERT_TRUE(message != nullptr);
    ASSERT_TRUE(message->ParseFromString(FromSpacedHex(c.hex)));
    // ShortDebugString prints unknown fields by number and enum numbers without a name as plain
    // numbers, e.g. "deviceStatus: 9".
    EXPECT_EQ(message->ShortDebugString(), c.text);
    // Known fields are written in number order and unknown fields after them. That is why "18 02
    // 08 07" comes back with index first, although field 1 is lower.
    EXPECT_EQ(SpacedHex(message->SerializeAsString()), c.hex);
    message->Clear();
    // Clear drops unknown fields as well as known ones, so nothing is left to write.
    EXPECT_EQ(message->ByteSizeLong(), 0u);
  }
}

// A decoder accepts repeated numbers unpacked, one key per element, and
// writes them back packed.
TEST(RobotApiSchemasTest, UnpackedNumbersDecodeAndEncodePacked) {
  robot_api_server::MapMetaData meta;
  // Key 0x11 is field 2 with wire type 1 (64-bit), one key per double. Re-encoded, both values go
  // under one packed key 0x12 with length 0x10, which is 16 bytes for two doubles.
  ASSERT_TRUE(meta.ParseFromString(FromSpacedHex("11 00 00 00 00 00 00 f0 3f 11 00 00 00 00 00 00 00 c0")));
  EXPECT_THAT(meta.origin(), ElementsAre(1.0, -2.0));
  EXPECT_EQ(SpacedHex(meta.SerializeAsString()), "12 10 00 00 00 00 00 00 f0 3f 00 00 00 00 00 00 00 c0");

  robot_api_server::Image image;
  // Key 0x30 is field 6 as a single varint. The output uses the packed key 0x32 with a 3-byte
  // length, as in the encoding table.
  ASSERT_TRUE(image.ParseFromString(FromSpacedHex("30 01 30 ac 02")));
  EXPECT_THAT(image.data(), ElementsAre(1u, 300u));
  EXPECT_EQ(SpacedHex(image.SerializeAsString()), "32 03 01 ac 02");
}

TEST(RobotApiSchemasTest, DeviceVersionHoldsOneMember) {
  robot_api_server::CreateDeviceReq device;
  // With no member set, both accessors return the value numbered 0 of their own enumeration.
  EXPECT_EQ(device.DeviceVersion_case(), robot_api_server::CreateDeviceReq::DEVICEVERSION_NOT_SET);
  EXPECT_EQ(device.robotversion(), device_info::ROBOT_VERSION_GLIMROSE_DONOT_USE);
  EXPECT_EQ(device.stationversion(), glimrose_base_station_manager::INTEGRATED_BASE_STATION_OLD_VERSION);

  // 0 is a set member, not an unset one.
  ASSERT_TRUE(device.ParseFromString(FromSpacedHex("18 00")));
  EXPECT_EQ(device.DeviceVersion_case(), robot_api_server::CreateDeviceReq::kRobotVersion);
  EXPECT_TRUE(device.has_robotversion());
  EXPECT_FALSE(device.has_stationversion());
  // While RobotVersion is the set member, reading StationVersion returns 0.
  EXPECT_EQ(device.stationversion(), 0);

  // Setting one member clears the other.
  device.set_stationversion(glimrose_base_station_manager::INTEGRATED_BASE_STATION_2024_930_VERSION);
  EXPECT_FALSE(device.has_robotversion());
  EXPECT_EQ(SpacedHex(device.SerializeAsString()), "20 01");

  // With both on the wire the member read last wins, in either order.
  ASSERT_TRUE(device.ParseFromString(FromSpacedHex("18 02 20 01")));
  EXPECT_EQ(device.DeviceVersion_case(), robot_api_server::CreateDeviceReq::kStationVersion);
  EXPECT_EQ(device.stationversion(), 1);
  EXPECT_EQ(device.robotversion(), 0);
  ASSERT_TRUE(device.ParseFromString(FromSpacedHex("20 01 18 02")));
  EXPECT_EQ(device.DeviceVersion_case(), robot_api_server::CreateDeviceReq::kRobotVersion);
  EXPECT_EQ(device.robotversion(), device_info::ROBOT_VERSION_GLIMROSE_DVT2);
  // Re-encoding writes only the member that survived, so the StationVersion bytes from the input
  // are gone.
  EXPECT_EQ(SpacedHex(device.SerializeAsString()), "18 02");
}

// Auth is field 255: a two-byte key after RobotId and Mac. The comparisons
// print no bytes on failure.
TEST(RobotApiSchemasTest, AuthTravelsUnderATwoByteKey) {
  robot_api_server::GenRobotInitConfigResp reply;
  reply.set_robotid("r");
  reply.set_mac("m");
  // An empty bytes field is not written in proto3; only RobotId (0x0a) and Mac (0x12) appear.
  EXPECT_EQ(SpacedHex(reply.SerializeAsString()), "0a 01 72 12 01 6d");  // empty Auth: not written

  // The explicit length keeps the leading NUL byte, which a constructor taking a plain C string
  // would stop at.
  const std::string auth = std::string("\x00\xff", 2);
  reply.set_auth(auth);
  const std::string wire = reply.SerializeAsString();
  // The key for field 255 with wire type 2 is 255<<3|2 = 2042. As a varint that is 0xfa (low 7
  // bits plus the continuation bit), then 2042>>7 = 15 = 0x0f. The length 02 and the two bytes
  // follow, after RobotId and Mac because fields are written in number order.
  const std::string want = FromSpacedHex("0a 01 72 12 01 6d fa 0f 02") + auth;
  // EXPECT_TRUE on == keeps gtest from printing either string; only the size appears on failure.
  EXPECT_TRUE(wire == want) << "wrong encoding (" << wire.size() << " bytes)";
  robot_api_server::GenRobotInitConfigResp decoded;
  ASSERT_TRUE(decoded.ParseFromString(wire));
  // The same comparison style as above, so a failure prints no Auth bytes.
  EXPECT_TRUE(decoded.auth() == auth) << "Auth changed on the way";
  EXPECT_EQ(decoded.robotid(), "r");
}

// Text fields must hold UTF-8; byte fields hold anything.
TEST(RobotApiSchemasTest, DataIsTextInTaskRecordsAndBytesInStatus) {
  robot_api_server::UpsertTaskRecordReq record;
  // Data of UpsertTaskRecordReq is a string field (field 3, key 0x1a). 0xff is not valid UTF-8, so
  // proto3 parsing rejects the whole message.
  EXPECT_FALSE(record.ParseFromString(FromSpacedHex("1a 01 ff")));
  robot_api_server::UploadRobotStatusReq status;
  // Data here is a bytes field (field 2, key 0x12), so NUL and 0xff are kept as they are.
  ASSERT_TRUE(status.ParseFromString(FromSpacedHex("12 02 00 ff")));
  EXPECT_EQ(status.data(), std::string("\x00\xff", 2));
  robot_api_server::FrameRequest frame;
  // frame_data is bytes as well. The 0xff byte is accepted, and parsing goes on to read ack.
  ASSERT_TRUE(frame.ParseFromString(FromSpacedHex("0a 01 ff 10 01")));
  EXPECT_EQ(frame.ack(), 1);
}

}  // namespace
}  // namespace brovin::schemas
