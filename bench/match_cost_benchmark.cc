// What one MATCH condition costs per byte of the tested text, for the
// heaviest pattern shapes a request can send and for ordinary ones: the
// filter is evaluated again and again against one message whose field holds
// the text (64 KiB unless the case says otherwise), as a list request does
// against its stored values. "per_byte" is the figure to read; a refused
// pattern costs its refusal.

#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/alloc_report.h"
#include "bench/match_texts.h"
#include "filtertest/subject.pb.h"
#include "query/filter_eval.h"

namespace brovin::query {
namespace {

namespace api = varnhelm::api;

using Text = bench::MatchText;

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

}  // namespace
}  // namespace brovin::query
