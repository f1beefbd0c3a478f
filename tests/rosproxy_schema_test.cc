// The ROS proxy schema ("cloud/rosproxy.proto") as the generated pool and
// classes see them: its file row, every message with its fields in order, the
// enumerations, the service RobotProxy, and the wire cases that are easy to
// get wrong (numbering gaps, float against double, unknown fields, unnamed
// enumeration numbers).
//
// The lift configuration messages carry a credential (wl_app_secret): no test
// here puts their values or text form into a failure message.

#include <gmock/gmock.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/message.h>
#include <google/protobuf/text_format.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cloud/rosproxy.pb.h"
#include "robot/lift_system.pb.h"
#include "robot/track_teaching.pb.h"
#include "robot/wc_clean_task.pb.h"
#include "schemas/schema_info.h"
#include "tests/schema_checks.h"

namespace brovin::schemas {
namespace {

namespace pb = google::protobuf;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using EnumValueList = std::vector<std::pair<std::string, int>>;

// The schema's registered file name. It is also the expected declaring file for rosproxy's own
// TopicName in the odd-field cases, where TypeFile returns this name.
constexpr char kFile[] = "cloud/rosproxy.proto";

// The file, reached through one of its generated classes.
const pb::FileDescriptor& File() { return *rosproxy::TaskReq::descriptor()->file(); }

// A field's type: the scalar type name ("double") or the full name of its
// message or enumeration type ("pose.Pose").
std::string TypeName(const pb::FieldDescriptor& field) {
  // The message check comes first and the enum check second, because type_name() on such a field
  // gives only the kind ("message" or "enum") and not which type it is. A scalar falls through to
  // protobuf's lowercase scalar name, such as "double", "int64" or "string".
  if (field.message_type() != nullptr) return field.message_type()->full_name();
  if (field.enum_type() != nullptr) return field.enum_type()->full_name();
  return field.type_name();
}

// The file that declares a field's message or enumeration type; "" for a scalar.
std::string TypeFile(const pb::FieldDescriptor& field) {
  // Comparing declaring files rather than names alone tells a type from the robot's lift_system
  // file apart from a like-named type declared elsewhere.
  if (field.message_type() != nullptr) return field.message_type()->file()->name();
  if (field.enum_type() != nullptr) return field.enum_type()->file()->name();
  return "";
}

// A field as it is declared: "repeated pose.Pose scans = 3".
std::string Declaration(const pb::FieldDescriptor& field) {
  // No "optional" prefix is ever written, because a proto3 optional field is excluded by a
  // separate check. A repeated field gets the prefix ahead of its type name.
  return (field.is_repeated() ? "repeated " : "") + TypeName(field) + " " + field.name() + " = " +
         std::to_string(field.number());
}

// Fields come back in field(i) order, which is declaration order and not number order.
// TopicDataResp's jump from 1 to 10 therefore shows up as written.
std::vector<std::string> Declarations(const pb::Descriptor& message) {
  std::vector<std::string> out;
  for (int i = 0; i < message.field_count(); ++i) out.push_back(Declaration(*message.field(i)));
  return out;
}

// ---------------------------------------------------------------------------
// The file.

TEST(RosproxySchemaTest, FileHasItsCounts) {
  // The counts agree with the other tests here: 93 entries in MessageCases (the last at index 92),
  // three enumerations and one service. The list of imports must match in both content and order.
  test::ExpectSchemaFile(
      {kFile,
       "rosproxy",
       {"robot/pose.proto", "robot/task_center.proto", "robot/data_center.proto", "robot/lift_system.proto",
        "google/protobuf/empty.proto", "utils/service_version.proto", "utils/uuid.proto", "robot/wc_clean_task.proto"},
       93,
       3,
       1});
  // The helper's lookup must resolve to the very descriptor the generated classes use, not to an
  // equal copy built in another pool.
  EXPECT_EQ(test::FindSchemaFile(kFile), &File());
  // The import path is the only file option.
  pb::FileOptions options = File().options();
  // The options value is a local copy, so clearing it below leaves the descriptor untouched.
  EXPECT_EQ(options.go_package(), "brovin/schemas/cloud/rosproxy");
  // With the one expected option cleared, a size of 0 means no other option is set. That covers
  // unknown or extension options too, because their bytes count toward the size.
  options.clear_go_package();
  EXPECT_EQ(options.ByteSizeLong(), 0u);
}

// Every message in declaration order, each with its fields in declaration
// order (type, name, number, and "repeated" for a list).
struct MessageCase {
  // The message's unqualified name, matched against the file's message at the same index.
  std::string name;
  // One Declaration() string per field, in declaration order. An empty list means the message has
  // no fields.
  std::vector<std::string> fields;
};

std::vector<MessageCase> MessageCases() {
  return {
      {"LaserScan", {"pose.Pose dir_pose = 1", "pose.Pose laser_pose = 2", "repeated pose.Pose scans = 3"}},
      {"MapPGM", {"string map = 1", "float resolution = 2", "repeated double origin = 3"}},
      {"MapPCD", {"string map = 1"}},
      {"DataConf", {"repeated double origin = 2", "double resolution = 3", "int64 delay = 4"}},
      {"RequireTopicReq", {"rosproxy.TopicName topicName = 1", "rosproxy.DataConf dataConf = 2"}},
      {"RequireTopicResp", {"rosproxy.StreamStatus status = 1"}},
      {"ReleaseTopicReq", {"rosproxy.TopicName topicName = 1"}},
      {"ReleaseTopicResp", {"rosproxy.StreamStatus status = 1"}},
      {"TopicDataReq", {}},
      {"Path", {"repeated pose.Pose pose = 1"}},
      {"TopicDataResp",
       {"rosproxy.TopicName topicName = 1", "pose.Pose robotPose = 10", "rosproxy.LaserScan laserScan = 11",
        "rosproxy.MapPGM mapPGM = 12", "rosproxy.Path localPath = 13", "rosproxy.Path globalPath = 14",
        "rosproxy.MapPCD mapPCD = 15"}},
      {"TopicStatusDataReq", {}},
      {"TopicStatusDataResp",
       {"rosproxy.TopicName topicName = 1", "double score = 2", "task_center.FsmStatus fsmStatus = 3",
        "task_center.TaskIdInfo taskIdInfo = 4", "task_center.RobotInfoLevelZero robotInfoLevelZero = 5"}},
      {"CurMapReq", {}},
      {"CurMapResp", {"data_center.MapInfo MapInfo = 2"}},
      {"SetCurMapReq", {"data_center.MapInfo MapInfo = 2"}},
      {"SetCurMapResp", {}},
      {"FsmStatusReq", {}},
      {"FsmStatusResp", {"task_center.FsmStatus FsmStatus = 2"}},
      {"InitLocationReq", {"task_center.PoseRequest poseRequest = 1"}},
      {"InitLocationResp", {}},
      {"GoalPoseReq", {"task_center.PoseRequest poseRequest = 1"}},
      {"GoalPoseResp", {}},
      {"GetBaseStationReq", {}},
      {"GetBaseStationResp", {"data_center.BaseStationInfo bs = 2"}},
      {"SetBaseStationReq", {"data_center.BaseStationInfo bs = 1"}},
      {"SetBaseStationResp", {}},
      {"ReturnBSReq", {"task_center.SupplyTagMessage tag = 1"}},
      {"ReturnBSResp", {}},
      {"StartMappingReq", {}},
      {"StartMappingResp", {"string MappingStatus = 1"}},
      {"CompleteMappingReq", {"task_center.SlamWork slamwork = 1"}},
      {"CompleteMappingResp", {}},
      {"StopMappingReq", {}},
      {"StopMappingResp", {}},
      {"ContinueMappingReq", {"int32 map_id = 1", "string map_id_str = 2"}},
      {"ContinueMappingResp", {"string MappingStatus = 1"}},
      {"TaskReq", {"task_center.TaskDesc taskDesc = 1", "wc_clean_task.WcCleanTaskDesc wcCleanTaskDesc = 2"}},
      {"TaskResp", {}},
      {"TakeElevatorReq", {"task_center.TakeElevatorInfo takeElevatorInfo = 1"}},
      {"TakeElevatorResp", {}},
      {"StartTelecontrolReq", {}},
      {"StartTelecontrolResp", {}},
      {"StopTelecontrolReq", {}},
      {"StopTelecontrolResp", {}},
      {"StartChangeToolReq", {}},
      {"StartChangeToolResp", {}},
      {"StopChangeToolReq", {}},
      {"StopChangeToolResp", {}},
      {"ReleaseArmToolReq", {}},
      {"ReleaseArmToolResp", {}},
      {"PositionScoreReq", {}},
      {"PositionScoreResp", {"task_center.LocationScore locationScore = 1"}},
      {"TeleControlReq", {"double linear_speed = 1", "double angular_speed = 2", "double pan_speed = 3"}},
      {"TeleControlResp", {}},
      {"CurTaskOpReq", {}},
      {"CurTaskOpResp", {"task_center.TaskDesc taskDesc = 1", "task_center.TaskIdInfo taskIdInfo = 2"}},
      {"CancelTaskReq", {"string id = 1"}},
      {"CancelTaskResp", {}},
      {"RobotInfoLevelZeroReq", {}},
      {"RobotInfoLevelZeroResp", {"task_center.RobotInfoLevelZero robotInfoLevelZero = 1"}},
      {"GetBuildMapReq", {}},
      {"GetBuildMapResp", {"rosproxy.MapPGM map = 1"}},
      {"OptimizeMapReq", {"string map_id = 1"}},
      {"OptimizeMapResp", {}},
      {"GenNarrowCorridorReq", {"utils.UUID zone_id = 1"}},
      {"GetLiftConfigReq", {}},
      {"GetLiftConfigResp", {"lift_system.LiftSystemId id = 1", "lift_system.LiftSystemConfig config = 2"}},
      {"UpdateLiftConfigReq", {"lift_system.LiftSystemConfig config = 1"}},
      {"UpdateLiftConfigResp", {}},
      {"GetCurPathReq", {}},
      {"GetCurPathResp", {"task_center.TaskDesc taskDesc = 1"}},
      {"CloudLockWheelReq", {"int64 lock_interval = 1"}},
      {"ArmCleanToiletReq", {"wc_clean_task.ArmCleanToiletDebugInfo debug_info = 1"}},
      {"ArmCleanToiletRsp", {}},
      {"StartCompartmentMappingReq", {"utils.UUID compartment_id = 1", "utils.UUID chassis_id = 2"}},
      {"StartCompartmentMappingResp", {}},
      {"CancelCompartmentMappingReq", {}},
      {"CancelCompartmentMappingResp", {}},
      {"CompleteCompartmentMappingReq",
       {"utils.UUID compartment_map_id = 1", "utils.UUID chassis_map_id = 2", "utils.UUID compartment_seg_id = 3"}},
      {"CompleteCompartmentMappingResp", {}},
      {"TrigNextCompartmentMappingReq", {"wc_clean_task.CompartmentNextEnum next_e = 1"}},
      {"TrigNextCompartmentMappingResp", {}},
      {"CompartmentMappingIsCompleteReq", {"wc_clean_task.CompartmentNextEnum next_e = 1"}},
      {"CompartmentMappingIsCompleteResp", {"bool is_complete = 1"}},
      {"StartTrackTeachingReq",
       {"utils.UUID compartment_map_id = 1", "wc_clean_task.CompartmentWorkType track_type = 2",
        "bool need_relocation = 3"}},
      {"CancelTrackTeachingReq", {}},
      {"CompleteTrackTeachingReq", {}},
      {"CompleteTrackTeachingResp", {}},
      {"QueryTeachingPointsReq", {}},
      {"QueryTeachingPointsRsp", {"repeated pose.ThreeDPose three_d_points = 1"}},
      {"RollbackTeachingPointReq", {}},
      {"RollbackTeachingPointResp", {"repeated pose.ThreeDPose three_d_points = 1"}},
  };
}

TEST(RosproxySchemaTest, MessagesHaveTheirFieldsInOrder) {
  const std::vector<MessageCase> cases = MessageCases();
  const pb::FileDescriptor& file = File();
  // ASSERT stops the test on a count mismatch, so the loop below never indexes past the end of
  // cases.
  ASSERT_EQ(file.message_type_count(), static_cast<int>(cases.size()));
  for (int i = 0; i < file.message_type_count(); ++i) {
    SCOPED_TRACE(cases[i].name);
    // A message that is inserted or moved is reported at its position, and at every later position
    // it shifts.
    EXPECT_EQ(file.message_type(i)->name(), cases[i].name) << "at position " << i;
    // ElementsAreArray checks the count as well as the order. A field that is renumbered, retyped,
    // renamed or made repeated changes its string and fails here.
    EXPECT_THAT(Declarations(*file.message_type(i)), ElementsAreArray(cases[i].fields));
  }
}

// Plain messages only: nothing nested, no oneof (TaskReq's two descriptions are
// independent), no map, no extension, no reserved number, no option on a
// message or field, no explicit presence and no JSON name of its own.
TEST(RosproxySchemaTest, MessagesDeclareNothingButFields) {
  // Extensions are checked at file level here and per message below.
  const pb::FileDescriptor& file = File();
  EXPECT_EQ(file.extension_count(), 0);
  for (int i = 0; i < file.message_type_count(); ++i) {
    const pb::Descriptor& message = *file.message_type(i);
    SCOPED_TRACE(message.name());
    pb::DescriptorProto proto;
    // The DescriptorProto form exposes counts, such as reserved ranges and names, that are easier
    // to read there than through the Descriptor API.
    message.CopyTo(&proto);
    EXPECT_EQ(proto.nested_type_size(), 0);
    EXPECT_EQ(proto.enum_type_size(), 0);
    // This count would also include synthetic oneofs created for proto3 optional fields, which
    // proto3_optional checks again below.
    EXPECT_EQ(proto.oneof_decl_size(), 0);
    EXPECT_EQ(proto.extension_size(), 0);
    EXPECT_EQ(proto.extension_range_size(), 0);
    EXPECT_EQ(proto.reserved_range_size(), 0);
    EXPECT_EQ(proto.reserved_name_size(), 0);
    // has_options on the copied proto is false only when the message declares no options.
    EXPECT_FALSE(proto.has_options());
    for (const pb::FieldDescriptorProto& field : proto.field()) {
      SCOPED_TRACE(field.name());
      EXPECT_FALSE(field.has_options());
      // A proto3 "optional" field has explicit presence, and this flag rules that out for every
      // field.
      EXPECT_FALSE(field.proto3_optional());
      // The flag is read from the FieldDescriptor rather than from the copied proto, so it
      // reflects an explicit json_name in the .proto.
      EXPECT_FALSE(message.FindFieldByName(field.name())->has_json_name());
    }
  }
}

// A type's index path is its position in the file.
TEST(RosproxySchemaTest, TypesHaveTheirIndexPaths) {
  // Message and enumeration indexes are separate sequences, so LaserScan and TopicName can both
  // sit at 0. The message indexes match MessageCases: TaskReq is its 38th entry, which is index
  // 37.
  EXPECT_THAT(IndexPath(*rosproxy::LaserScan::descriptor()), ElementsAre(0));
  EXPECT_THAT(IndexPath(*rosproxy::TopicStatusDataResp::descriptor()), ElementsAre(12));
  EXPECT_THAT(IndexPath(*rosproxy::TaskReq::descriptor()), ElementsAre(37));
  EXPECT_THAT(IndexPath(*rosproxy::GetBuildMapReq::descriptor()), ElementsAre(61));
  EXPECT_THAT(IndexPath(*rosproxy::ArmCleanToiletReq::descriptor()), ElementsAre(73));
  EXPECT_THAT(IndexPath(*rosproxy::RollbackTeachingPointResp::descriptor()), ElementsAre(92));
  // The enumeration indexes follow the order checked in EnumsHaveTheirValues: TopicName,
  // StreamCMD, StreamStatus.
  EXPECT_THAT(IndexPath(*rosproxy::TopicName_descriptor()), ElementsAre(0));
  EXPECT_THAT(IndexPath(*rosproxy::StreamCMD_descriptor()), ElementsAre(1));
  EXPECT_THAT(IndexPath(*rosproxy::StreamStatus_descriptor()), ElementsAre(2));
}

// ---------------------------------------------------------------------------
// Enumerations.

TEST(RosproxySchemaTest, EnumsHaveTheirValues) {
  // Paired with the file's enumerations by index, so the order here must match the .proto.
  // TopicName runs from 0 to 19 without gaps, which makes 20 the first number with no name.
  const std::pair<std::string, EnumValueList> cases[] = {
      {"rosproxy.TopicName",
       {{"unknown", 0},
        {"scan_pose", 1},
        {"map", 2},
        {"local_plan", 3},
        {"global_plan", 4},
        {"position_status", 5},
        {"tele_keyboard_www", 6},
        {"heart_beat_www", 7},
        {"fsm_status", 8},
        {"scan", 9},
        {"taskid_and_mapid", 10},
        {"robot_info_level_zero", 11},
        {"cropped_map", 12},
        {"covered_points", 13},
        {"task_progress", 14},
        {"cloud_lock_wheel", 15},
        {"laser_map", 16},
        {"global_map", 17},
        {"lidar_pose", 18},
        {"tracked_pose", 19}}},
      {"rosproxy.StreamCMD", {{"START", 0}, {"STOP", 1}, {"PAUSE", 2}, {"NEXT", 3}}},
      {"rosproxy.StreamStatus", {{"Running", 0}, {"Not_Ready", 1}, {"Ready", 2}, {"Error", 3}, {"Done", 4}}},
  };
  const pb::FileDescriptor& file = File();
  // Guards the fixed three-element cases array against a fourth enumeration in the schema.
  ASSERT_EQ(file.enum_type_count(), 3);
  for (int i = 0; i < file.enum_type_count(); ++i) {
    const auto& [full_name, values] = cases[i];
    SCOPED_TRACE(full_name);
    EXPECT_EQ(file.enum_type(i)->full_name(), full_name);
    // The whole list is compared at once, so a renamed, renumbered, added or reordered value fails
    // with the entire list shown.
    EXPECT_EQ(test::EnumValues(full_name), values);
  }
}

TEST(RosproxySchemaTest, EnumNamesMatchExactly) {
  rosproxy::TopicName topic = rosproxy::unknown;
  // 2 is map's number in the TopicName list above.
  EXPECT_TRUE(rosproxy::TopicName_Parse("map", &topic));
  EXPECT_EQ(topic, 2);
  // Parsing is case-sensitive: an upper-case spelling of an existing name is rejected.
  EXPECT_FALSE(rosproxy::TopicName_Parse("MAP", &topic));
  rosproxy::StreamStatus status = rosproxy::Running;
  EXPECT_TRUE(rosproxy::StreamStatus_Parse("Not_Ready", &status));
  EXPECT_EQ(status, rosproxy::Not_Ready);
  // Near spellings of Not_Ready, differing only in case or underscore, must all be rejected.
  for (const char* other : {"NOT_READY", "Not_ready", "NotReady"}) {
    EXPECT_FALSE(rosproxy::StreamStatus_Parse(other, &status)) << other;
  }
  // A named value renders as its name.
  EXPECT_EQ(EnumText(rosproxy::tracked_pose), "tracked_pose");
  // 20 is one past tracked_pose's 19, so it has no name and must render as its decimal digits.
  EXPECT_EQ(EnumText(static_cast<rosproxy::TopicName>(20)), "20");
  // Negative unnamed numbers take the same path and keep their sign.
  EXPECT_EQ(EnumText(static_cast<rosproxy::StreamStatus>(-1)), "-1");
}

// ---------------------------------------------------------------------------
// The service: its version, and every method in order with its streaming kind
// and how its declaration ends (";" without an option body, " {}" with an
// empty one; no method carries an HTTP rule).

TEST(RosproxySchemaTest, ServiceHasItsVersionAndMethods) {
  // Compared as an exact string, so any change to the declared service version must be mirrored
  // here.
  EXPECT_EQ(test::ServiceVersionOf("rosproxy.RobotProxy"), "20250904101500");
  // service(0) is the file's only service, as asserted in FileHasItsCounts.
  EXPECT_EQ(File().service(0)->full_name(), "rosproxy.RobotProxy");
  // The order is checked as well as the content. GetVersion is the one method ending in ";".
  // TopicData and TopicStatusData stream in both directions, while TeleControl streams only its
  // requests. Six task methods share CurTaskOpReq and CurTaskOpResp, and five return
  // google.protobuf.Empty.
  EXPECT_THAT(
      test::MethodSignatures("rosproxy.RobotProxy"),
      ElementsAreArray({
          "rpc GetVersion(google.protobuf.Empty) returns (utils.ServiceVersion);",
          "rpc RequireTopic(rosproxy.RequireTopicReq) returns (rosproxy.RequireTopicResp) {}",
          "rpc ReleaseTopic(rosproxy.ReleaseTopicReq) returns (rosproxy.ReleaseTopicResp) {}",
          "rpc TopicData(stream rosproxy.TopicDataReq) returns (stream rosproxy.TopicDataResp) {}",
          "rpc TopicStatusData(stream rosproxy.TopicStatusDataReq) returns (stream rosproxy.TopicStatusDataResp) {}",
          "rpc GetCurMap(rosproxy.CurMapReq) returns (rosproxy.CurMapResp) {}",
          "rpc SetCurMap(rosproxy.SetCurMapReq) returns (rosproxy.SetCurMapResp) {}",
          "rpc GetPositionScore(rosproxy.PositionScoreReq) returns (rosproxy.PositionScoreResp) {}",
          "rpc GetFSMStatus(rosproxy.FsmStatusReq) returns (rosproxy.FsmStatusResp) {}",
          "rpc InitLocation(rosproxy.InitLocationReq) returns (rosproxy.InitLocationResp) {}",
          "rpc GoalPose(rosproxy.GoalPoseReq) returns (rosproxy.GoalPoseResp) {}",
          "rpc OnClickReturn(rosproxy.ReturnBSReq) returns (rosproxy.ReturnBSResp) {}",
          "rpc StartMapping(rosproxy.StartMappingReq) returns (rosproxy.StartMappingResp) {}",
          "rpc CompleteMapping(rosproxy.CompleteMappingReq) returns (rosproxy.CompleteMappingResp) {}",
          "rpc StopMapping(rosproxy.StopMappingReq) returns (rosproxy.StopMappingResp) {}",
          "rpc ContinueMapping(rosproxy.ContinueMappingReq) returns (rosproxy.ContinueMappingResp) {}",
          "rpc GetRobotInfoLevelZero(rosproxy.RobotInfoLevelZeroReq) returns (rosproxy.RobotInfoLevelZeroResp) {}",
          "rpc StartTeleControl(rosproxy.StartTelecontrolReq) returns (rosproxy.StartTelecontrolResp) {}",
          "rpc StopTelecontrol(rosproxy.StopTelecontrolReq) returns (rosproxy.StopTelecontrolResp) {}",
          "rpc TeleControl(stream rosproxy.TeleControlReq) returns (rosproxy.TeleControlResp) {}",
          "rpc StartChangeToolControl(rosproxy.StartChangeToolReq) returns (rosproxy.StartChangeToolResp) {}",
          "rpc StopChangeToolControl(rosproxy.StopChangeToolReq) returns (rosproxy.StopChangeToolResp) {}",
          "rpc ReleaseArmToolControl(rosproxy.ReleaseArmToolReq) returns (rosproxy.ReleaseArmToolResp) {}",
          "rpc DoTask(rosproxy.TaskReq) returns (rosproxy.TaskResp) {}",
          "rpc CancelCurTask(rosproxy.CurTaskOpReq) returns (rosproxy.CurTaskOpResp) {}",
          "rpc PauseCurTask(rosproxy.CurTaskOpReq) returns (rosproxy.CurTaskOpResp) {}",
          "rpc RecoverCurTask(rosproxy.CurTaskOpReq) returns (rosproxy.CurTaskOpResp) {}",
          "rpc GetCurTaskInfo(rosproxy.CurTaskOpReq) returns (rosproxy.CurTaskOpResp) {}",
          "rpc GetCurTaskIDInfo(rosproxy.CurTaskOpReq) returns (rosproxy.CurTaskOpResp) {}",
          "rpc CancelAllTask(rosproxy.CurTaskOpReq) returns (rosproxy.CurTaskOpResp) {}",
          "rpc CancelTask(rosproxy.CancelTaskReq) returns (rosproxy.CancelTaskResp) {}",
          "rpc TakeElevator(rosproxy.TakeElevatorReq) returns (rosproxy.TakeElevatorResp) {}",
          "rpc GetBuildMap(rosproxy.GetBuildMapReq) returns (rosproxy.GetBuildMapResp) {}",
          "rpc OptimizeMap(rosproxy.OptimizeMapReq) returns (rosproxy.OptimizeMapResp) {}",
          "rpc GenNarrowCorridor(rosproxy.GenNarrowCorridorReq) returns (google.protobuf.Empty) {}",
          "rpc GetCurPath(rosproxy.GetCurPathReq) returns (rosproxy.GetCurPathResp) {}",
          "rpc GetLiftConfig(rosproxy.GetLiftConfigReq) returns (rosproxy.GetLiftConfigResp) {}",
          "rpc UpdateLiftConfig(rosproxy.UpdateLiftConfigReq) returns (rosproxy.UpdateLiftConfigResp) {}",
          "rpc CloudLockWheel(rosproxy.CloudLockWheelReq) returns (google.protobuf.Empty) {}",
          "rpc ArmCleanToiletDebug(rosproxy.ArmCleanToiletReq) returns (rosproxy.ArmCleanToiletRsp) {}",
          "rpc StartCompartmentMapping(rosproxy.StartCompartmentMappingReq) returns "
          "(rosproxy.StartCompartmentMappingResp) {}",
          "rpc CompleteCompartmentMapping(rosproxy.CompleteCompartmentMappingReq) returns "
          "(rosproxy.CompleteCompartmentMappingResp) {}",
          "rpc CancelCompartmentMapping(rosproxy.CancelCompartmentMappingReq) returns "
          "(rosproxy.CancelCompartmentMappingResp) {}",
          "rpc TrigNextCompartmentMapping(rosproxy.TrigNextCompartmentMappingReq) returns "
          "(rosproxy.TrigNextCompartmentMappingResp) {}",
          "rpc CompartmentMappingisCompelete(rosproxy.CompartmentMappingIsCompleteReq) returns "
          "(rosproxy.CompartmentMappingIsCompleteResp) {}",
          "rpc StartTrackTeaching(rosproxy.StartTrackTeachingReq) returns (google.protobuf.Empty) {}",
          "rpc CancelTrackTeaching(rosproxy.CancelTrackTeachingReq) returns (google.protobuf.Empty) {}",
          "rpc CompleteTrackTeaching(rosproxy.CompleteTrackTeachingReq) returns "
          "(rosproxy.CompleteTrackTeachingResp) {}",
          "rpc QueryTeachingPoints(rosproxy.QueryTeachingPointsReq) returns (rosproxy.QueryTeachingPointsRsp) {}",
          "rpc RollbackTeachingPoint(rosproxy.RollbackTeachingPointReq) returns "
          "(rosproxy.RollbackTeachingPointResp) {}",
      }));
}

// The rosproxy types that the service's requests and replies reach, directly
// or through their fields: all but the four base-station messages and
// StreamCMD, which are declared for peers only.
TEST(RosproxySchemaTest, BaseStationMessagesAndStreamCmdAreCarriedByNoMethod) {
  // Holds the full names of every message and enumeration reached from a method's input or output.
  std::set<std::string> reached;
  // A worklist of messages whose fields have not been walked yet.
  std::vector<const pb::Descriptor*> pending;
  auto visit = [&](const pb::Descriptor* type) {
    // insert() reports true only the first time a name is seen. Each message is therefore queued
    // at most once, and a type that refers back to itself cannot loop.
    if (reached.insert(type->full_name()).second) pending.push_back(type);
  };
  const pb::ServiceDescriptor& service = *File().service(0);
  for (int i = 0; i < service.method_count(); ++i) {
    // Types from other packages, such as google.protobuf.Empty, are recorded too. That is
    // harmless, because only rosproxy names are looked up afterwards.
    visit(service.method(i)->input_type());
    visit(service.method(i)->output_type());
  }
  // The walk is depth-first through back() and pop_back(). The order does not matter, since only
  // the final set is used.
  while (!pending.empty()) {
    const pb::Descriptor* type = pending.back();
    pending.pop_back();
    for (int i = 0; i < type->field_count(); ++i) {
      // The walk follows fields of any package, so a rosproxy type reached only through another
      // package's message still counts as reached.
      if (type->field(i)->message_type() != nullptr) visit(type->field(i)->message_type());
      // Enumerations have no fields to walk, so they are recorded but never queued.
      if (type->field(i)->enum_type() != nullptr) reached.insert(type->field(i)->enum_type()->full_name());
    }
  }
  // Unreached messages are listed before unreached enumerations, each in file order, which fixes
  // the order the expectation below relies on.
  std::vector<std::string> unreached;
  const pb::FileDescriptor& file = File();
  for (int i = 0; i < file.message_type_count(); ++i) {
    if (reached.count(file.message_type(i)->full_name()) == 0) unreached.push_back(file.message_type(i)->name());
  }
  for (int i = 0; i < file.enum_type_count(); ++i) {
    if (reached.count(file.enum_type(i)->full_name()) == 0) unreached.push_back(file.enum_type(i)->name());
  }
  // TopicName is reached through RequireTopicReq and StreamStatus through RequireTopicResp. No
  // method carries the base-station messages, and OnClickReturn uses ReturnBSReq instead.
  EXPECT_THAT(unreached, ElementsAre("GetBaseStationReq", "GetBaseStationResp", "SetBaseStationReq",
                                     "SetBaseStationResp", "StreamCMD"));
}

// ---------------------------------------------------------------------------
// Fields whose number or type differs from what a neighbour suggests. For a
// message or enumeration type, the file that declares it: the lift system of
// the robot's lift control, not the cloud's.

struct OddField {
  // The unqualified message name, looked up within the rosproxy package.
  std::string message;
  // The field's name as written in the .proto, so case matters ("MapInfo", "FsmStatus").
  std::string field;
  int number;
  // Compared with TypeName(), so message and enumeration types need their package prefix.
  std::string type;         // scalar type name or full type name
  std::string declared_in;  // "" for a scalar
};

// The pairs below sit next to each other on purpose. DataConf's resolution is a double while
// MapPGM's is a float, and ContinueMappingReq's map_id is an int32 while OptimizeMapReq's is a
// string.
TEST(RosproxySchemaTest, OddFieldsHaveTheirNumbersAndTypes) {
  const OddField cases[] = {
      {"DataConf", "origin", 2, "double", ""},
      {"DataConf", "resolution", 3, "double", ""},
      {"MapPGM", "resolution", 2, "float", ""},
      {"TopicDataResp", "topicName", 1, "rosproxy.TopicName", kFile},
      {"TopicDataResp", "robotPose", 10, "pose.Pose", "robot/pose.proto"},
      {"CurMapResp", "MapInfo", 2, "data_center.MapInfo", "robot/data_center.proto"},
      {"SetCurMapReq", "MapInfo", 2, "data_center.MapInfo", "robot/data_center.proto"},
      {"FsmStatusResp", "FsmStatus", 2, "task_center.FsmStatus", "robot/task_center.proto"},
      {"GetBaseStationResp", "bs", 2, "data_center.BaseStationInfo", "robot/data_center.proto"},
      {"SetBaseStationReq", "bs", 1, "data_center.BaseStationInfo", "robot/data_center.proto"},
      {"OptimizeMapReq", "map_id", 1, "string", ""},
      {"ContinueMappingReq", "map_id", 1, "int32", ""},
      {"GetLiftConfigResp", "id", 1, "lift_system.LiftSystemId", "robot/lift_system.proto"},
      {"GetLiftConfigResp", "config", 2, "lift_system.LiftSystemConfig", "robot/lift_system.proto"},
      {"UpdateLiftConfigReq", "config", 1, "lift_system.LiftSystemConfig", "robot/lift_system.proto"},
      {"CancelTaskReq", "id", 1, "string", ""},
      {"TaskReq", "taskDesc", 1, "task_center.TaskDesc", "robot/task_center.proto"},
      {"TaskReq", "wcCleanTaskDesc", 2, "wc_clean_task.WcCleanTaskDesc", "robot/wc_clean_task.proto"},
      {"QueryTeachingPointsRsp", "three_d_points", 1, "pose.ThreeDPose", "robot/pose.proto"},
      {"RollbackTeachingPointResp", "three_d_points", 1, "pose.ThreeDPose", "robot/pose.proto"},
      {"TrigNextCompartmentMappingReq", "next_e", 1, "wc_clean_task.CompartmentNextEnum", "robot/wc_clean_task.proto"},
      {"StartTrackTeachingReq", "track_type", 2, "wc_clean_task.CompartmentWorkType", "robot/wc_clean_task.proto"},
  };
  // An ASSERT inside the loop ends the whole test on the first missing message or field, so later
  // cases go unchecked until it is resolved.
  for (const OddField& c : cases) {
    SCOPED_TRACE(c.message + "." + c.field);
    // A file-level lookup takes the name without its package, which is why the cases hold bare
    // names.
    const pb::Descriptor* message = File().FindMessageTypeByName(c.message);
    ASSERT_TRUE(message != nullptr);
    const pb::FieldDescriptor* field = message->FindFieldByName(c.field);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->number(), c.number);
    EXPECT_EQ(TypeName(*field), c.type);
    // For scalars both sides are "", so this only bites on message and enumeration fields.
    EXPECT_EQ(TypeFile(*field), c.declared_in);
  }
  // The robot's lift systems: no BEIJIAXIN as in the cloud's.
  EXPECT_EQ(
      test::EnumValues(rosproxy::GetLiftConfigResp::descriptor()->FindFieldByName("id")->enum_type()->full_name()),
      (EnumValueList{{"NONE", 0}, {"WANGLONG", 1}}));
}

// ---------------------------------------------------------------------------
// Encodings: a message given by its text form encodes to exactly these bytes.

struct EncodingCase {
  // Prefixed with "rosproxy." before NewMessage looks it up.
  std::string type;  // in package rosproxy
  // Text format. An empty string parses to an empty message.
  std::string text;
  // Bytes as lowercase hex pairs separated by single spaces, in the form SpacedHex produces.
  std::string hex;  // "" for zero bytes
};

// Tag byte = field number × 8 + wire type. For example, 0x52 = 10 × 8 + 2 is field 10,
// length-delimited; 0x15 = 2 × 8 + 5 is field 2, 32-bit; 0x19 = 3 × 8 + 1 is field 3, 64-bit. In
// the first case, 09 is the nested pose's length and 1.0 is the little-endian double 00 … f0 3f.
// An enumeration set to 0, such as topicName: unknown, is omitted, but an empty submessage still
// writes its tag and a zero length. 0x10 = 16 bytes holds two packed doubles. An int64 of -1 takes
// a ten-byte varint. 0x37 is the text "7". 0x13 = 19 is tracked_pose.
TEST(RosproxySchemaTest, MessagesEncodeToTheirBytes) {
  const EncodingCase cases[] = {
      // A topic item with only the robot pose writes field 10 alone.
      {"TopicDataResp", "robotPose { X: 1 }", "52 09 09 00 00 00 00 00 00 f0 3f"},
      {"TopicDataResp", "topicName: unknown robotPose { }", "52 00"},
      // The data configuration starts at field 2; its origin is packed.
      {"DataConf", "origin: 1 origin: -1", "12 10 00 00 00 00 00 00 f0 3f 00 00 00 00 00 00 f0 bf"},
      // Resolution: 4 bytes under a 32-bit tag in a map image, 8 bytes under a
      // 64-bit tag in a data configuration.
      {"MapPGM", "resolution: 0.5", "15 00 00 00 3f"},
      {"DataConf", "resolution: 0.5", "19 00 00 00 00 00 00 e0 3f"},
      {"DataConf", "delay: -1", "20 ff ff ff ff ff ff ff ff ff 01"},
      // The only field of these is field 2; bs is field 1 when it is set.
      {"CurMapResp", "MapInfo { }", "12 00"},
      {"SetCurMapReq", "MapInfo { }", "12 00"},
      {"FsmStatusResp", "FsmStatus { }", "12 00"},
      {"GetBaseStationResp", "bs { }", "12 00"},
      {"SetBaseStationReq", "bs { }", "0a 00"},
      // The same map id, once a number, once text.
      {"ContinueMappingReq", "map_id: 7", "08 07"},
      {"OptimizeMapReq", "map_id: \"7\"", "0a 01 37"},
      // One drive command with only a linear speed: a 64-bit tag and 8 bytes.
      {"TeleControlReq", "linear_speed: 0.5", "09 00 00 00 00 00 00 e0 3f"},
      {"TeleControlReq", "linear_speed: 0 angular_speed: 0 pan_speed: 0", ""},
      // An empty description is present; no description writes nothing.
      {"TaskReq", "taskDesc { }", "0a 00"},
      {"TaskReq", "", ""},
      {"TaskReq", "wcCleanTaskDesc { }", "12 00"},
      // An empty point is still a point; points keep their order.
      {"QueryTeachingPointsRsp", "three_d_points { }", "0a 00"},
      {"QueryTeachingPointsRsp", "three_d_points { translation { x: 1 } } three_d_points { }",
       "0a 0b 12 09 09 00 00 00 00 00 00 f0 3f 0a 00"},
      {"QueryTeachingPointsRsp", "", ""},
      // Zero values write nothing.
      {"CancelTaskReq", "id: \"\"", ""},
      {"TopicDataReq", "", ""},
      {"TopicStatusDataReq", "", ""},
      {"RequireTopicResp", "status: Running", ""},
      {"TrigNextCompartmentMappingReq", "next_e: ALL_OPEN", ""},
      {"CompartmentMappingIsCompleteReq", "next_e: ALL_OPEN", ""},
      {"StartTrackTeachingReq", "track_type: UNVALID_WORK_TYPE need_relocation: false", ""},
      {"GetLiftConfigResp", "id: NONE", ""},
      {"CompartmentMappingIsCompleteResp", "is_complete: true", "08 01"},
      {"GetLiftConfigResp", "id: WANGLONG", "08 01"},
      {"RequireTopicReq", "topicName: tracked_pose dataConf { }", "08 13 12 00"},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.type + " {" + c.text + "}");
    // NewMessage builds the message by full name. A null result means the type is missing, and the
    // ASSERT then ends the test.
    std::unique_ptr<pb::Message> message = test::NewMessage("rosproxy." + c.type);
    ASSERT_TRUE(message != nullptr);
    // Text parsing fails on names the type does not know, such as an enumeration name from the
    // wrong type.
    ASSERT_TRUE(pb::TextFormat::ParseFromString(c.text, message.get()));
    // Known fields are written in field-number order, which keeps the expected bytes stable.
    EXPECT_EQ(test::SpacedHex(message->SerializeAsString()), c.hex);
  }
}

