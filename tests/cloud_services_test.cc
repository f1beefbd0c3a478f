// The arm, map-image, coverage, configuration, scheduled-job and OTA service
// schemas as the generated pool and classes see them.
//
// Each table has one row per file, service, enumeration or field case; a new
// schema file of these services adds its rows to the tables below.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/message.h>

#include "cloud/arm_control.pb.h"
#include "cloud/config_manage.pb.h"
#include "cloud/coverageplanninng.pb.h"
#include "cloud/cron_service.pb.h"
#include "cloud/ota_server.pb.h"
#include "cloud/pgm_process.pb.h"
#include "schemas/schema_info.h"
#include "tests/schema_checks.h"

namespace brovin::schemas {
namespace {

namespace pb = google::protobuf;
using ::testing::ElementsAre;

using EnumValueList = std::vector<std::pair<std::string, int>>;

// The generated pool builds descriptors from the schema files compiled into this test, so a lookup
// by name returns null for a type whose file was not linked in.
const pb::DescriptorPool& Pool() { return *pb::DescriptorPool::generated_pool(); }

// Hand-made wire data: each piece is one field, tag then payload.
class Wire {
 public:
  // Writes field `number` as wire type 0: the key, then `value` as a base-128 varint of one to ten
  // bytes. A negative number must first be turned into its 64-bit two's-complement bits, as the
  // tests below do.
  Wire& Varint(int number, uint64_t value) {
    Tag(number, 0);
    out_.WriteVarint64(value);
    return *this;
  }
  // Writes field `number` as wire type 2: the key, the byte length as a varint, then the bytes. An
  // empty string gives just the key and a zero length byte, and a nested message is built by
  // passing another Wire's str() here.
  Wire& Bytes(int number, const std::string& value) {
    Tag(number, 2);
    out_.WriteVarint32(static_cast<uint32_t>(value.size()));
    out_.WriteString(value);
    return *this;
  }
  // Trim hands the coded stream's buffered bytes back to the string stream, which resizes the
  // string to what was written. Without it buffer_ could be missing the latest bytes or carry
  // spare capacity.
  std::string str() {
    out_.Trim();
    return buffer_;
  }

 private:
  // The key is the field number shifted left three bits, with the wire type in the low bits. Field
  // 10 as a varint gives 80 and field 7 as bytes gives 58, each below 128 and so one byte on the
  // wire; from field 16 up a key takes two bytes.
  void Tag(int number, uint32_t wire_type) { out_.WriteTag((static_cast<uint32_t>(number) << 3) | wire_type); }

