// Record conversions against the protobuf wire round trip of the same message.
#include <string>

#include <benchmark/benchmark.h>

#include "cloud/operate_compartment.orm.pb.h"
#include "cloud/operate_diagnostic.orm.pb.h"
#include "cloud/operate_robot_location.orm.pb.h"

namespace {

// Fills one DiagEventInfo with ids, enums, times and text so that every DiagEventInfo case works
// on the same populated message. Each id is 16 copies of one byte, and each id uses a different
// byte, so the three ids differ.
manage_task_map::DiagEventInfo FullEvent() {
  manage_task_map::DiagEventInfo m;
  m.mutable_id()->set_uuid(std::string(16, '\x11'));
  m.set_event_id(4021);
  m.set_level(manage_task_map::LEVEL_IMPORTANT);
  m.set_model(manage_task_map::MODEL_CHASSIS);
  // Only occur_time gets nanos as well as seconds; the other times set seconds alone.
  m.mutable_occur_time()->set_seconds(1'700'000'000);
  m.mutable_occur_time()->set_nanos(250'000'000);
  m.set_event_desc("left drive motor over current");
  m.set_status(manage_task_map::EXIST_STATUS);
  m.set_failure_type(manage_task_map::CURRENT);
  m.mutable_device_id()->set_uuid(std::string(16, '\x22'));
  m.set_device_name("robot-0042");
  m.mutable_recover_time()->set_seconds(1'700'000'600);
  m.mutable_create_time()->set_seconds(1'700'000'001);
  m.set_event_influence("robot stopped");
  m.mutable_customerid()->set_uuid(std::string(16, '\x33'));
  return m;
}

// Times the full round trip: ToORM makes a row, then ToPB works from that row's value. Only the
// final message is passed to DoNotOptimize, so each iteration builds both results and drops them.
void BM_DiagEventInfoToORMToPB(benchmark::State& state) {
  // The message is built once before the loop, so its construction is not in the timed work.
  const manage_task_map::DiagEventInfo event = FullEvent();
  for (auto _ : state) {
    auto row = manage_task_map::ToORM(event);
    auto back = manage_task_map::ToPB(row.value);
    benchmark::DoNotOptimize(back.value);
  }
}
BENCHMARK(BM_DiagEventInfoToORMToPB);

// The anchor: what a wire round trip of the same message costs.
void BM_DiagEventInfoSerializeParse(benchmark::State& state) {
  // Built outside the loop, as in the conversion cases, so both sides time only the work done per
  // iteration.
  const manage_task_map::DiagEventInfo event = FullEvent();
  for (auto _ : state) {
    // A new string and a new message each iteration put their allocation inside the timed loop.
    std::string wire;
    event.SerializeToString(&wire);
    manage_task_map::DiagEventInfo back;
    back.ParseFromString(wire);
    benchmark::DoNotOptimize(back);
  }
}
BENCHMARK(BM_DiagEventInfoSerializeParse);

// Times only the message-to-row direction, for comparison with the round trip above.
void BM_DiagEventInfoToORM(benchmark::State& state) {
  const manage_task_map::DiagEventInfo event = FullEvent();
  for (auto _ : state) {
    auto row = manage_task_map::ToORM(event);
    benchmark::DoNotOptimize(row.value);
  }
}
BENCHMARK(BM_DiagEventInfoToORM);

void BM_DiagEventInfoToPB(benchmark::State& state) {
  // The row is converted once before the loop, so this case times ToPB alone. Together with
  // BM_DiagEventInfoToORM it splits the cost of BM_DiagEventInfoToORMToPB.
  const manage_task_map::DiagEventInfoORM row = manage_task_map::ToORM(FullEvent()).value;
  for (auto _ : state) {
    auto back = manage_task_map::ToPB(row);
    benchmark::DoNotOptimize(back.value);
  }
}
BENCHMARK(BM_DiagEventInfoToPB);

// Both conversions of a record, and the wire round trip of the same
// message as the anchor.
template <typename Pb>
void ConvertBothWays(benchmark::State& state, const Pb& pb) {
  // The same loop as BM_DiagEventInfoToORMToPB, generic over the message type. It needs ToORM and
  // ToPB overloads for Pb whose results have a value member.
  for (auto _ : state) {
    auto row = manage_task_map::ToORM(pb);
    auto back = manage_task_map::ToPB(row.value);
    benchmark::DoNotOptimize(back.value);
  }
}

// The generic form of BM_DiagEventInfoSerializeParse. Pb must be default-constructible and have
// SerializeToString and ParseFromString.
template <typename Pb>
void SerializeAndParse(benchmark::State& state, const Pb& pb) {
  for (auto _ : state) {
    std::string wire;
    pb.SerializeToString(&wire);
    Pb back;
    back.ParseFromString(wire);
    benchmark::DoNotOptimize(back);
  }
}

// Two serialized message columns, four UUIDs, two times, two floats.
manage_task_map::RobotLocation FullLocation() {
  // Each id is 16 copies of a distinct byte. dir sets only some coordinates of its two points, and
  // the rest keep their defaults.
  manage_task_map::RobotLocation m;
  m.mutable_id()->set_uuid(std::string(16, '\x11'));
  m.mutable_position()->set_x(12.5);
  m.mutable_position()->set_y(-3.25);
  m.mutable_position()->set_yaw(1.57);
  m.mutable_dir()->mutable_start_point()->set_x(1);
  m.mutable_dir()->mutable_start_point()->set_y(2);
  m.mutable_dir()->mutable_end_point()->set_x(3);
  m.mutable_dir()->mutable_end_point()->set_yaw(0.5);
  m.mutable_curzone()->set_uuid(std::string(16, '\x22'));
  m.mutable_createdat()->set_seconds(1'700'000'000);
  m.mutable_updatedat()->set_seconds(1'700'000'600);
  m.mutable_curtask()->set_uuid(std::string(16, '\x33'));
  m.mutable_cursubtask()->set_uuid(std::string(16, '\x44'));
  m.set_taskprogress(0.75f);
  m.set_locationscore(0.93f);
  return m;
}

// Thirteen columns of five kinds.
manage_task_map::CompartmentData FullCompartment() {
  // Text fields, two ids, three times, an enum and a bool, so each kind of column is converted.
  manage_task_map::CompartmentData m;
  m.mutable_id()->set_uuid(std::string(16, '\x11'));
  m.set_pipelinestatus(manage_task_map::MAP_PIPELINE_WAIT_MANUAL_CHECK);
  m.set_mapsourcefileaddr("s3://maps/site-a/floor-2/source.bag");
  m.set_mapsourcefilemd5("9e107d9d372bb6826bd81d3542a419d6");
  m.mutable_mapcollectionovertime()->set_seconds(1'700'000'000);
  m.mutable_track_id()->set_uuid(std::string(16, '\x22'));
  m.set_segmentresultaddr("s3://maps/site-a/floor-2/segments.json");
  m.mutable_createdat()->set_seconds(1'700'000'100);
  m.set_softdelete(true);
  m.set_compartmentpkgkey("site-a/floor-2/compartments.tar");
  m.set_compartmentpkgmd5("e4d909c290d0fb1ca068ffaddf22cbd0");
  m.mutable_pipelinestatusupdateat()->set_seconds(1'700'000'200);
  return m;
}

// The builder's result is a temporary bound to the const reference for the whole call. The message
// is therefore built once per benchmark run, not once per iteration.
void BM_RobotLocationToORMToPB(benchmark::State& state) { ConvertBothWays(state, FullLocation()); }
BENCHMARK(BM_RobotLocationToORMToPB);
void BM_RobotLocationSerializeParse(benchmark::State& state) { SerializeAndParse(state, FullLocation()); }
BENCHMARK(BM_RobotLocationSerializeParse);
// Same pairing for CompartmentData: the conversion round trip, then the wire round trip as its
// anchor.
void BM_CompartmentDataToORMToPB(benchmark::State& state) { ConvertBothWays(state, FullCompartment()); }
BENCHMARK(BM_CompartmentDataToORMToPB);
void BM_CompartmentDataSerializeParse(benchmark::State& state) { SerializeAndParse(state, FullCompartment()); }
BENCHMARK(BM_CompartmentDataSerializeParse);

}  // namespace
