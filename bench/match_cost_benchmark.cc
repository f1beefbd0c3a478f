// What one MATCH condition costs per byte of the tested text, for the
// heaviest pattern shapes a request can send and for ordinary ones: the
// filter is evaluated again and again against one message whose field holds
// the text (64 KiB unless the case says otherwise), and, as a list request
// meets stored values, the pattern is run over many distinct values
// (BM_DistinctValuesCost), and ordinary patterns over many distinct resource
// names, next to RE2's default options (BM_ResourceNameCost). "per_byte" is
// the number to read, "figure" the pattern's figure (pattern_weight.h); a
// refused pattern costs its refusal. BM_OneLargeCompile
// measures what one compile takes, BM_CompilesInFlight what many threads
// compiling at once take in memory, BM_NewModestPatternWait how long a new
// modest pattern waits for the compile lanes.

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/alloc_report.h"
#include "bench/dfa_probe.h"
#include "bench/match_texts.h"
#include "bench/peak_resident.h"
#include "filtertest/subject.pb.h"
#include "query/filter_eval.h"
#include "query/internal/pattern_weight.h"
#include "query/internal/regex_cache.h"

namespace brovin::query {
namespace {

namespace api = varnhelm::api;

using Text = bench::MatchText;

double ProcessCpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

void BM_MatchCost(benchmark::State& state, std::string pattern, Text kind, std::size_t bytes = 64 << 10) {
  filtertest::Subject subject;
  subject.set_name(bench::MakeMatchText(kind, bytes));
  api::StringCondition condition;
  condition.add_field_path("name");
  condition.set_type(api::StringCondition::MATCH);
  condition.set_value(pattern);
  (void)Filter(condition, subject);  // compiles it, unless every evaluation does
  const long before = bench::AllocationCount();
  for (auto _ : state) {
    util::Result<bool> pass = Filter(condition, subject);
    benchmark::DoNotOptimize(pass);
  }
  bench::ReportAllocations(state, before);
  state.counters["figure"] = static_cast<double>(filter_internal::WeighPattern(pattern).cost());
  // Seconds per byte, which the report shows as a time ("1.2us").
  state.counters["per_byte"] = benchmark::Counter(static_cast<double>(subject.name().size()),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

// Shapes that a DFA cannot hold, at and over the limits.
BENCHMARK_CAPTURE(BM_MatchCost, AB999, std::string("[ab]{999}c"), Text::kAB)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MatchCost, AB500, std::string("[ab]{500}c"), Text::kAB)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MatchCost, AB159, std::string("[ab]{159}c"), Text::kAB)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MatchCost, Dot999, std::string(".{999}z"), Text::kAB)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MatchCost, Dot39, std::string(".{39}z"), Text::kCJK)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MatchCost, Window900, std::string("(?:[ab]*a[ab]{20}|[ab]{0,900})z"), Text::kAB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MatchCost, Window60, std::string("(?:[ab]*a[ab]{20}|[ab]{0,60})z"), Text::kAB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MatchCost, OptionalNonWord16, std::string("(?:(?:\\W)?\\w){16}z"), Text::kAB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MatchCost, Letters12, std::string("\\pL{12}z"), Text::kCJK)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MatchCost, NotUpper64, Repeat("\\P{Lu}", 64), Text::kCJK)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MatchCost, CJKAlternation4K, Repeat("\xe4\xb8\x80\xe4\xb8\x81|", 584) + "z", Text::kCJK)
    ->Unit(benchmark::kMillisecond);