  // These three members must stay in this order: members are built in declaration order, so
  // buffer_ exists before stream_ points at it, and stream_ exists before out_ writes into it.
  std::string buffer_;
  pb::io::StringOutputStream stream_{&buffer_};
  pb::io::CodedOutputStream out_{&stream_};
};

// ---------------------------------------------------------------------------
// Files: path, package, imports in order, messages (nested and map entries
// included), enums, services.

TEST(CloudServicesTest, FilesHaveTheirCounts) {
  // The three counts come in the order messages, enumerations, services, so arm_control's 22, 7, 3
  // means 22 messages, 7 enumerations and 3 services. An empty import list means the file imports
  // nothing.
  const test::SchemaFileExpectation files[] = {
      {"cloud/arm_control.proto",
       "arm_control",
       {"google/protobuf/timestamp.proto", "utils/service_version.proto", "google/protobuf/empty.proto",
        "utils/uuid.proto"},
       22,
       7,
       3},
      {"cloud/config_manage.proto",
       "config_manage",
       {"google/protobuf/timestamp.proto", "utils/uuid.proto"},
       44,
       0,
       1},
      {"cloud/coverageplanninng.proto", "coverageplanning", {}, 9, 0, 1},
      {"cloud/cron_service.proto", "crond_service", {}, 15, 0, 1},
      {"cloud/ota_server.proto", "ota_server", {}, 35, 2, 1},
      {"cloud/pgm_process.proto", "img_handle", {"cloud/map_types.proto", "robot/pose.proto"}, 4, 0, 1},
  };
  // Each row is checked on its own, so a schema file added to these services needs its own row
  // here.
  for (const auto& file : files) test::ExpectSchemaFile(file);
}

// The place of a type in its file: the oneof message seventeenth, the map
// entries nested in the last message, the second enumeration of the OTA file.
TEST(CloudServicesTest, TypesHaveTheirIndexPaths) {
  // Index paths are zero-based, so 16 is the seventeenth top-level message. A single element marks
  // a top-level type, and a nested type adds its index within the enclosing message.
  EXPECT_THAT(IndexPath(*arm_control::ReqMassage::descriptor()), ElementsAre(16));
  EXPECT_THAT(IndexPath(*arm_control::ArmControlResp::descriptor()), ElementsAre(21));
  // An enumeration's index counts only the file's enumerations, not its messages: 6 is the last of
  // the seven that arm_control.proto declares.
  EXPECT_THAT(IndexPath(*arm_control::ArmControlErrType_descriptor()), ElementsAre(6));
  // nested_type(1) is the ConfigsEntry map entry, so the path reads as top-level message 41 and
  // then its second nested type.
  EXPECT_THAT(IndexPath(*config_manage::GetConfigsResponse::descriptor()->nested_type(1)), ElementsAre(41, 1));
  EXPECT_THAT(IndexPath(*ota_server::ModuleType_descriptor()), ElementsAre(1));
  EXPECT_THAT(IndexPath(*ota_server::UnbindRobotChannelResp::descriptor()), ElementsAre(34));
}

// ---------------------------------------------------------------------------
// Services: version option and every method with its streaming kind and
// option body.

struct ServiceCase {
  std::string full_name;
  std::string version;  // "" for a service without the option
  // These are complete method declarations in declaration order. The whole vector is compared, so
  // both order and count matter.
  std::vector<std::string> methods;
};

// Unary methods of `package`, each taking <method><request> and answering
// <method><reply>, every declaration ending in `ending` (";" or " {}").
std::vector<std::string> UnaryMethods(const std::string& package, const std::vector<std::string>& methods,
                                      const std::string& request, const std::string& reply,
                                      const std::string& ending) {
  std::vector<std::string> out;
  // Each name gives one declaration. Package "crond_service", method "DelCronTask", request "Req",
  // reply "Resp" and ending " {}" yield "rpc DelCronTask(crond_service.DelCronTaskReq) returns
  // (crond_service.DelCronTaskResp) {}". An empty name list gives an empty vector.
  for (const std::string& m : methods) {
    out.push_back("rpc " + m + "(" + package + "." + m + request + ") returns (" + package + "." + m + reply + ")" +
                  ending);
  }
  return out;
}

std::vector<ServiceCase> ServiceCases() {
  // Two services below declare this same bidirectional streaming method, so it is written once.
  const std::string arm_control =
      "rpc ArmControl(stream arm_control.ArmControlReq) returns (stream arm_control.ArmControlResp);";
  // GetVersion comes first in both versioned arm services, before their streaming method.
  const std::string get_version = "rpc GetVersion(google.protobuf.Empty) returns (utils.ServiceVersion);";
  // Declarations closed with ";" and those with an empty option body " {}" are matched exactly as
  // written, so each row must use its own schema's style.
  return {
      {"arm_control.ArmControlServer", "", {arm_control}},
      {"arm_control.ArmControlProxyServer", "20250506212000", {get_version, arm_control}},
      {"arm_control.ArmControlStreamServer",
       "20250506212000",
       {get_version, "rpc ArmTeleStream(stream arm_control.ArmTele) returns (stream arm_control.ArmTele);"}},
      {"img_handle.image_handle",
       "",
       {"rpc pgm_process(img_handle.pgm_process_request) returns (img_handle.pgm_process_reply);",
        "rpc LiftDetect(img_handle.LiftDetectReq) returns (img_handle.LiftDetectResp);"}},
      {"coverageplanning.Coverage",
       "",
       {"rpc getRoomSegmentation(coverageplanning.CovMap) returns (coverageplanning.CovPolygonVec);",
        "rpc getRoomExploration(coverageplanning.CovPathRequest) returns (coverageplanning.CovPathVec);"}},
      {"config_manage.ConfigManageService",
       "",
       UnaryMethods("config_manage",
                    {"CreateConfigFile", "UpdateConfigFile", "DelConfigFile", "CreateLabelValue", "UpdateLabelValue",
                     "DelLabelValue", "CreateRobotValue", "UpdateRobotValue", "DelRobotValue", "BindRobotLabel",
                     "RemoveRobotLabel", "ListConfigFile", "GetConfigFile", "ListLabel", "GetLabelValue",
                     "ListRobot", "GetRobotValue", "GetConfigFromRobot", "GetConfigs"},
                    "Request", "Response", ";")},
      {"crond_service.CronService",
       "",
       UnaryMethods("crond_service",
                    {"CreateCronTask", "UpdateCronTask", "ReadCronTasks", "ReadCronTaskDetail", "DelCronTask",
                     "CreateRepeatTest", "DelRepeatTest"},
                    "Req", "Resp", " {}")},
      {"ota_server.OtaServer",
       "",
       UnaryMethods("ota_server",
                    {"UpdatePackage", "CreateRelease", "RobotChannelAssociation", "GetRobotRelease", "RobotUpgrade",
                     "CreateChannel", "GetUpgradeHistory", "CreateChannelRelease", "UpdateChannelRelease",
                     "GetChannelList", "DelChannel", "UnbindRobotChannel"},
                    "Req", "Resp", " {}")},
  };
}

TEST(CloudServicesTest, ServicesHaveTheirMethodsAndVersions) {
  for (const ServiceCase& c : ServiceCases()) {
    // The loop goes on after a failed EXPECT, so the trace labels each failure with its service.
    SCOPED_TRACE(c.full_name);
    // An empty expected version means the service must carry no version option at all.
    EXPECT_EQ(test::ServiceVersionOf(c.full_name), c.version);
    EXPECT_EQ(test::MethodSignatures(c.full_name), c.methods);
  }
}

TEST(CloudServicesTest, FullMethodNamesFollowTheStandardRule) {
  // A full method name is package, service and method joined by dots. The method keeps its
  // spelling, lower-case initials included, as the two lookups below show.
  const auto* cron = Pool().FindMethodByName("crond_service.CronService.ReadCronTasks");
  // ASSERT ends the test here, so the file lookup on the next line never goes through a null
  // pointer.
  ASSERT_NE(cron, nullptr);
  EXPECT_EQ(cron->file()->name(), "cloud/cron_service.proto");
  EXPECT_NE(Pool().FindMethodByName("img_handle.image_handle.pgm_process"), nullptr);
  EXPECT_NE(Pool().FindMethodByName("coverageplanning.Coverage.getRoomExploration"), nullptr);
}

// ---------------------------------------------------------------------------
// Enumerations value by value where names or numbers are unusual; the longer
// ones by their count and last value.

struct EnumCase {
  std::string full_name;
  EnumValueList values;  // in declaration order
};

TEST(CloudServicesTest, EnumsHaveTheirValues) {
  // Each list must match the declared values exactly, in name, number and order. A value added to
  // one of these enumerations therefore needs an entry here too.
  const EnumCase cases[] = {
      {"arm_control.StateDataType",
       {{"position_control", 0},
        {"force_control", 1},
        {"server_state", 2},
        {"task_state", 3},
        {"abnormal_message", 4},
        {"slave_arm_state", 5},
        {"joint_state", 6}}},
      {"arm_control.AutomaticDressChange",
       {{"Unknow", 0}, {"Cloth_1", 1}, {"Cloth_2", 2}, {"Toilet_brush", 3}, {"Opening_tool", 4}, {"Release", 5}}},
      {"arm_control.AbnormalState",
       {{"unknow_abnormal_state", 0},
        {"pose_change_too_large", 1},
        {"master_slave_arm_pose_deviation", 2},
        {"torque_abnormal", 3},
        {"slave_arm_locked", 4}}},
      {"arm_control.TaskState",
       {{"unknow_task_state", 0},
        {"changing_cloth_1", 1},
        {"changing_cloth_2", 2},
        {"changing_toilet_brush", 3},
        {"changing_opening_tool", 4},
        {"slave_returning_save_pose", 5}}},
      {"ota_server.RobotUpgradeReqType", {{"UpgradeBegin", 0}, {"UpgradeFinish", 1}}},
      {"ota_server.ModuleType", {{"Body", 0}, {"Embedded", 1}, {"Bs", 2}, {"Orin", 3}, {"Rk_3588", 4}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.full_name);
    EXPECT_EQ(test::EnumValues(c.full_name), c.values);
  }

  // For the longer enumerations only the count and both ends are written out; the loop below
  // checks the values in between.
  struct LongEnum {
    std::string full_name;
    std::pair<std::string, int> first, last;
    size_t count;
  };
  const LongEnum long_cases[] = {
      {"arm_control.ControlType", {"unknow_control_type", 0}, {"stop_tele_control", 19}, 20},
      {"arm_control.ControlState", {"unknow_control_state", 0}, {"not_in_tele", 7}, 8},
      {"arm_control.ArmControlErrType", {"no_error", 0}, {"robot_id_not_match_ip", 8}, 9},
  };
  for (const auto& c : long_cases) {
    SCOPED_TRACE(c.full_name);
    const EnumValueList values = test::EnumValues(c.full_name);
    // ASSERT rather than EXPECT, because front() and back() on an empty vector are undefined. A
    // failed ASSERT ends the whole test, so later rows go unchecked.
    ASSERT_EQ(values.size(), c.count);
    EXPECT_EQ(values.front(), c.first);
    EXPECT_EQ(values.back(), c.last);
    // Together with the count, this requires the numbers 0, 1, …, count-1 in declaration order
    // with no gap. ControlType's 20 values must therefore run from 0 to 19, which also fixes its
    // last value at 19.
    for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i].second, static_cast<int>(i));
  }
}

// ---------------------------------------------------------------------------
// Field names spelt with capitals or in camel case keep their spelling, and
// their JSON name is the field name itself.

TEST(CloudServicesTest, MixedCaseFieldsKeepTheirNames) {
  // Each pair is a message and one of its fields whose name has capitals but no underscore.
  const std::pair<std::string, std::string> cases[] = {
      {"arm_control.Pose", "Position"},
      {"arm_control.Pose", "Orientation"},
      {"arm_control.JointState", "Position"},
      {"arm_control.Wrench", "Force"},
      {"arm_control.Wrench", "Torque"},
      {"arm_control.JogMove", "X"},
      {"arm_control.JogMove", "Y"},
      {"arm_control.JogMove", "Z"},
      {"arm_control.JogMove", "ControlType"},
      {"arm_control.Ack", "errorMsg"},
      {"config_manage.RobotConfigsVersion", "Id"},
      {"config_manage.FileContent", "modifyAt"},
      {"coverageplanning.CovPathRequest", "overlappingWidth"},
      {"coverageplanning.CovPathVec", "covPath"},
      {"crond_service.CreateCronTaskReq", "CrondCreateTime"},
      {"crond_service.ReadCronTaskDetailResp", "CronCreateTime"},
  };
  for (const auto& [message_name, field_name] : cases) {
    SCOPED_TRACE(message_name + "." + field_name);
    const pb::Descriptor* message = Pool().FindMessageTypeByName(message_name);
    // A failed ASSERT inside the loop ends the whole test, not just this pair.
    ASSERT_NE(message, nullptr);
    const pb::FieldDescriptor* field = message->FindFieldByName(field_name);
    ASSERT_NE(field, nullptr);
    // The default JSON name only drops underscores and upper-cases the letter after each one. A
    // name without underscores therefore keeps its spelling, first capital included, and this
    // fails only if a json_name option renamed the field.
    EXPECT_EQ(field->json_name(), field_name);
  }
}

TEST(CloudServicesTest, KeywordFieldKeepsItsSchemaName) {
  config_manage::FileContent file;
  // "template" is a C++ keyword, so the generated setter carries a trailing underscore, while the
  // descriptor and the text format keep the schema name.
  file.set_template_("{{robot}}");
  // The field is looked up by number 5, so the lookup does not depend on the name it then checks.
  const pb::FieldDescriptor* field = config_manage::FileContent::descriptor()->FindFieldByNumber(5);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->name(), "template");
  EXPECT_EQ(file.ShortDebugString(), "template: \"{{robot}}\"");
}

