#ifndef BROVIN_BENCH_ALLOC_REPORT_H_
#define BROVIN_BENCH_ALLOC_REPORT_H_

// The allocation count of a benchmark as its counter "allocs":
//
//   const long before = brovin::bench::AllocationCount();
//   for (auto _ : state) ...;
//   brovin::bench::ReportAllocations(state, before);

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"

namespace brovin::bench {

// Sets the counter "allocs" to the allocations per iteration since `before`.
inline void ReportAllocations(benchmark::State& state, long before) {
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(AllocationCount() - before), benchmark::Counter::kAvgIterations);
}

}  // namespace brovin::bench

#endif  // BROVIN_BENCH_ALLOC_REPORT_H_