// Received bytes that decode and are written back: fields this schema does not
// know stay among the unknown fields (after the known ones when written), and
// enumeration numbers without a name keep their number.
struct DecodeCase {
  // Prefixed with "rosproxy." before lookup.
  std::string type;  // in package rosproxy
  // Input bytes in the same spaced-hex form.
  std::string received;
  // ShortDebugString prints unknown fields by number: varints in decimal, 64-bit values in hex,
  // length-delimited data as quoted text.
  std::string text;     // one-line text form of the decoded message
  // Known fields come first and unknown fields follow in the order received, which can reorder the
  // input.
  std::string written;  // as written back
};

// In the first case, 0x10 05 is field 2 as a varint and 0x4a 01 61 is field 9 with one byte. Both
// already follow the known fields, so the bytes come back unchanged. In the second case, 0x18 03
// (field 3) arrives before 52 00 and is written after it. OptimizeMapReq's 08 07 uses the varint
// wire type on a string field, so it stays unknown. 0x11 is field 2 sent unpacked, which the
// parser accepts and the writer packs. 0x28 = 40 and 0x14 = 20 are numbers with no name that
// proto3 keeps in the field. Status 5 is one past Done's 4.
TEST(RosproxySchemaTest, DecodedMessagesKeepWhatTheyDoNotKnow) {
  const DecodeCase cases[] = {
      // Fields 2 to 9 of a topic item are not used.
      {"TopicDataResp", "08 01 52 00 10 05 4a 01 61", "topicName: scan_pose robotPose { } 2: 5 9: \"a\"",
       "08 01 52 00 10 05 4a 01 61"},
      {"TopicDataResp", "08 01 18 03 52 00", "topicName: scan_pose robotPose { } 3: 3", "08 01 52 00 18 03"},
      // Field 1 of messages that start at field 2.
      {"CurMapResp", "0a 00 12 00", "MapInfo { } 1: \"\"", "12 00 0a 00"},
      {"FsmStatusResp", "08 03", "1: 3", "08 03"},
      {"GetBaseStationResp", "0a 00", "1: \"\"", "0a 00"},
      {"DataConf", "09 00 00 00 00 00 00 f0 3f", "1: 0x3ff0000000000000", "09 00 00 00 00 00 00 f0 3f"},
      // A map id sent as a number does not fill the text map id.
      {"OptimizeMapReq", "08 07", "1: 7", "08 07"},
      // An origin sent value by value is written back packed.
      {"DataConf", "11 00 00 00 00 00 00 f0 3f 11 00 00 00 00 00 00 00 40", "origin: 1 origin: 2",
       "12 10 00 00 00 00 00 00 f0 3f 00 00 00 00 00 00 00 40"},
      // Enumeration numbers without a name.
      {"TrigNextCompartmentMappingReq", "08 07", "next_e: 7", "08 07"},
      {"CompartmentMappingIsCompleteReq", "08 07", "next_e: 7", "08 07"},
      {"StartTrackTeachingReq", "10 28", "track_type: 40", "10 28"},
      {"TopicDataResp", "08 14", "topicName: 20", "08 14"},
      {"RequireTopicResp", "08 05", "status: 5", "08 05"},
      // Two empty points are two points.
      {"RollbackTeachingPointResp", "0a 00 0a 00", "three_d_points { } three_d_points { }", "0a 00 0a 00"},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.type + " " + c.received);
    std::unique_ptr<pb::Message> message = test::NewMessage("rosproxy." + c.type);
    ASSERT_TRUE(message != nullptr);
    // Parsing clears the message first. A false result means the bytes are malformed, not merely
    // unknown to this schema.
    ASSERT_TRUE(message->ParseFromString(test::FromSpacedHex(c.received)));
    // Compares the decoded content, including unknown fields and unnamed enumeration numbers.
    EXPECT_EQ(message->ShortDebugString(), c.text);
    // The bytes written back after the round trip.
    EXPECT_EQ(test::SpacedHex(message->SerializeAsString()), c.written);
  }
}