TEST(CloudServicesTest, JogMoveControlTypeIsAPlainInteger) {
  // ControlType is declared as a plain int32 rather than as the ControlType enumeration, so it
  // accepts any integer.
  const pb::FieldDescriptor* field = arm_control::JogMove::descriptor()->FindFieldByName("ControlType");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->type(), pb::FieldDescriptor::TYPE_INT32);
  arm_control::JogMove jog;
  // The generated C++ accessor lower-cases the field name, giving controltype.
  jog.set_controltype(-1);
  // A negative int32 is a ten-byte varint after the one-byte tag of field 10.
  EXPECT_EQ(jog.SerializeAsString(), Wire().Varint(10, static_cast<uint64_t>(-1)).str());
  EXPECT_EQ(jog.ByteSizeLong(), 11u);
}

// ---------------------------------------------------------------------------
// The teleoperation payload's oneof.

TEST(CloudServicesTest, ReqBodyOneofHasSevenMembersInOrder) {
  const pb::Descriptor* message = arm_control::ReqMassage::descriptor();
  // There is exactly one oneof, so index 0 is ReqBody.
  ASSERT_EQ(message->oneof_decl_count(), 1);
  const pb::OneofDescriptor* oneof = message->oneof_decl(0);
  EXPECT_EQ(oneof->name(), "ReqBody");
  std::vector<int> numbers;
  // Members are read in declaration order, which must match field numbers 2 through 8 in sequence.
  for (int i = 0; i < oneof->field_count(); ++i) numbers.push_back(oneof->field(i)->number());
  EXPECT_THAT(numbers, ElementsAre(2, 3, 4, 5, 6, 7, 8));
  // control_state stays outside the oneof, so it can be set alongside whichever member is present.
  EXPECT_EQ(message->FindFieldByName("control_state")->containing_oneof(), nullptr);
}

