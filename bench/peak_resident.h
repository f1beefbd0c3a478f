#ifndef BROVIN_BENCH_PEAK_RESIDENT_H_
#define BROVIN_BENCH_PEAK_RESIDENT_H_

// The peak of a process's resident memory over a stretch of work, for tests
// and benchmarks that bound what the work takes at its worst (Linux only).

#include <malloc.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace brovin::bench {

// A memory figure of /proc/self/status ("VmRSS:"), in bytes.
inline std::size_t StatusBytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stoul(line.substr(key.size())) << 10;
  }
  return 0;
}

// The growth of resident memory's peak since construction, from the
// kernel's high-water mark, which construction resets after giving freed
// memory back.
class PeakResident {
 public:
  PeakResident() {
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    base_ = HighWater();
  }
  std::size_t grown() const {
    const std::size_t now = HighWater();
    return now > base_ ? now - base_ : 0;
  }

 private:
  static std::size_t HighWater() { return StatusBytes("VmHWM:"); }
  std::size_t base_;
};

// The process's resident memory now.
inline std::size_t ResidentNow() { return StatusBytes("VmRSS:"); }

}  // namespace brovin::bench

#endif  // BROVIN_BENCH_PEAK_RESIDENT_H_
