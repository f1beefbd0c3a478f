/*
 * Replaces the global operator new and delete. Each new adds one to a process-wide relaxed atomic
 * count, which AllocationCount reads. A thread-local flag set by FailNextAllocationOnThisThread
 * makes that thread's next new throw std::bad_alloc once.
 */
#include "bench/alloc_counter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> allocations{0};
thread_local bool fail_next = false;

}  // namespace

// The replacements pair malloc with free, which GCC cannot see through.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // A forced failure is still counted, and clearing the flag first means only one allocation
  // fails.
  if (fail_next) {
    fail_next = false;
    throw std::bad_alloc();
  }
  // A zero-byte request asks malloc for one byte instead.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace brovin::bench {

long AllocationCount() { return allocations.load(std::memory_order_relaxed); }

void FailNextAllocationOnThisThread() { fail_next = true; }

}  // namespace brovin::bench