TEST(CloudServicesTest, ReqMassageWithoutBodyCarriesOnlyTheControlState) {
  arm_control::ReqMassage payload;
  payload.set_control_state(arm_control::manual_control);
  // Setting only the plain field leaves the oneof unset. Each member getter then returns its
  // default: false, no message, and the enumeration's zero value Unknow.
  EXPECT_EQ(payload.ReqBody_case(), arm_control::ReqMassage::REQBODY_NOT_SET);
  EXPECT_FALSE(payload.switch_state());
  EXPECT_FALSE(payload.has_jog_move());
  EXPECT_EQ(payload.automatic_dress_change(), arm_control::Unknow);
  // Only field 1 reaches the wire, as a single varint.
  EXPECT_EQ(payload.SerializeAsString(), Wire().Varint(1, arm_control::manual_control).str());
}

TEST(CloudServicesTest, ReqBodyHoldsTheLastMemberSet) {
  arm_control::ReqMassage payload;
  payload.set_lock(true);
  // Setting a second member clears the first: mutable_jog_move drops lock, so lock() reads its
  // default false again.
  payload.mutable_jog_move()->set_joint1(3);
  EXPECT_EQ(payload.ReqBody_case(), arm_control::ReqMassage::kJogMove);
  EXPECT_FALSE(payload.lock());
  // jog_move is field 7, and its body is not empty because joint1 is 3. The cleared lock leaves no
  // trace on the wire.
  EXPECT_THAT(test::WireFieldNumbers(payload.SerializeAsString()), ElementsAre(7));
}