// ---------------------------------------------------------------------------
// Presence and zero values.

TEST(RosproxySchemaTest, MessageFieldsArePresentOnlyWhenSent) {
  rosproxy::TaskReq task;
  // ParseFromString clears the message first, so each later parse into the same object starts
  // empty.
  ASSERT_TRUE(task.ParseFromString(""));
  EXPECT_FALSE(task.has_taskdesc());
  EXPECT_FALSE(task.has_wccleantaskdesc());
  // 0a 00 is field 1 with zero length: an empty taskDesc that is still present.
  ASSERT_TRUE(task.ParseFromString(test::FromSpacedHex("0a 00")));
  EXPECT_TRUE(task.has_taskdesc());
  EXPECT_FALSE(task.has_wccleantaskdesc());
  // Both descriptions at once: neither replaces the other.
  ASSERT_TRUE(task.ParseFromString(test::FromSpacedHex("12 00 0a 00")));
  // 12 00 is field 2 and arrives first. Both fields end up set because they are separate fields,
  // not a oneof.
  EXPECT_TRUE(task.has_taskdesc());
  EXPECT_TRUE(task.has_wccleantaskdesc());

  // Any subset of the three identifiers.
  rosproxy::CompleteCompartmentMappingReq complete;
  // 12 03 is field 2 (chassis_map_id) with three bytes, holding 0a 01 07: the UUID's field 1 with
  // the single byte 07.
  ASSERT_TRUE(complete.ParseFromString(test::FromSpacedHex("12 03 0a 01 07")));
  EXPECT_FALSE(complete.has_compartment_map_id());
  EXPECT_TRUE(complete.has_chassis_map_id());
  EXPECT_FALSE(complete.has_compartment_seg_id());
  // The single byte 07 decoded from the nested field.
  EXPECT_EQ(complete.chassis_map_id().uuid(), "\x07");

  const rosproxy::CurTaskOpResp reply;
  // A default-constructed reply has no submessage set.
  EXPECT_FALSE(reply.has_taskdesc());
  EXPECT_FALSE(reply.has_taskidinfo());
  // Reading an unset message field returns the shared default instance rather than allocating a
  // new one.
  EXPECT_EQ(&reply.taskdesc(), &task_center::TaskDesc::default_instance());

  // Proto3 scalars with no presence read as zero, an empty string or false when unset. Repeated
  // fields read as empty.
  EXPECT_EQ(rosproxy::TeleControlReq().linear_speed(), 0);
  EXPECT_EQ(rosproxy::CancelTaskReq().id(), "");
  EXPECT_EQ(rosproxy::QueryTeachingPointsRsp().three_d_points_size(), 0);
  EXPECT_FALSE(rosproxy::StartTrackTeachingReq().need_relocation());
}

