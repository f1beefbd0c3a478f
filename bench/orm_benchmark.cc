// Record conversions against the protobuf wire round trip of the same message.
#include <string>

#include <benchmark/benchmark.h>

#include "cloud/operate_diagnostic.orm.pb.h"

namespace {

manage_task_map::DiagEventInfo FullEvent() {
  manage_task_map::DiagEventInfo m;
  m.mutable_id()->set_uuid(std::string(16, '\x11'));
  m.set_event_id(4021);
  m.set_level(manage_task_map::LEVEL_IMPORTANT);
  m.set_model(manage_task_map::MODEL_CHASSIS);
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

void BM_DiagEventInfoToORMToPB(benchmark::State& state) {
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
  const manage_task_map::DiagEventInfo event = FullEvent();
  for (auto _ : state) {
    std::string wire;
    event.SerializeToString(&wire);
    manage_task_map::DiagEventInfo back;
    back.ParseFromString(wire);
    benchmark::DoNotOptimize(back);
  }
}
BENCHMARK(BM_DiagEventInfoSerializeParse);

void BM_DiagEventInfoToORM(benchmark::State& state) {
  const manage_task_map::DiagEventInfo event = FullEvent();
  for (auto _ : state) {
    auto row = manage_task_map::ToORM(event);
    benchmark::DoNotOptimize(row.value);
  }
}
BENCHMARK(BM_DiagEventInfoToORM);

void BM_DiagEventInfoToPB(benchmark::State& state) {
  const manage_task_map::DiagEventInfoORM row = manage_task_map::ToORM(FullEvent()).value;
  for (auto _ : state) {
    auto back = manage_task_map::ToPB(row);
    benchmark::DoNotOptimize(back.value);
  }
}
BENCHMARK(BM_DiagEventInfoToPB);

}  // namespace