TEST(CloudServicesTest, ReqBodyMemberAtZeroIsStillEncoded) {
  struct Case {
    std::string name;
    // A capture-less lambda converts to this plain function pointer, which lets each row carry its
    // own setter.
    void (*set)(arm_control::ReqMassage&);
    std::string wire;
  };
  // Oneof members have explicit presence, so a member set to false, to a zero enumeration or to an
  // empty message is still written. For example, switch_state false gives key 16 then 0, and the
  // empty jog_move gives key 58 then length 0.
  const Case cases[] = {
      {"switch_state false", [](arm_control::ReqMassage& m) { m.set_switch_state(false); }, Wire().Varint(2, 0).str()},
      {"automatic_dress_change Unknow",
       [](arm_control::ReqMassage& m) { m.set_automatic_dress_change(arm_control::Unknow); },
       Wire().Varint(6, 0).str()},
      {"open_force_feedback false",
       [](arm_control::ReqMassage& m) { m.set_open_force_feedback(false); },
       Wire().Varint(8, 0).str()},
      {"empty jog_move", [](arm_control::ReqMassage& m) { m.mutable_jog_move(); }, Wire().Bytes(7, "").str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    arm_control::ReqMassage payload;
    c.set(payload);
    const std::string wire = payload.SerializeAsString();
    EXPECT_EQ(wire, c.wire);
    arm_control::ReqMassage decoded;
    ASSERT_TRUE(decoded.ParseFromString(wire));
    // The round trip keeps which member is set even when its value is zero, because the decoder
    // sets the case from the key alone.
    EXPECT_EQ(decoded.ReqBody_case(), payload.ReqBody_case());
  }
}

TEST(CloudServicesTest, UnnamedControlTypeSurvivesTheWire) {
  arm_control::ArmTele tele;
  // ControlType is an open enumeration here, so a number with no declared name is stored as it is.
  tele.set_control_type(static_cast<arm_control::ControlType>(42));
  arm_control::ArmTele decoded;
  ASSERT_TRUE(decoded.ParseFromString(tele.SerializeAsString()));
  // The unnamed 42 survives parsing as the same number rather than a default, and it re-serializes
  // to the same bytes.
  EXPECT_EQ(decoded.control_type(), 42);
  EXPECT_EQ(decoded.SerializeAsString(), tele.SerializeAsString());
  // EnumText is expected to give the decimal number for a value without a name, and the declared
  // name otherwise.
  EXPECT_EQ(EnumText(decoded.control_type()), "42");
  EXPECT_EQ(EnumText(arm_control::stop_tele_control), "stop_tele_control");
}

// ---------------------------------------------------------------------------
// Map-image and coverage messages.

TEST(CloudServicesTest, CovPathRequestKeepsTheUnusedNumberSeven) {
  // Field 7 is not declared in CovPathRequest, so the parser keeps it as an unknown field, while
  // map_key takes field 8.
  const std::string wire = Wire().Bytes(7, "stray").Bytes(8, "map-1").str();
  coverageplanning::CovPathRequest request;
  ASSERT_TRUE(request.ParseFromString(wire));
  EXPECT_EQ(request.map_key(), "map-1");
  ASSERT_EQ(request.GetReflection()->GetUnknownFields(request).field_count(), 1);
  EXPECT_EQ(request.GetReflection()->GetUnknownFields(request).field(0).number(), 7);
  // Known fields are written first and unknown fields after them, so the output order 8, 7
  // reverses the input order 7, 8.
  EXPECT_THAT(test::WireFieldNumbers(request.SerializeAsString()), ElementsAre(8, 7));
  EXPECT_EQ(coverageplanning::CovPathRequest::descriptor()->FindFieldByName("map_key")->number(), 8);
}

TEST(CloudServicesTest, EmptyFieldsEncodeNothing) {
  coverageplanning::CovMap map;
  // A string or bytes field without explicit presence is not written when empty, so setting ""
  // still encodes to zero bytes.
  map.set_image_data("");
  EXPECT_EQ(map.ByteSizeLong(), 0u);

  img_handle::LiftDetectReq detect;
  detect.set_pgm_key("pgm");
  // Only pgm_key, field 1, appears; the other fields are unset.
  EXPECT_THAT(test::WireFieldNumbers(detect.SerializeAsString()), ElementsAre(1));
  // A polygon without poses is still one (empty) element of the list.
  detect.add_rectangle();
  // Field 1 with its three bytes comes first, then field 3 with length 0 for the empty polygon.
  EXPECT_EQ(detect.SerializeAsString(), Wire().Bytes(1, "pgm").Bytes(3, "").str());
}

TEST(CloudServicesTest, LiftDetectUsesTheSharedMapAndPoseTypes) {
  const pb::Descriptor* request = img_handle::LiftDetectReq::descriptor();
  // The request's point and polygon fields use types from the robot_api_server and pose packages
  // rather than types declared in img_handle.
  EXPECT_EQ(request->FindFieldByName("take_lift_point")->message_type()->full_name(), "robot_api_server.LiftPoint");
  EXPECT_EQ(request->FindFieldByName("rectangle")->message_type()->full_name(), "pose.Poses");
  // rectangle is a list, and each element is one pose.Poses polygon.
  EXPECT_TRUE(request->FindFieldByName("rectangle")->is_repeated());
  EXPECT_EQ(img_handle::LiftDetectResp::descriptor()->FindFieldByName("lift_area")->message_type()->full_name(),
            "pose.Poses");
}

// ---------------------------------------------------------------------------
// Configuration maps.

TEST(CloudServicesTest, ConfigsMapEntries) {
  const pb::Descriptor* response = config_manage::GetConfigsResponse::descriptor();
  // Each map field gets one generated nested entry type, named after the field in CamelCase
  // followed by "Entry". Here VersionsEntry comes before ConfigsEntry.
  ASSERT_EQ(response->nested_type_count(), 2);
  EXPECT_EQ(response->nested_type(0)->full_name(), "config_manage.GetConfigsResponse.VersionsEntry");
  EXPECT_EQ(response->nested_type(1)->full_name(), "config_manage.GetConfigsResponse.ConfigsEntry");
  // The map_entry option marks these types as map entries, which the generated code exposes as
  // maps rather than as repeated messages.
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(response->nested_type(i)->options().map_entry());
  EXPECT_TRUE(response->FindFieldByName("versions")->is_map());
  EXPECT_TRUE(response->FindFieldByName("configs")->is_map());

  config_manage::GetConfigsResponse empty;
  // An empty map writes nothing, so a response with both maps empty encodes to zero bytes.
  EXPECT_EQ(empty.ByteSizeLong(), 0u);
  EXPECT_TRUE(empty.versions().empty());
  EXPECT_TRUE(empty.configs().empty());
}

TEST(CloudServicesTest, ConfigsMapReadsEntriesAsTheWireGivesThem) {
  // Each field-2 piece is one configs entry, with its key as field 1 and its value as field 2. The
  // field-1 piece is a versions entry whose value message is absent.
  const std::string wire = Wire()
                               .Bytes(2, Wire().Bytes(1, "a").Bytes(2, "first").str())
                               .Bytes(2, Wire().Bytes(1, "a").Bytes(2, "second").str())
                               .Bytes(2, Wire().Bytes(1, "no-value").str())
                               .Bytes(2, Wire().Bytes(2, "no-key").str())
                               .Bytes(1, Wire().Bytes(1, "v").str())
                               .str();
  config_manage::GetConfigsResponse response;
  ASSERT_TRUE(response.ParseFromString(wire));
  // Three keys remain: "a" appears twice but counts once, "no-value" has no value, and the last
  // configs entry has no key, which gives the empty key.
  ASSERT_EQ(response.configs().size(), 3u);
  EXPECT_EQ(response.configs().at("a"), "second");  // the later entry wins
  // A missing value decodes as the empty string, just as a missing key decodes as the empty key.
  EXPECT_EQ(response.configs().at("no-value"), "");
  EXPECT_EQ(response.configs().at(""), "no-key");
  ASSERT_EQ(response.versions().count("v"), 1u);
  // A versions entry without a value holds a default message, with no id and an empty version.
  EXPECT_FALSE(response.versions().at("v").has_id());
  EXPECT_EQ(response.versions().at("v").version(), "");
}

// ---------------------------------------------------------------------------
// Messages without fields, and requests whose fields hold zero values, encode
// to zero bytes; each field-less message is a type of its own.

TEST(CloudServicesTest, FieldlessMessagesAreDistinctAndEmpty) {
  const char* names[] = {
      "config_manage.UpdateConfigFileResponse", "config_manage.DelConfigFileResponse",
      "config_manage.DelLabelValueResponse",    "config_manage.DelRobotValueResponse",
      "config_manage.RemoveRobotLabelResponse", "config_manage.ListConfigFileRequest",
      "config_manage.ListLabelRequest",         "config_manage.ListRobotRequest",
      "crond_service.DelCronTaskResp",          "crond_service.DelRepeatTestResp",
      "ota_server.UpdatePackageResp",           "ota_server.RobotChannelAssociationResp",
      "ota_server.CreateReleaseResp",           "ota_server.CreateModuleReq",
      "ota_server.CreateModuleResp",            "ota_server.CreateChannelReleaseResp",
      "ota_server.UpdateChannelReleaseResp",    "ota_server.CreateChannelResp",
      "ota_server.DelChannelResp",              "ota_server.UnbindRobotChannelResp",
  };
  std::vector<const pb::Descriptor*> seen;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const pb::Descriptor* type = Pool().FindMessageTypeByName(name);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->field_count(), 0);
    // The generated factory's prototype is the default instance of the compiled class, so the
    // message can be serialized knowing only its descriptor.
    const pb::Message* prototype = pb::MessageFactory::generated_factory()->GetPrototype(type);
    ASSERT_NE(prototype, nullptr);
    // With no fields, the default instance serializes to nothing.
    EXPECT_EQ(prototype->SerializeAsString(), "");
    // Two names resolving to the same type would fail here, so each listed name must be a type of
    // its own.
    EXPECT_THAT(seen, ::testing::Not(::testing::Contains(type)));
    seen.push_back(type);
  }
}