// An unset enumeration field reads as the value numbered 0.
TEST(RosproxySchemaTest, UnsetEnumFieldsReadAsTheirZeroValue) {
  // The field to read and the name of the value it must report when unset.
  struct ZeroCase {
    std::string message;
    std::string field;
    std::string value;
  };
  // Each case names a value numbered 0 in its enumeration, which proto3 requires as an
  // enumeration's first value.
  const ZeroCase zero_cases[] = {
      {"RequireTopicReq", "topicName", "unknown"},
      {"TopicDataResp", "topicName", "unknown"},
      {"TopicStatusDataResp", "topicName", "unknown"},
      {"RequireTopicResp", "status", "Running"},
      {"ReleaseTopicResp", "status", "Running"},
      {"GetLiftConfigResp", "id", "NONE"},
      {"TrigNextCompartmentMappingReq", "next_e", "ALL_OPEN"},
      {"CompartmentMappingIsCompleteReq", "next_e", "ALL_OPEN"},
      {"StartTrackTeachingReq", "track_type", "UNVALID_WORK_TYPE"},
  };
  // Each message is freshly created, so every field starts unset.
  for (const ZeroCase& c : zero_cases) {
    SCOPED_TRACE(c.message + "." + c.field);
    std::unique_ptr<pb::Message> message = test::NewMessage("rosproxy." + c.message);
    ASSERT_TRUE(message != nullptr);
    const pb::FieldDescriptor* field = message->GetDescriptor()->FindFieldByName(c.field);
    ASSERT_NE(field, nullptr);
    // GetEnum returns the descriptor of the field's current value. For an unset field that is the
    // value numbered 0, so a different value at 0 in the schema changes the reported name.
    EXPECT_EQ(message->GetReflection()->GetEnum(*message, field)->name(), c.value);
  }
}