// Capturing groups: RE2 compiles two instructions for each, which the
// simulation visits at every byte.
std::string CaptureChain(const std::string& groups) { return "a(?:" + groups + "[ab]){20}c"; }
BENCHMARK_CAPTURE(BM_MatchCost, EmptyGroups49x20, CaptureChain(Repeat("(){49}", 20)), Text::kAB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MatchCost, EmptyGroups1000, CaptureChain(Repeat("()", 1000)), Text::kAB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MatchCost, NamedGroups49x20,
                  CaptureChain([] {
                    std::string groups;
                    for (int i = 0; i < 20; ++i) groups += "(?P<g" + std::to_string(i) + ">){49}";
                    return groups;
                  }()),
                  Text::kAB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MatchCost, EmptyGroups49, CaptureChain("(){49}"), Text::kAB)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MatchCost, NestedGroups149, std::string("a((([ab]))){149}c"), Text::kAB)
    ->Unit(benchmark::kMillisecond);
// Classes of many ranges: RE2 compiles an instruction per byte range, after
// negation, case folding and UTF-8 encoding, and visits each at every byte
// for every live copy. "}" and "{" keep every copy alive.
using bench::EveryOtherByteClass;
struct ManyRangeShape {
  const char* name;
  std::string pattern;
  Text text;
};
const ManyRangeShape kManyRangeShapes[] = {
    {"NegatedOdd37", "^.*}" + EveryOtherByteClass(true, 0) + "{37}", Text::kBraces},
    {"OddWithE37", "^.*}" + EveryOtherByteClass(false, 1, "\xc3\xa9") + "{37}", Text::kBraces},
    {"FoldedNegatedOdd37", "(?i)^.*}" + EveryOtherByteClass(true, 0) + "{37}", Text::kBraces},
    {"UnanchoredNegatedOdd37", "}" + EveryOtherByteClass(true, 0) + "{37}z", Text::kBraces},
    // "a" among the last ranges.
    {"NegatedOddButA37",
     "^.*" + EveryOtherByteClass(true, 0, "b-\\x7f", 0x61) + EveryOtherByteClass(true, 0, "c-\\x7f", 0x61) +
         "{36}",
     Text::kAB},
    {"NegatedOdd10", "^.*}" + EveryOtherByteClass(true, 0) + "{10}", Text::kBraces},  // within the limit
    {"Braces37", "^.*}[\\x7b\\x7d]{37}", Text::kBraces},                                 // control
};
void BM_ManyRangeCost(benchmark::State& state) {
  const ManyRangeShape& shape = kManyRangeShapes[state.range(0)];
  state.SetLabel(shape.name);
  BM_MatchCost(state, shape.pattern, shape.text, static_cast<std::size_t>(state.range(1)));
}
BENCHMARK(BM_ManyRangeCost)
    ->ArgsProduct({benchmark::CreateDenseRange(0, std::size(kManyRangeShapes) - 1, 1), {512, 128 << 10}})
    ->Unit(benchmark::kMicrosecond);
