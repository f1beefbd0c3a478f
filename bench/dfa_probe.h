#ifndef BROVIN_BENCH_DFA_PROBE_H_
#define BROVIN_BENCH_DFA_PROBE_H_

// Whether RE2's DFA answers a search, seen from outside RE2, which exports
// no hook for it: once a first search has built its states, a DFA search
// allocates nothing, where the simulation and RE2's bit-state search
// allocate their work space on every search. Needs bench/alloc_counter.cc
// linked into the program. Anchored patterns skip the DFA on texts of up to
// 16 bytes: keep those out.

#include <string>

#include <re2/re2.h>

#include "bench/alloc_counter.h"

namespace brovin::bench {

inline bool DFAAnswers(const RE2& re, const std::string& text) {
  (void)re.Match(text, 0, text.size(), RE2::UNANCHORED, nullptr, 0);
  const long before = AllocationCount();
  (void)re.Match(text, 0, text.size(), RE2::UNANCHORED, nullptr, 0);
  return AllocationCount() == before;
}

}  // namespace brovin::bench

#endif  // BROVIN_BENCH_DFA_PROBE_H_