TEST(CloudServicesTest, ZeroValuedRequestsEncodeToNothing) {
  config_manage::DelConfigFileRequest del_files;
  config_manage::BindRobotLabelRequest bind;
  crond_service::CreateCronTaskReq cron;
  // Setting an implicit-presence field to its zero value ("", 0 or false) is the same as leaving
  // it unset, so nothing is written.
  cron.set_name("");
  cron.set_userid(0);
  ota_server::GetRobotReleaseResp release;
  release.set_force_update(false);
  // Each message is checked through the base class; GetTypeName gives its full name for the trace.
  for (const pb::Message* message : std::initializer_list<const pb::Message*>{&del_files, &bind, &cron, &release}) {
    SCOPED_TRACE(message->GetTypeName());
    EXPECT_EQ(message->SerializeAsString(), "");
  }
  release.set_force_update(true);
  // force_update true is written as field 3, a varint: key 24, then value 1.
  EXPECT_EQ(release.SerializeAsString(), Wire().Varint(3, 1).str());
}

// ---------------------------------------------------------------------------
// Scheduled jobs: free field numbers and messages that share a numbering.

TEST(CloudServicesTest, CronFreeNumberIsKeptAndWrittenAgain) {
  // Field 4 has no declaration in CreateCronTaskReq, so the parser keeps the varint 99 as an
  // unknown field lying between name (1) and robotid (8).
  const std::string wire = Wire().Bytes(1, "nightly").Varint(4, 99).Bytes(8, "robot-7").str();
  crond_service::CreateCronTaskReq request;
  ASSERT_TRUE(request.ParseFromString(wire));
  EXPECT_EQ(request.name(), "nightly");
  EXPECT_EQ(request.robotid(), "robot-7");
  const pb::UnknownFieldSet& unknown = request.GetReflection()->GetUnknownFields(request);
  ASSERT_EQ(unknown.field_count(), 1);
  EXPECT_EQ(unknown.field(0).number(), 4);
  EXPECT_EQ(unknown.field(0).varint(), 99u);
  // On output, the known fields 1 and 8 come first and the kept field 4 comes after them.
  EXPECT_THAT(test::WireFieldNumbers(request.SerializeAsString()), ElementsAre(1, 8, 4));
}

