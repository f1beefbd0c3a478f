#ifndef BROVIN_BENCH_ALLOC_COUNTER_H_
#define BROVIN_BENCH_ALLOC_COUNTER_H_

// Heap allocations of a program, counted by a replacement of the global
// operator new (bench/alloc_counter.cc, linked into the program). Benchmarks
// report them with bench/alloc_report.h; tests read the count directly.

namespace brovin::bench {

// Allocations made by the whole process so far.
long AllocationCount();

// Makes the next allocation of the calling thread throw std::bad_alloc, as
// when memory runs out there; for tests of what a failure leaves behind.
void FailNextAllocationOnThisThread();

}  // namespace brovin::bench

#endif  // BROVIN_BENCH_ALLOC_COUNTER_H_
