// Point-of-interest conversions (five serialized message columns, one a
// 100-pose rectangle) against the protobuf wire round trip of the same message.
#include <string>

#include <benchmark/benchmark.h>

#include "cloud/operate_poi.orm.pb.h"

namespace {

// Sets x and y and a fixed yaw, so every pose in the message carries all three values.
void SetPose(pose::Pose* p, double x, double y) {
  p->set_x(x);
  p->set_y(y);
  p->set_yaw(0.785);
}

// Populates a PointOfInterest with ids, names, enums, times and its pose-bearing parts.
// wait_lift_point and take_lift_point each get a start and an end pose.
manage_task_map::PointOfInterest FullPoi() {
  manage_task_map::PointOfInterest m;
  m.mutable_id()->set_uuid(std::string(16, '\x11'));
  m.set_type(manage_task_map::liftDockingPoint);
  m.set_name("lift lobby, floor 3");
  SetPose(m.mutable_start_point(), 12.5, -3.25);
  SetPose(m.mutable_end_point(), 14.0, -3.25);
  // The rectangle gets 100 poses along a line, from (0, 0) through (0.1, -0.2) to (9.9, -19.8).
  // This makes it the largest part of the message.
  for (int i = 0; i < 100; ++i) SetPose(m.mutable_rectangle()->add_poses(), 0.1 * i, -0.2 * i);
  m.mutable_created_at()->set_seconds(1'700'000'000);
  m.mutable_deleted_at()->set_seconds(1'700'086'400);
  m.set_desc_type(manage_task_map::virtual_wall);
  m.set_bs_id("bs-0007");
  m.set_lift_id("lift-east-2");
  SetPose(m.mutable_wait_lift_point()->mutable_start_point(), 1, 2);
  SetPose(m.mutable_wait_lift_point()->mutable_end_point(), 3, 4);
  SetPose(m.mutable_take_lift_point()->mutable_start_point(), 5, 6);
  SetPose(m.mutable_take_lift_point()->mutable_end_point(), 7, 8);
  m.mutable_relation_id()->set_uuid(std::string(16, '\x22'));
  return m;
}

// Converts to a row and back each iteration. Only the final message is marked as used.
void BM_PointOfInterestToORMToPB(benchmark::State& state) {
  const manage_task_map::PointOfInterest poi = FullPoi();
  for (auto _ : state) {
    auto row = manage_task_map::ToORM(poi);
    auto back = manage_task_map::ToPB(row.value);
    benchmark::DoNotOptimize(back.value);
  }
}
BENCHMARK(BM_PointOfInterestToORMToPB);

// The anchor: what a wire round trip of the same message costs.
void BM_PointOfInterestSerializeParse(benchmark::State& state) {
  // Built once outside the loop, so only serializing and parsing are timed.
  const manage_task_map::PointOfInterest poi = FullPoi();
  for (auto _ : state) {
    std::string wire;
    poi.SerializeToString(&wire);
    manage_task_map::PointOfInterest back;
    back.ParseFromString(wire);
    benchmark::DoNotOptimize(back);
  }
}
BENCHMARK(BM_PointOfInterestSerializeParse);

}  // namespace