TEST(CloudServicesTest, CronDetailDecodesAsCreateRequest) {
  crond_service::ReadCronTaskDetailResp detail;
  detail.set_name("nightly");
  // CronCreateTime here and CrondCreateTime in the request share a field number and type, which is
  // what lets this value come through below.
  detail.set_croncreatetime(1700000000);
  detail.set_cron("0 3 * * *");
  detail.set_desc("mop");
  detail.set_zone("Asia/Shanghai");
  detail.set_userid(12);
  detail.set_robotid("robot-7");
  crond_service::CreateCronTaskReq create;
  // The response's bytes are parsed as a request, so every field set here needs the same number
  // and a compatible type in both messages.
  ASSERT_TRUE(create.ParseFromString(detail.SerializeAsString()));
  EXPECT_EQ(create.crondcreatetime(), 1700000000);
  EXPECT_EQ(create.name(), "nightly");
  EXPECT_EQ(create.userid(), 12);
  EXPECT_EQ(create.robotid(), "robot-7");
  // Equal bytes after re-serializing show that every field came back out in the same place and
  // with the same encoding.
  EXPECT_EQ(create.SerializeAsString(), detail.SerializeAsString());
}

TEST(CloudServicesTest, RepeatTestSharesTheCreateNumbering) {
  crond_service::CreateRepeatTestReq repeat;
  repeat.set_desc("loop");
  repeat.set_zone("UTC");
  repeat.set_robotid("robot-7");
  crond_service::CreateCronTaskReq create;
  create.set_desc("loop");
  create.set_zone("UTC");
  create.set_robotid("robot-7");
  // Equal bytes mean desc, zone and robotid carry the same numbers and types in both requests.
  EXPECT_EQ(repeat.SerializeAsString(), create.SerializeAsString());
}