// The same shapes and others near the limit on 2,000 distinct 512-byte
// values, as a list request meets stored values: RE2's DFA meets a new state
// at nearly every byte, which costs several times what the simulation pays.
// A pass over all values per iteration.
const ManyRangeShape kDistinctShapes[] = {
    {"EvenNegated11z", "}" + EveryOtherByteClass(true, 0) + "{11}z", Text::kMostlyBraces},
    {"FoldedEvenNegated11z", "(?i)}" + EveryOtherByteClass(true, 0) + "{11}z", Text::kMostlyBraces},
    {"EvenNegated10z", "}" + EveryOtherByteClass(true, 0) + "{10}z", Text::kMostlyBraces},
    {"TwelveNegated30z", "}" + EveryOtherByteClass(true, 0, "", 0x18) + "{30}z", Text::kMostlyBraces},
    {"TwelveNegated10z", "}" + EveryOtherByteClass(true, 0, "", 0x18) + "{10}z", Text::kMostlyBraces},
    {"AB150z", "a[ab]{150}z", Text::kAB},
    {"AB60z", "a[ab]{60}z", Text::kAB},
    {"AB46z", "a[ab]{46}z", Text::kAB},  // figure 48, the most that keeps its DFA
    {"AB20z", "a[ab]{20}z", Text::kAB},
    {"Dot39z", ".{39}z", Text::kAB},
    {"Letters12z", "\\pL{12}z", Text::kCJK},
    {"Uuid", "[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}", Text::kAscii},
    {"Pump", "pump-[0-9]+x", Text::kAscii},
};
void BM_DistinctValuesCost(benchmark::State& state) {
  const ManyRangeShape& shape = kDistinctShapes[state.range(0)];
  state.SetLabel(shape.name);
  const std::vector<std::string> values = bench::MakeMatchValues(shape.text, static_cast<std::size_t>(state.range(1)),
                                                                 static_cast<int>(state.range(2)));
  const filter_internal::PatternRef pattern = filter_internal::ThreadCachedPattern(shape.pattern);
  std::size_t bytes = 0;
  for (const std::string& value : values) bytes += value.size();
  for (auto _ : state) {
    for (const std::string& value : values) {
      benchmark::DoNotOptimize(pattern->ok() &&
                               pattern->re().Match(value, 0, value.size(), RE2::UNANCHORED, nullptr, 0));
    }
  }
  state.counters["per_byte"] = benchmark::Counter(
      static_cast<double>(bytes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["budget_KiB"] = pattern->ok() ? static_cast<double>(pattern->budget()) / 1024 : 0;
  state.counters["figure"] = static_cast<double>(filter_internal::WeighPattern(shape.pattern).cost());
}
BENCHMARK(BM_DistinctValuesCost)
    ->ArgsProduct({benchmark::CreateDenseRange(0, std::size(kDistinctShapes) - 1, 1), {512}, {2000}})
    ->ArgsProduct({{0, 5, 8, 11}, {64}, {16000}})
    ->ArgsProduct({{0, 5, 8, 11}, {128 << 10}, {8}})
    ->Unit(benchmark::kMillisecond);

// Ordinary patterns on 20,000 distinct resource names (about 1 MB), compiled
// as filters compile them (engine 0) and with RE2's default options (engine
// 1), on names of ASCII words (labels 0) or of CJK ideographs (labels 1):
// what the budgets cost a pattern whose figure is over kMaxDFAFigure, or
// whose program leaves its DFA no room, and what its anchored form costs
// (names start with "projects/": an anchored search stops within the first
// bytes). No name matches the unanchored ones, so their searches read every
// byte. "figure" is the scan's, "dfa" 1 where RE2's DFA serves the searches,
// "instructions" the size of RE2's program.
struct OrdinaryShape {
  const char* name;
  const char* pattern;
};
const OrdinaryShape kOrdinaryShapes[] = {
    {"ErrorWordsFolded", "(?i)error|warning|fatal|critical|timeout"},                 // 64
    {"ErrorWordsFoldedAnchored", "(?i)^(?:error|warning|fatal|critical|timeout)"},    // 11
    {"ErrorWords", "error|warning|fatal|critical|timeout"},                           // 32
    {"LetterPair", "\\pL+\\s\\pL+"},                                                  // 49
    {"LetterPairAnchored", "^\\pL+\\s\\pL+"},                                         // 49
    {"ExampleHost", "[a-z0-9-]{1,63}\\.example\\.com"},                               // 137
    {"ExampleHostAnchored", "^[a-z0-9-]{1,63}\\.example\\.com$"},                     // 15
    // Two or more Unicode classes: no room for the DFA's states under 1 MiB.
    {"Letters3Tilde", "\\pL{3}~"},                                                    // 37
    {"NonLetters3Tilde", "\\PL{3}~"},                                                 // 37
    {"LettersThenX", "\\pL+x"},                                                       // 25
    {"Uuid", "[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"},        // 36
    {"LetterSpaceLetter", "\\pL\\s\\pL"},                                             // 25
    // 43,000 instructions: no DFA even under RE2's default budget.
    {"ValidName", "^[\\pL\\pN_-]{3,32}$"},                                           // 49
};
void BM_ResourceNameCost(benchmark::State& state) {
  const OrdinaryShape& shape = kOrdinaryShapes[state.range(0)];
  const bool defaults = state.range(1) != 0;
  const bool cjk = state.range(2) != 0;
  state.SetLabel(std::string(shape.name) + (defaults ? " re2-defaults" : " filter") + (cjk ? " cjk" : ""));
  static const std::vector<std::string> kNames[2] = {bench::MakeResourceNames(20000, false),
                                                     bench::MakeResourceNames(20000, true)};
  const std::vector<std::string>& values = kNames[cjk ? 1 : 0];
  const std::shared_ptr<const filter_internal::Pattern> compiled = filter_internal::CompilePattern(shape.pattern);
  RE2::Options options;
  options.set_log_errors(false);
  const RE2 with_defaults(shape.pattern, options);
  const RE2& re = defaults ? with_defaults : compiled->re();
  if (!re.ok()) {
    state.SkipWithError("pattern refused");
    return;
  }
  std::size_t bytes = 0;
  for (const std::string& value : values) bytes += value.size();
  for (auto _ : state) {
    for (const std::string& value : values) {
      benchmark::DoNotOptimize(re.Match(value, 0, value.size(), RE2::UNANCHORED, nullptr, 0));
    }
  }
  state.counters["per_byte"] = benchmark::Counter(
      static_cast<double>(bytes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["figure"] = static_cast<double>(filter_internal::WeighPattern(shape.pattern).cost());
  state.counters["dfa"] = bench::DFAAnswers(re, values.front()) ? 1 : 0;
  state.counters["instructions"] = re.ProgramSize();
  state.counters["budget_KiB"] = static_cast<double>(defaults ? options.max_mem() : compiled->budget()) / 1024;
}
BENCHMARK(BM_ResourceNameCost)
    ->ArgsProduct({benchmark::CreateDenseRange(0, std::size(kOrdinaryShapes) - 1, 1), {0, 1}, {0}})
    ->ArgsProduct({{3, 4, 7}, {0, 1}, {1}})
    ->Unit(benchmark::kMillisecond);

// Ordinary anchored patterns: RE2 reads at most their longest match, on long
// texts and on short ones that keep their positions alive.
const char* const kAnchoredPatterns[] = {
    "^[A-Za-z0-9_-]{1,64}$",
    "^\\w{1,64}$",
    "^[a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?$",
    "^.{0,255}$",
};
void BM_AnchoredCost(benchmark::State& state) {
  const std::string pattern = kAnchoredPatterns[state.range(0)];
  state.SetLabel(pattern);
  BM_MatchCost(state, pattern, Text::kA, static_cast<std::size_t>(state.range(1)));
}
BENCHMARK(BM_AnchoredCost)->ArgsProduct({{0, 1, 2, 3}, {48, 256, 256 << 10}});
BENCHMARK_CAPTURE(BM_MatchCost, AnyShortCJK, std::string("^.{0,255}$"), Text::kCJK, 600);
// Ordinary patterns.
BENCHMARK_CAPTURE(BM_MatchCost, Pump, std::string("pump-[0-9]+x"), Text::kAscii)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MatchCost, Uuid,
                  std::string("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"), Text::kAscii)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MatchCost, RobotName, std::string("(?i)^robot-[a-z0-9_-]{1,32}$"), Text::kAscii)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MatchCost, LettersThenX, std::string("\\pL+x"), Text::kCJK)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MatchCost, BlueOrRed, std::string("blue|red"), Text::kAscii)->Unit(benchmark::kMillisecond);

