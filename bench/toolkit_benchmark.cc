// UUID conversions and text forms, and the JSON forms of the error details,
// field errors and resource identifiers. Each case also reports
// "allocs": heap allocations per iteration.

#include <string>

#include <benchmark/benchmark.h>

#include "bench/alloc_report.h"
#include "robot-libs/gormtype/uuid.h"
#include "robot-libs/protobuf/uuid.h"
#include "rpc/errdetails/target_info_json.h"
#include "rpc/errfields/field_info_json.h"
#include "rpc/resource/identifier.h"

namespace brovin {
namespace {

using gormtype::UUID;

// The canonical 36-character text, parsed once during static initialization into kId. The
// dereference relies on Parse returning a value for this text.
constexpr char kText[] = "6ba7b810-9dad-11d1-80b4-00c04fd430c8";
const UUID kId = *UUID::Parse(kText);

// Runs `body` and reports the allocations per iteration.
template <typename Body>
void Measure(benchmark::State& state, Body body) {
  // The allocation count is read just before the loop and handed to ReportAllocations with the
  // state after the loop.
  const long before = bench::AllocationCount();
  for (auto _ : state) body();
  bench::ReportAllocations(state, before);
}

void BM_ToUUID(benchmark::State& state) {
  ::utils::UUID pb = protobuf::FromUUID(kId);
  // pb is made from kId once before measuring, so only the conversion back to UUID is timed.
  // ToUUID takes it by pointer.
  Measure(state, [&] { benchmark::DoNotOptimize(protobuf::ToUUID(&pb)); });
}
BENCHMARK(BM_ToUUID);

void BM_FromUUID(benchmark::State& state) {
  Measure(state, [&] { benchmark::DoNotOptimize(protobuf::FromUUID(kId)); });
}
BENCHMARK(BM_FromUUID);

void BM_UUIDParse(benchmark::State& state) {
  // A local copy of the text is marked as used each iteration, so the compiler cannot treat the
  // parser's input as a constant.
  std::string text = kText;
  Measure(state, [&] {
    benchmark::DoNotOptimize(text.data());
    benchmark::DoNotOptimize(UUID::Parse(text));
  });
}
BENCHMARK(BM_UUIDParse);

void BM_UUIDToString(benchmark::State& state) {
  Measure(state, [&] { benchmark::DoNotOptimize(kId.ToString()); });
}
BENCHMARK(BM_UUIDToString);

void BM_UUIDToJSON(benchmark::State& state) {
  Measure(state, [&] { benchmark::DoNotOptimize(kId.ToJSON()); });
}
BENCHMARK(BM_UUIDToJSON);

void BM_UUIDFromJSON(benchmark::State& state) {
  // The JSON comes from ToJSON, so this times parsing the form the type itself writes.
  const std::string json = kId.ToJSON();
  Measure(state, [&] { benchmark::DoNotOptimize(UUID::FromJSON(json)); });
}
BENCHMARK(BM_UUIDFromJSON);

void BM_UUIDToExpr(benchmark::State& state) {
  Measure(state, [&] { benchmark::DoNotOptimize(kId.ToExpr()); });
}
BENCHMARK(BM_UUIDToExpr);

::tolva::rpc::TargetInfo SampleTargetInfo() {
  ::tolva::rpc::TargetInfo info;
  // One sample detail with a code, a message and a target, shared by the marshal and unmarshal
  // cases.
  info.set_code(5);
  info.set_message("robot <r-17> is gone");
  info.set_target("robots/r-17");
  return info;
}

void BM_TargetInfoMarshalJSON(benchmark::State& state) {
  const ::tolva::rpc::TargetInfo info = SampleTargetInfo();
  Measure(state, [&] { benchmark::DoNotOptimize(errdetails::MarshalJSON(&info)); });
}
BENCHMARK(BM_TargetInfoMarshalJSON);

void BM_TargetInfoUnmarshalJSON(benchmark::State& state) {
  const ::tolva::rpc::TargetInfo sample = SampleTargetInfo();
  // The text to parse is produced by MarshalJSON from the same sample, so parsing sees the form
  // marshalling writes.
  const std::string json = errdetails::MarshalJSON(&sample);
  ::tolva::rpc::TargetInfo info;
  // info is declared outside the loop and filled again by each call. The FieldInfo case below
  // instead starts from an empty message every iteration.
  Measure(state, [&] { benchmark::DoNotOptimize(errdetails::UnmarshalJSON(info, json)); });
}
BENCHMARK(BM_TargetInfoUnmarshalJSON);

::tolva::rpc::FieldInfo SampleFieldInfo() {
  ::tolva::rpc::FieldInfo info;
  // Four AddField calls over three field names: two messages for "name" and one each for "age" and
  // "email".
  errfields::AddField(info, "name", "must not be empty");
  errfields::AddField(info, "name", "at most 64 characters");
  errfields::AddField(info, "age", "must be > 0");
  errfields::AddField(info, "email", "not an address");
  return info;
}

void BM_FieldInfoMarshalJSON(benchmark::State& state) {
  const ::tolva::rpc::FieldInfo info = SampleFieldInfo();
  Measure(state, [&] { benchmark::DoNotOptimize(errfields::MarshalJSON(info)); });
}
BENCHMARK(BM_FieldInfoMarshalJSON);

void BM_FieldInfoUnmarshalJSON(benchmark::State& state) {
  const std::string json = errfields::MarshalJSON(SampleFieldInfo());
  // A new FieldInfo each iteration, so its construction is part of the timed body.
  Measure(state, [&] {
    ::tolva::rpc::FieldInfo info;
    benchmark::DoNotOptimize(errfields::UnmarshalJSON(info, json));
  });
}
BENCHMARK(BM_FieldInfoUnmarshalJSON);

::tolva::rpc::Identifier SampleIdentifier() {
  ::tolva::rpc::Identifier id;
  id.set_application_name("fleet");
  id.set_resource_type("robot");
  id.set_resource_id("r-17");
  return id;
}

void BM_IdentifierMarshalJSON(benchmark::State& state) {
  const ::tolva::rpc::Identifier id = SampleIdentifier();
  Measure(state, [&] { benchmark::DoNotOptimize(resource::MarshalJSON(id)); });
}
BENCHMARK(BM_IdentifierMarshalJSON);

void BM_IdentifierUnmarshalJSON(benchmark::State& state) {
  const std::string json = resource::MarshalJSON(SampleIdentifier());
  ::tolva::rpc::Identifier id;
  // The same Identifier is filled by every call in the loop.
  Measure(state, [&] { resource::UnmarshalJSON(id, json); });
}
BENCHMARK(BM_IdentifierUnmarshalJSON);

}  // namespace
}  // namespace brovin
