#ifndef BROVIN_TESTS_SUPPORT_HELD_STATIC_H_
#define BROVIN_TESTS_SUPPORT_HELD_STATIC_H_

// Holds a function-local static midway through its initialization, so that
// a test can fork exactly while another thread builds it. Works by wrapping
// the C++ runtime's __cxa_guard_acquire (held_static.cc, linked into the
// test program), which every guarded static of the process goes through.

#include <chrono>

namespace brovin::test {

// The next guarded static that code of a shared library whose file name
// contains `library` starts to initialize on the calling thread waits, its
// guard taken, until ReleaseHeldStatic(). `library` must outlive the hold.
void HoldNextStaticOnThisThread(const char* library);

// Whether a static is held now, after waiting up to `limit` for one.
bool WaitForHeldStatic(std::chrono::milliseconds limit);

// Lets a held static go on, and any to be held later on.
void ReleaseHeldStatic();

}  // namespace brovin::test

#endif  // BROVIN_TESTS_SUPPORT_HELD_STATIC_H_