// The lift configuration travels whole, secret included. Values are compared
// without being printed.
TEST(RosproxySchemaTest, LiftConfigurationTravelsWhole) {
  // Every field of the configuration is set to a non-empty value, so each one must survive the
  // round trip.
  rosproxy::UpdateLiftConfigReq update;
  lift_system::LiftSystemConfig& config = *update.mutable_config();
  config.set_wl_robot_id("robot-1");
  config.set_wl_project_id("project-1");
  config.set_wl_app_secret("not-a-real-secret");
  config.set_wl_url("https://lift.example");
  config.set_wl_appid("app-1");
  config.set_wl_appcode("code-1");

  rosproxy::UpdateLiftConfigReq decoded;
  // Parsing the serialized update must succeed, so every field is carried across the wire.
  ASSERT_TRUE(decoded.ParseFromString(update.SerializeAsString()));
  // MessageDifferencer compares every field without putting any value into the failure output.
  EXPECT_TRUE(pb::util::MessageDifferencer::Equals(decoded, update));
  // Plain == inside EXPECT_TRUE reports only the expression on failure. EXPECT_EQ would print both
  // strings.
  EXPECT_TRUE(decoded.config().wl_app_secret() == config.wl_app_secret());

  // The configuration is field 1 of an update and field 2 of a reply.
  rosproxy::GetLiftConfigResp reply;
  // A nonzero id, so it is actually written and its presence on the wire is tested.
  reply.set_id(lift_system::WANGLONG);
  *reply.mutable_config() = config;
  rosproxy::GetLiftConfigResp read;
  ASSERT_TRUE(read.ParseFromString(reply.SerializeAsString()));
  // The id must come back as the value set before serializing.
  EXPECT_EQ(read.id(), lift_system::WANGLONG);
  // The config is compared through MessageDifferencer, again without printing any value.
  EXPECT_TRUE(pb::util::MessageDifferencer::Equals(read.config(), config));
}

