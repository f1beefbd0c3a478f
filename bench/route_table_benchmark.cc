// Building the HTTP route table: the table step's work (every route compiled
// into scratch slots) and one pattern compile. Each case reports "allocs",
// the heap allocations per step.

#include <array>
#include <string_view>

#include <benchmark/benchmark.h>

#include "bench/alloc_report.h"
#include "cloud/http_routes.h"
#include "httproute/pattern.h"
#include "schemas/cloud/route_table.h"

namespace brovin::cloud {
namespace {

void BM_RouteTableBuild(benchmark::State& state) {
  static std::array<RouteEntry, kHttpRouteCount> slots;
  const long before = bench::AllocationCount();
  for (auto _ : state) {
    util::Status compiled = CompileRoutes(kHttpRoutes, slots);
    benchmark::DoNotOptimize(compiled);
    benchmark::DoNotOptimize(slots.data());
    benchmark::ClobberMemory();
  }
  bench::ReportAllocations(state, before);
  state.counters["routes"] = static_cast<double>(kHttpRouteCount);
  // Time per route.
  state.SetItemsProcessed(state.iterations() * static_cast<long>(kHttpRouteCount));
}
BENCHMARK(BM_RouteTableBuild);

void BM_PatternCompile(benchmark::State& state) {
  static constexpr int kOps[] = {2, 0, 2, 1, 2, 2, 2, 3, 2, 4};
  static constexpr std::string_view kPool[] = {"api", "v1", "server", "robot", "waste_list"};
  const long before = bench::AllocationCount();
  for (auto _ : state) {
    httproute::Pattern pattern =
        httproute::RequirePattern(httproute::Compile(1, kOps, kPool, "", {.colon_verb = true}));
    benchmark::DoNotOptimize(pattern);
  }
  bench::ReportAllocations(state, before);
}
BENCHMARK(BM_PatternCompile);

}  // namespace
}  // namespace brovin::cloud