TEST(CloudServicesTest, NegativeNumbersAreTenByteVarints) {
  crond_service::ReadCronTasksReq page;
  // A negative int32 is sign-extended to 64 bits before varint encoding, so -1 and -2 each take
  // ten bytes and decode back to the same numbers.
  page.set_page(-1);
  page.set_pagesize(-2);
  page.set_asc(-1);
  crond_service::ReadCronTasksReq decoded;
  ASSERT_TRUE(decoded.ParseFromString(page.SerializeAsString()));
  EXPECT_EQ(decoded.page(), -1);
  EXPECT_EQ(decoded.pagesize(), -2);
  EXPECT_EQ(decoded.asc(), -1);
  // Each field takes a one-byte key and a ten-byte value, 11 bytes, so three fields make 33.
  EXPECT_EQ(page.ByteSizeLong(), 3u * 11u);
  crond_service::DelCronTaskReq del;
  del.set_cronid(-5);
  // Casting the int64 -5 gives its 64-bit two's-complement bits, which Wire writes as the same
  // ten-byte varint the generated code produces.
  EXPECT_EQ(del.SerializeAsString(), Wire().Varint(1, static_cast<uint64_t>(int64_t{-5})).str());
}

// ---------------------------------------------------------------------------
// OTA enumerations on the wire.

TEST(CloudServicesTest, OtaDefaultsAndUnnamedModuleType) {
  // An enumeration field here defaults to its value numbered 0: UpgradeBegin for the upgrade type,
  // and Body for both module type fields.
  EXPECT_EQ(ota_server::RobotUpgradeReq().upgrade_type(), ota_server::UpgradeBegin);
  EXPECT_EQ(ota_server::Module().type(), ota_server::Body);
  EXPECT_EQ(ota_server::UpdatePackageReq().type(), ota_server::Body);

  ota_server::Module module;
  // 9 has no name in ModuleType, whose values run from 0 to 4, yet the parser keeps it as the
  // field's value.
  ASSERT_TRUE(module.ParseFromString(Wire().Varint(3, 9).str()));
  EXPECT_EQ(module.type(), 9);
  EXPECT_EQ(EnumText(module.type()), "9");
  // The unnamed value is written back out as the same key and varint.
  EXPECT_EQ(module.SerializeAsString(), Wire().Varint(3, 9).str());
  EXPECT_EQ(EnumText(ota_server::Rk_3588), "Rk_3588");
}

}  // namespace
}  // namespace brovin::schemas
