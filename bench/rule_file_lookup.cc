// The anchor for a table read from the descriptor pool at start-up: a fresh
// process looks up every schema file that carries HTTP rules in the generated
// pool (building them and their imports) and prints the time it took, in
// microseconds, and how many of the files it found.

#include <chrono>
#include <cstdio>

#include <google/protobuf/descriptor.h>

int main() {
  static constexpr const char* kRuleFiles[] = {
      "cloud/operate_alert.proto",         "cloud/operate_arm_control.proto",
      "cloud/operate_board_info.proto",    "cloud/operate_calibration_data.proto",
      "cloud/operate_compartment.proto",   "cloud/operate_config_file.proto",
      "cloud/operate_consumable.proto",    "cloud/operate_daily_report.proto",
      "cloud/operate_diagnostic.proto",    "cloud/operate_edit_layout.proto",
      "cloud/operate_iot_device.proto",    "cloud/operate_iot_vendor.proto",
      "cloud/operate_live_token.proto",    "cloud/operate_map.proto",
      "cloud/operate_poi.proto",           "cloud/operate_robot_location.proto",
      "cloud/operate_seg.proto",           "cloud/operate_session.proto",
      "cloud/operate_sub_task.proto",      "cloud/operate_task.proto",
      "cloud/operate_task_report.proto",   "cloud/operate_task_schedule.proto",
      "cloud/operate_updown_sync_task.proto", "cloud/operate_water_data.proto",
      "cloud/operate_work_order.proto",    "cloud/operate_zone.proto",
      "cloud/robot_api_server.proto",
  };
  const auto start = std::chrono::steady_clock::now();
  int found = 0;
  for (const char* name : kRuleFiles) {
    found += google::protobuf::DescriptorPool::generated_pool()->FindFileByName(name) != nullptr;
  }
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  std::printf("%lld %d\n", static_cast<long long>(took.count()), found);
  return 0;
}