// ---------------------------------------------------------------------------
// Namesakes of the robot's track teaching are types of their own.

TEST(RosproxySchemaTest, TrackTeachingMessagesAreTheirOwnTypes) {
  // No dependency on the robot's track teaching file, so the rosproxy namesakes cannot be aliases
  // for its types.
  for (int i = 0; i < File().dependency_count(); ++i) {
    EXPECT_NE(File().dependency(i)->name(), "robot/track_teaching.proto");
  }
  // Distinct descriptors, so the generated classes are distinct too, and one cannot be passed
  // where the other is expected.
  EXPECT_NE(rosproxy::StartTrackTeachingReq::descriptor(), track_teaching::StartTrackTeachingReq::descriptor());
  EXPECT_EQ(rosproxy::StartTrackTeachingReq::descriptor()->full_name(), "rosproxy.StartTrackTeachingReq");

  // The start request has the robot's fields: the robot's bytes decode with
  // nothing unknown and are written back unchanged.
  track_teaching::StartTrackTeachingReq robot_start;
  // Raw bytes with no textual meaning, used only to check they survive unchanged.
  robot_start.mutable_compartment_map_id()->set_uuid("\x01\x02");
  // A nonzero enumeration value, so it is actually written.
  robot_start.set_track_type(wc_clean_task::CLEAN_TOILET_RIM);
  // true, so the field is actually written.
  robot_start.set_need_relocation(true);
  // Bytes produced by the robot-side type, fed to the rosproxy type below.
  const std::string wire = robot_start.SerializeAsString();
  rosproxy::StartTrackTeachingReq start;
  ASSERT_TRUE(start.ParseFromString(wire));
  // Zero unknown fields means every number and wire type in the bytes matched a field of the
  // rosproxy type.
  EXPECT_EQ(start.GetReflection()->GetUnknownFields(start).field_count(), 0);
  EXPECT_EQ(start.compartment_map_id().uuid(), "\x01\x02");
  EXPECT_EQ(start.track_type(), wc_clean_task::CLEAN_TOILET_RIM);
  EXPECT_TRUE(start.need_relocation());
  // Byte equality also requires the same field numbers and types in the same order.
  EXPECT_EQ(start.SerializeAsString(), wire);

  // The completion reply has no fields; the robot's track file path is unknown here.
  EXPECT_EQ(rosproxy::CompleteTrackTeachingResp::descriptor()->field_count(), 0);
  track_teaching::CompleteTrackTeachingResp robot_complete;
  robot_complete.set_track_file_path("a");
  rosproxy::CompleteTrackTeachingResp complete;
  // Parsing succeeds even though every field on the wire is unknown here.
  ASSERT_TRUE(complete.ParseFromString(robot_complete.SerializeAsString()));
  // The output shows the robot's path travelling as field 1, length-delimited, kept as an unknown
  // field.
  EXPECT_EQ(complete.ShortDebugString(), "1: \"a\"");
}

}  // namespace
}  // namespace brovin::schemas