// 64 threads compile a heavy pattern each at once, as requests that each
// bring a new one do, with the default allocator (run each case in a process
// of its own: glibc's arenas keep what earlier cases freed):
//  0: 64 distinct patterns through a cache that keeps nothing;
//  1: all the same one;
//  2: 64 distinct patterns through the filter API while running evaluations
//     hold the whole shared cache, so that each is used and freed;
//  3: 64 distinct patterns through a cache that keeps nothing, each held
//     until all have compiled, as running evaluations hold their patterns.
// "cpu_s" is the process's CPU time per round, "peak_MiB" the most resident
// memory grew during a round, "after_MiB" what it still held after the
// threads ended and the patterns were freed, "trimmed_MiB" after
// malloc_trim(0) then.
void BM_CompilesInFlight(benchmark::State& state) {
  constexpr int kThreads = 64;
  const int mode = static_cast<int>(state.range(0));
  // Held for the whole benchmark: evaluations running elsewhere.
  std::vector<std::shared_ptr<const filter_internal::Pattern>> held;
  if (mode == 2) {
    for (int i = 0;; ++i) {
      std::shared_ptr<const filter_internal::Pattern> p =
          filter_internal::RegexCache::Shared().Get("^held-" + std::to_string(i) + "[0-9]+$");
      if (!p->charged()) break;
      held.push_back(std::move(p));
    }
  }
  static int round = 0;
  double cpu_seconds = 0;
  std::size_t peak = 0;
  std::size_t after = 0;
  std::size_t trimmed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> texts;
    for (int t = 0; t < kThreads; ++t) {
      texts.push_back("^\\pL{300}" + std::to_string(round) + "-" + std::to_string(mode == 1 ? 0 : t));
    }
    ++round;
    std::atomic<int> ready{0};
    const bench::PeakResident resident;
    const std::size_t before = bench::ResidentNow();
    const double cpu_before = ProcessCpuSeconds();
    state.ResumeTiming();
    {
      filter_internal::RegexCache cache(0);
      std::vector<std::shared_ptr<const filter_internal::Pattern>> kept(kThreads);
      std::vector<std::thread> threads;
      for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
          ready.fetch_add(1);
          while (ready.load() < kThreads) std::this_thread::yield();
          if (mode == 2) {
            filtertest::Subject subject;
            subject.set_name("dock-7");
            api::StringCondition condition;
            condition.add_field_path("name");
            condition.set_type(api::StringCondition::MATCH);
            condition.set_value(texts[t]);
            benchmark::DoNotOptimize(Filter(condition, subject));
          } else if (mode == 3) {
            kept[t] = cache.Get(texts[t]);
            ready.fetch_add(1);
            while (ready.load() < 2 * kThreads) std::this_thread::yield();
          } else {
            benchmark::DoNotOptimize(cache.Get(texts[t])->ok());
          }
        });
      }
      for (std::thread& t : threads) t.join();
    }
    cpu_seconds += ProcessCpuSeconds() - cpu_before;
    peak = std::max(peak, resident.grown());
    const std::size_t now = bench::ResidentNow();
    after = std::max(after, now > before ? now - before : 0);
    ::malloc_trim(0);
    const std::size_t now_trimmed = bench::ResidentNow();
    trimmed = std::max(trimmed, now_trimmed > before ? now_trimmed - before : 0);
  }
  state.counters["cpu_s"] = benchmark::Counter(cpu_seconds, benchmark::Counter::kAvgIterations);
  state.counters["peak_MiB"] = static_cast<double>(peak) / (1 << 20);
  state.counters["after_MiB"] = static_cast<double>(after) / (1 << 20);
  state.counters["trimmed_MiB"] = static_cast<double>(trimmed) / (1 << 20);
}
BENCHMARK(BM_CompilesInFlight)->DenseRange(0, 3)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The wait for one new modest pattern, ^[\pL\pN_-]{3,32}$ (its attempts up
// to 1 MiB run on the modest lane), each round in a fresh cache:
//  0: alone;
//  1: asked for as 32 other threads ask for distinct heavy patterns,
//     ^\pL{130}<n> (4 MiB: attempts on both lanes);
//  2: while those 32 wait for the heavy lane (held for the round), their
//     attempts on the modest lane done;
//  3: while 64 other threads flood the modest lane, each asking for
//     distinct ^\pL{100}<n> (2 MiB) one after another.
// The time is the wait; "min_ms" and "max_ms" the shortest and longest.
void BM_NewModestPatternWait(benchmark::State& state) {
  constexpr int kHeavy = 32;
  constexpr int kFlood = 64;
  const int mode = static_cast<int>(state.range(0));
  static int round = 0;
  double shortest = 1e9;
  double longest = 0;
  for (auto _ : state) {
    filter_internal::RegexCache cache(filter_internal::kSharedCacheBytes);
    const std::string tag = std::to_string(round++) + "-";
    std::atomic<int> started{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> others;
    std::unique_ptr<filter_internal::HeavyCompileSlots> hold;
    if (mode == 2) hold = std::make_unique<filter_internal::HeavyCompileSlots>(filter_internal::kHeavyCompileSlots);
    if (mode == 1 || mode == 2) {
      for (int t = 0; t < kHeavy; ++t) {
        others.emplace_back([&, t] {
          started.fetch_add(1);
          benchmark::DoNotOptimize(cache.Get("^\\pL{130}" + tag + std::to_string(t))->ok());
        });
      }
      while (started.load() < kHeavy) std::this_thread::yield();
      if (mode == 2) {
        while (filter_internal::HeavyCompileSlots::waiting() < kHeavy) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      }
    } else if (mode == 3) {
      for (int t = 0; t < kFlood; ++t) {
        others.emplace_back([&, t] {
          for (int i = 0; !stop.load(); ++i) {
            benchmark::DoNotOptimize(
                cache.Get("^\\pL{100}" + tag + std::to_string(t) + "-" + std::to_string(i))->ok());
          }
        });
      }
      // The flood in full: every flooding thread has had a pattern answered.
      while (cache.compiles() < std::size_t{kFlood}) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto begin = std::chrono::steady_clock::now();
    const bool ok = cache.Get("^[\\pL\\pN_-]{3,32}$")->ok();
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    state.SetIterationTime(waited);
    shortest = std::min(shortest, waited);
    longest = std::max(longest, waited);
    if (!ok) state.SkipWithError("pattern refused");
    stop.store(true);
    hold.reset();
    for (std::thread& t : others) t.join();
  }
  state.counters["min_ms"] = shortest * 1e3;
  state.counters["max_ms"] = longest * 1e3;
}
BENCHMARK(BM_NewModestPatternWait)
    ->DenseRange(0, 3)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One compile of a pattern whose program needs a large budget, alone: its
// wall time, the most resident memory grew meanwhile ("peak_MiB"), the
// budget it got and the size of its program.
const char* const kLargePrograms[] = {
    "^(?:\\pL|\\pN){1,400}$",  // 536,000 instructions: about the most RE2's default budget holds
    "^\\pL{300}",              // 358,000
    "^\\pL{1,100}$",
    "^[\\pL\\pN_-]{3,32}$",
};
void BM_OneLargeCompile(benchmark::State& state) {
  const char* pattern = kLargePrograms[state.range(0)];
  state.SetLabel(pattern);
  std::size_t peak = 0;
  std::int64_t budget = 0;
  int instructions = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const bench::PeakResident resident;
    state.ResumeTiming();
    {
      const std::shared_ptr<const filter_internal::Pattern> compiled = filter_internal::CompilePattern(pattern);
      budget = compiled->budget();
      instructions = compiled->ok() ? compiled->re().ProgramSize() : 0;
    }
    peak = std::max(peak, resident.grown());
  }
  state.counters["peak_MiB"] = static_cast<double>(peak) / (1 << 20);
  state.counters["budget_KiB"] = static_cast<double>(budget) / 1024;
  state.counters["instructions"] = instructions;
}
BENCHMARK(BM_OneLargeCompile)->DenseRange(0, std::size(kLargePrograms) - 1)->Iterations(3)->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brovin::query
