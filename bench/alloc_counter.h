#ifndef BROVIN_BENCH_ALLOC_COUNTER_H_
#define BROVIN_BENCH_ALLOC_COUNTER_H_

// Heap allocations of a benchmark program, counted by a replacement of the
// global operator new (bench/alloc_counter.cc, linked into the program).
//
//   const long before = brovin::bench::AllocationCount();
//   for (auto _ : state) ...;
//   brovin::bench::ReportAllocations(state, before);  // counter "allocs"

#include <benchmark/benchmark.h>

namespace brovin::bench {

// Allocations made by the whole process so far.
long AllocationCount();

// Sets the counter "allocs" to the allocations per iteration since `before`.
inline void ReportAllocations(benchmark::State& state, long before) {
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(AllocationCount() - before), benchmark::Counter::kAvgIterations);
}

}  // namespace brovin::bench

#endif  // BROVIN_BENCH_ALLOC_COUNTER_H_
