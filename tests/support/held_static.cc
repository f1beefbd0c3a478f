#include "tests/support/held_static.h"

#include <dlfcn.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace brovin::test {
namespace {

// At namespace scope: the wrapper below must reach them without a guard of
// its own.
thread_local const char* hold_library = nullptr;
std::mutex mu;
std::condition_variable changed;
bool held = false;
bool released = false;

void HoldHere() {
  std::unique_lock<std::mutex> lock(mu);
  held = true;
  changed.notify_all();
  changed.wait(lock, [] { return released; });
}

}  // namespace

void HoldNextStaticOnThisThread(const char* library) { hold_library = library; }

bool WaitForHeldStatic(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mu);
  return changed.wait_for(lock, limit, [] { return held; });
}

void ReleaseHeldStatic() {
  std::lock_guard<std::mutex> lock(mu);
  released = true;
  changed.notify_all();
}

}  // namespace brovin::test

// The runtime's own, then a hold if this is the static asked for. Returns 1
// when the caller is to initialize the static, as the runtime's does.
extern "C" int __cxa_guard_acquire(std::uint64_t* guard) {
  using Acquire = int (*)(std::uint64_t*);
  static std::atomic<Acquire> next{nullptr};  // a plain atomic: no guard
  Acquire acquire = next.load(std::memory_order_acquire);
  if (acquire == nullptr) {
    acquire = reinterpret_cast<Acquire>(dlsym(RTLD_NEXT, "__cxa_guard_acquire"));
    next.store(acquire, std::memory_order_release);
  }
  const int initialize = acquire(guard);
  const char* library = brovin::test::hold_library;
  if (initialize != 0 && library != nullptr) {
    Dl_info caller{};
    if (dladdr(__builtin_return_address(0), &caller) != 0 && caller.dli_fname != nullptr &&
        std::strstr(caller.dli_fname, library) != nullptr) {
      brovin::test::hold_library = nullptr;
      brovin::test::HoldHere();
    }
  }
  return initialize;
}
