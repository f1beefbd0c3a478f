// The cloud schema unit as a whole: its 63 files in the generated pool, each
// with its enumerations (in type-table order, with their value counts) and
// its message count (nested messages and map entries included). All 63 are in
// the build: a missing one fails, named.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <google/protobuf/descriptor.h>

#include "tests/descriptor_set.h"
#include "tests/schema_checks.h"

namespace brovin::schemas {
namespace {

namespace pb = google::protobuf;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Holds one expected row per cloud schema file.
struct CloudFile {
  // The path as it is registered in the pool: "cloud/" followed by the file name.
  const char* path;
  // The message count for the whole file, nested messages and map entries included; 0 means the
  // file declares no messages.
  int messages;
  // Name relative to the package, number of values.
  std::vector<std::pair<std::string, int>> enums;
};

// In the unit's file order (file-name order, except that
// "cloud/glimrose-canal.proto" follows "cloud/session_types.proto").
const std::vector<CloudFile>& CloudFiles() {
  // The table is built once, on first call, and never destroyed, so it stays valid for every test,
  // even during program exit.
  static const auto* files = new std::vector<CloudFile>{
    {"cloud/action_backend.proto", 8, {}},
    {"cloud/arm_control.proto", 22, {{"ControlType", 20}, {"ControlState", 8}, {"AbnormalState", 5}, {"TaskState", 6}, {"AutomaticDressChange", 6}, {"StateDataType", 7}, {"ArmControlErrType", 9}}},
    {"cloud/config_manage.proto", 44, {}},
    {"cloud/coverageplanninng.proto", 9, {}},
    {"cloud/cron_service.proto", 15, {}},
    {"cloud/deploy.proto", 5, {{"Env", 3}, {"AptRepo", 6}}},
    {"cloud/device_info.proto", 0, {{"RobotStatusEnum", 9}, {"RobotVersionEnum", 5}, {"HardwareBoardType", 4}}},
    {"cloud/lift_system_cloud.proto", 27, {{"StatusCode", 12}, {"AbandonWaitPointReason", 2}, {"LiftSystemId", 3}, {"LiftStatus", 4}, {"LiftDoorStatus", 6}}},
    {"cloud/live_control.proto", 6, {}},
    {"cloud/live_manage.proto", 4, {}},
    {"cloud/map_types.proto", 7, {}},
    {"cloud/meta_backend.proto", 19, {{"ObjState", 4}, {"Metadata.ObjType", 4}}},
    {"cloud/operate_alert.proto", 22, {{"AlertLevel", 4}, {"ExceptionLevel", 4}}},
    {"cloud/operate_arm_control.proto", 11, {}},
    {"cloud/operate_board_info.proto", 22, {}},
    {"cloud/operate_calibration_data.proto", 22, {{"BoardType", 2}}},
    {"cloud/operate_compartment.proto", 22, {{"MapPipelineStatus", 10}, {"ToiletStatus", 3}}},
    {"cloud/operate_config_file.proto", 52, {}},
    {"cloud/operate_consumable.proto", 22, {{"ConsumType", 6}, {"DeviceType", 7}, {"ConsumableState", 4}}},
    {"cloud/operate_daily_report.proto", 24, {}},
    {"cloud/operate_diagnostic.proto", 23, {{"FailureLevel", 4}, {"FailureModel", 7}, {"FailureStatus", 3}, {"FailureType", 2}}},
    {"cloud/operate_edit_layout.proto", 11, {{"EditLayoutType", 7}, {"EditLayoutDescType", 3}, {"EditLayoutRelationType", 2}}},
    {"cloud/operate_iot_device.proto", 11, {{"IotDeviceType", 4}}},
    {"cloud/operate_iot_vendor.proto", 11, {}},
    {"cloud/operate_live_token.proto", 11, {{"LiveTokenStatus", 3}}},
    {"cloud/operate_map.proto", 22, {}},
    {"cloud/operate_poi.proto", 11, {{"PoiType", 12}, {"PoiDescType", 2}}},
    {"cloud/operate_robot_location.proto", 11, {}},
    {"cloud/operate_seg.proto", 22, {{"SegType", 4}}},
    {"cloud/operate_session.proto", 11, {}},
    {"cloud/operate_sub_task.proto", 12, {}},
    {"cloud/operate_task.proto", 22, {{"TaskType", 7}}},
    {"cloud/operate_task_report.proto", 31, {{"TaskReportStatus", 7}, {"SubTaskReportStatus", 7}}},
    {"cloud/operate_task_schedule.proto", 11, {{"ScheduleType", 2}, {"ScheduleRunType", 3}}},
    {"cloud/operate_updown_sync_task.proto", 11, {{"SyncType", 2}, {"SyncStatus", 4}, {"ListUpDownSyncTaskCondition", 4}}},
    {"cloud/operate_water_data.proto", 11, {{"DataType", 13}}},
    {"cloud/operate_work_order.proto", 11, {{"WorkOrderType", 4}, {"WorkOrderStatus", 3}}},
    {"cloud/operate_zone.proto", 43, {}},
    {"cloud/ota_server.proto", 35, {{"RobotUpgradeReqType", 2}, {"ModuleType", 5}}},
    {"cloud/permission.proto", 16, {}},
    {"cloud/pgm_process.proto", 4, {}},
    {"cloud/robot_api_server.proto", 83, {{"ResourceType", 3}, {"DeviceStatusType", 7}, {"MsgRemindLevel", 4}}},
    {"cloud/robot_calibration_manage.proto", 0, {}},
    {"cloud/robot_config_manage.proto", 0, {}},
    {"cloud/robot_data_sync.proto", 2, {}},
    {"cloud/robot_ota.proto", 2, {}},
    {"cloud/robot_ota_server.proto", 6, {{"InstallRetCode", 2}, {"WhetherOTACode", 2}, {"OTAStatus", 2}}},
    {"cloud/robot_ping.proto", 6, {{"MainArmClientRequestType", 9}, {"MainArmState", 4}}},
    {"cloud/robot_pty.proto", 9, {{"Code", 2}, {"PtyMsg.MsgType", 7}}},
    {"cloud/robot_record.proto", 2, {}},
    {"cloud/robot_stream_video.proto", 4, {{"Resolution", 3}}},
    {"cloud/robot_trigger.proto", 0, {}},
    {"cloud/robot_tunnel.proto", 10, {}},
    {"cloud/robot_upload_data.proto", 2, {}},
    {"cloud/rosproxy.proto", 93, {{"TopicName", 20}, {"StreamCMD", 4}, {"StreamStatus", 5}}},
    {"cloud/s3_server.proto", 4, {{"S3Type", 4}}},
    {"cloud/session_manage.proto", 10, {}},
    {"cloud/session_types.proto", 0, {{"SessionType", 2}, {"SessionState", 6}}},
    {"cloud/glimrose-canal.proto", 2, {{"EventType", 4}, {"ActionType", 4}, {"AckStatus", 2}}},
    {"cloud/task_manage.proto", 7, {{"TaskRecordStatus", 6}, {"TaskDataManageCmd", 4}}},
    {"cloud/task_types.proto", 2, {}},
    {"cloud/trash_types.proto", 3, {}},
    {"cloud/version_types.proto", 3, {{"ArchType", 3}, {"VersionType", 2}, {"UpdateStatus", 3}}},
  };
  return *files;
}

// The walk is depth first: a message's own enumerations come before those of its nested messages,
// and each nested message is walked fully before its next sibling.
void AddNestedEnums(const pb::Descriptor& message, std::vector<const pb::EnumDescriptor*>* out) {
  for (int i = 0; i < message.enum_type_count(); ++i) out->push_back(message.enum_type(i));
  for (int i = 0; i < message.nested_type_count(); ++i) AddNestedEnums(*message.nested_type(i), out);
}

// Top-level enumerations in declaration order, then nested ones in the order
// of their enclosing messages.
std::vector<std::pair<std::string, int>> EnumsOf(const pb::FileDescriptor& file) {
  std::vector<const pb::EnumDescriptor*> enums;
  for (int i = 0; i < file.enum_type_count(); ++i) enums.push_back(file.enum_type(i));
  // Nested enumerations are gathered only after every top-level one, which is the order each row's
  // list must follow.
  for (int i = 0; i < file.message_type_count(); ++i) AddNestedEnums(*file.message_type(i), &enums);
  std::vector<std::pair<std::string, int>> out;
  // The package and its dot are cut from each full name. For package "arm_control" (11 characters)
  // skip is 12, so "arm_control.ControlType" becomes "ControlType"; a nested enumeration keeps its
  // message prefix, as in "Metadata.ObjType". With no package, nothing is cut.
  const size_t skip = file.package().empty() ? 0 : file.package().size() + 1;
  for (const pb::EnumDescriptor* e : enums) out.emplace_back(e->full_name().substr(skip), e->value_count());
  return out;
}

TEST(CloudTablesTest, TheListHoldsTheUnitTotals) {
  // These totals check the table itself, apart from the build. A duplicated path shrinks the set
  // below 63, and a dropped or edited row changes the sums.
  int enums = 0, enum_files = 0, messages = 0, message_files = 0;
  std::set<std::string> paths;
  for (const CloudFile& f : CloudFiles()) {
    paths.insert(f.path);
    enums += static_cast<int>(f.enums.size());
    // A bool adds as 0 or 1, so each file with at least one enumeration counts once.
    enum_files += !f.enums.empty();
    messages += f.messages;
    message_files += f.messages > 0;
  }
  EXPECT_EQ(paths.size(), 63u);
  EXPECT_EQ(enums, 77);
  EXPECT_EQ(enum_files, 33);
  EXPECT_EQ(messages, 964);
  // 58 is 63 minus the five rows with 0 messages: device_info, robot_calibration_manage,
  // robot_config_manage, robot_trigger and session_types.
  EXPECT_EQ(message_files, 58);
}

// Every file of the list is in the generated pool with its enumerations and
// messages.
TEST(CloudTablesTest, EveryCloudFileHasItsTables) {
  for (const CloudFile& want : CloudFiles()) {
    SCOPED_TRACE(want.path);
    // When the lookup finds no file, the loop records a non-fatal failure and moves on, so every
    // missing file is named in one run.
    const pb::FileDescriptor* file = test::FindSchemaFile(want.path);
    if (file == nullptr) {
      ADD_FAILURE() << want.path << " is not in the generated pool";
      continue;
    }
    // ElementsAreArray compares names, value counts and order together, so an enumeration added,
    // removed, moved or given another value changes the row it must match.
    EXPECT_THAT(EnumsOf(*file), ElementsAreArray(want.enums));
    int messages = 0;
    // Each top-level message's count includes its nested messages and map entries; the sum covers
    // the whole file.
    for (int i = 0; i < file->message_type_count(); ++i) messages += test::CountMessages(*file->message_type(i));
    EXPECT_EQ(messages, want.messages);
  }
}

// The build's cloud files are exactly the 63 of the list.
TEST(CloudTablesTest, TheDescriptorSetHoldsExactlyTheListedCloudFiles) {
  // The build supplies the descriptor set's path as BROVIN_SCHEMA_DESC. An empty result is taken
  // to mean the set could not be read, and the test stops there.
  const std::set<std::string> built = test::DescriptorSetFiles(BROVIN_SCHEMA_DESC);
  ASSERT_FALSE(built.empty()) << "cannot read " << BROVIN_SCHEMA_DESC;
  std::set<std::string> listed;
  for (const CloudFile& f : CloudFiles()) listed.insert(f.path);
  for (const std::string& name : built) {
    // rfind from position 0 can match only at the start, so this tests for the "cloud/" prefix;
    // other files in the set are skipped.
    if (name.rfind("cloud/", 0) == 0) {
      // Every built cloud file must be one of the listed ones and must also be in the generated
      // pool.
      EXPECT_EQ(listed.count(name), 1u) << name << " is not a cloud schema file of the list";
      EXPECT_NE(test::FindSchemaFile(name), nullptr) << name << " is not in the generated pool";
    }
  }
  // The reverse check requires each listed path to be built as well. Iterating the std::set
  // reports any missing names in sorted order.
  std::vector<std::string> missing;
  for (const std::string& name : listed) {
    if (built.count(name) == 0) missing.push_back(name);
  }
  EXPECT_THAT(missing, IsEmpty()) << "cloud schema files missing from the descriptor set";
}

}  // namespace
}  // namespace brovin::schemas
