#ifndef BROVIN_QUERY_INTERNAL_REGEX_CACHE_H_
#define BROVIN_QUERY_INTERNAL_REGEX_CACHE_H_

// Compiled MATCH patterns, kept by pattern text so that a filter evaluated
// against many values compiles its pattern once.
//
// Patterns come from requests, so what one may cost is bounded:
//  - Before RE2 parses it: the limits of query/internal/pattern_weight.h
//    bound RE2's parsed form and the time per byte of text a search reads.
//    A pattern over them is refused like one that does not compile.
//  - While compiling and matching: RE2's memory budget covers the program
//    and the DFA caches it fills while matching. Patterns with Unicode
//    classes start at kPatternMemory, others (and those that may be anchored
//    at the end) at kSmallPatternMemory; the budget doubles while the
//    program does not fit, up to RE2's own default, kMaxPatternMemory. A
//    program over that fails with RE2's error ("pattern too large - compile
//    failed"). A pattern whose figure is over kMaxDFAFigure gets a budget
//    too small for RE2's DFA to start: building a DFA state costs several
//    times what the simulation pays per byte, so on many distinct short
//    values such a pattern would cost more than its figure bounds.
//  - While compiling: an attempt peaks at several times its budget, and
//    what it frees stays in the allocator arena of the thread that ran it.
//    So only attempts at kSmallPatternMemory run on the caller's thread
//    (and the compile of a program that fitted it again under the larger
//    budget of Unicode classes, which peaks as low); larger ones run on a
//    few threads of the process's own, attempts up to
//    kModestCompileMemory on one lane and larger ones on another, so that
//    what compiles hold and leave behind does not grow with the number of
//    threads, and a modest pattern never waits behind a heavy one. Threads
//    that ask a cache for one new pattern at once wait for one compile of
//    it. A lane serves with the threads it could start; one that has none
//    and cannot start one (the process is at its thread limit) lets the
//    caller compile on its own thread, and tries again next time.
//  - After fork: the child has none of the parent's other threads, so it
//    forgets what they might still hold: every cache drops the parent's
//    patterns and compiles in flight on its first use in the child (and
//    answers as empty until then), and the child never touches the
//    parent's lanes, whose locks those threads may hold: it makes lanes of
//    its own, whose threads start when first needed.
//  - While kept: every pattern the cache keeps is charged against one budget
//    at the most it can hold (text, parsed form, RE2's budget), until the
//    last holder (the map or a running evaluation) lets go. Threads' slots
//    do not hold these, so idle threads pin nothing. A pattern that failed
//    keeps its error text only.
//  - When running evaluations hold the whole budget, a new pattern is
//    charged against a second, smaller one and held by the slot of the
//    thread that asked for it, so that its next evaluations reuse it.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include <re2/re2.h>

#include "query/internal/pattern_weight.h"

namespace brovin::query::filter_internal {

// RE2's memory budgets for one pattern: the larger for patterns with
// Unicode classes, whose DFA states are large; doubled for programs that do
// not fit, up to RE2's default. A third of it goes to the reverse program of
// patterns anchored at the end.
inline constexpr std::int64_t kPatternMemory = std::int64_t{1} << 20;
inline constexpr std::int64_t kSmallPatternMemory = std::int64_t{256} << 10;
inline constexpr std::int64_t kMaxPatternMemory = std::int64_t{8} << 20;

// Patterns whose figure (PatternWeight::cost()) is over this search with
// RE2's simulation only. A DFA that meets a new state at every byte, as on
// distinct values that an attacker can store, pays several times what the
// simulation pays for the same figure (bench/match_cost_benchmark); up to
// this figure that stays within what the simulation costs at the limit,
// and the DFA keeps ordinary patterns fast (a UUID is 36).
inline constexpr std::size_t kMaxDFAFigure = 48;

// Compile attempts at budgets over kSmallPatternMemory run on the process's
// compile lanes: up to kModestCompileMemory on the modest lane, patterns the
// scan weighs lighter first, beyond it on the heavy lane, in the order
// asked. An attempt peaks at up to about 8 times its budget (70 MiB for the
// largest programs, 0.3-0.6 s), and the lanes' threads reuse what their
// last compile freed.
inline constexpr std::int64_t kModestCompileMemory = std::int64_t{2} << 20;
inline constexpr int kModestCompileThreads = 2;
inline constexpr int kHeavyCompileSlots = 2;

// The compile lanes of this process; see regex_cache.cc.
class CompileLanes;

// `count` of the heavy lane's kHeavyCompileSlots, held while alive; waits
// for them, in the order asked. The lane's threads hold one for each
// compile; tests hold them all to keep heavy compiles waiting.
class HeavyCompileSlots {
 public:
  explicit HeavyCompileSlots(int count = 1);
  ~HeavyCompileSlots();
  HeavyCompileSlots(const HeavyCompileSlots&) = delete;
  HeavyCompileSlots& operator=(const HeavyCompileSlots&) = delete;

  // How many heavy compiles wait now, for a lane thread or for a slot (on a
  // lane thread or, when the lane has none, on their caller's); for tests.
  static int waiting();

 private:
  // The slots of the lanes of the process that took them: a child forked
  // meanwhile has lanes of its own and gives nothing back.
  CompileLanes* const lanes_;
  const int count_;
};

// How many distinct threads have run attempts on each lane so far; for
// tests.
struct CompileLaneThreads {
  int modest = 0;
  int heavy = 0;
};
CompileLaneThreads CompileLaneThreadsUsed();

// For tests: lets the next `count` compile lane threads start and makes the
// starts after them fail as they do at the process's thread limit; a
// negative count lets every start go ahead again.
void LimitCompileThreadStartsForTesting(int count);

// The budgets of the process-wide cache: what it keeps, and what threads may
// hold beyond it while running evaluations hold all of it.
inline constexpr std::size_t kSharedCacheBytes = std::size_t{32} << 20;
inline constexpr std::size_t kSharedOverflowBytes = std::size_t{8} << 20;

// A MATCH pattern ready for use: its compiled form, or the error that
// refused it.
class Pattern {
 public:
  // What refused a pattern: its length alone (cheap to refuse again, so
  // not kept), the scan of pattern_weight.h, or RE2.
  enum class RefusedBy { kLength, kScan, kRE2 };
  Pattern(std::string_view text, std::string error, RefusedBy by) : text_(text), error_(std::move(error)), by_(by) {}
  // A compiled pattern, the memory budget RE2 had for it and its Unicode
  // class escapes, which bound its parsed form.
  Pattern(std::string_view text, std::unique_ptr<const RE2> re, std::int64_t budget, std::size_t unicode_classes)
      : text_(text), re_(std::move(re)), budget_(budget), unicode_classes_(unicode_classes) {}
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;
  ~Pattern();

  bool ok() const { return re_ != nullptr; }
  // Only when ok().
  const RE2& re() const { return *re_; }
  // Empty when ok(); RE2's text quoted to kMaxQuotedBytes.
  const std::string& error() const { return error_; }
  const std::string& text() const { return text_; }
  // Whether RE2 compiled it or refused it.
  bool ran_re2() const { return re_ != nullptr || by_ == RefusedBy::kRE2; }
  // RE2's memory budget for it; 0 when it failed.
  std::int64_t budget() const { return budget_; }
  // Its \p and \P escapes; 0 when it failed.
  std::size_t unicode_classes() const { return unicode_classes_; }
  // Whether a cache's budget counts this pattern (until it is destroyed).
  bool charged() const { return account_ != nullptr; }
  // Charged against the second budget: whoever asked for it holds it.
  bool overflow() const { return overflow_; }

  // Marks it as used lately, so that the cache evicts it last. A plain load
  // first: hot patterns are read by many threads and written rarely.
  void MarkUsed() const {
    if (!used_.load(std::memory_order_relaxed)) used_.store(true, std::memory_order_relaxed);
  }

 private:
  friend class RegexCache;

  std::string text_;
  std::unique_ptr<const RE2> re_;
  std::string error_;
  RefusedBy by_ = RefusedBy::kRE2;
  std::int64_t budget_ = 0;
  std::size_t unicode_classes_ = 0;
  std::shared_ptr<std::atomic<std::size_t>> account_;
  std::size_t charge_ = 0;
  bool overflow_ = false;
  mutable std::atomic<bool> used_{false};
};

// `pattern` compiled with the budgets above, RE2's logging off (the caller
// reports the error), or refused by the limits of pattern_weight.h before RE2
// parses it. Where RE2 would refuse nested counts itself, its error comes
// first. Never null; never charged.
std::shared_ptr<Pattern> CompilePattern(std::string_view pattern);

// The most keeping `compiled` may cost: for a compiled pattern its text,
// a bound on its parsed form and RE2's budget, whose DFA caches grow with
// use; for a failed one its text and error.
std::size_t WorstCaseBytes(const Pattern& compiled);

// A map from pattern text to its compiled form. Every pattern it keeps stays
// charged at WorstCaseBytes against max_bytes until its last holder (the map
// or a caller) lets go. When the budget is full, map entries make room,
// those not used lately first; entries that a caller holds stay, as erasing
// them would free nothing. A pattern that still does not fit (the budget is
// held by running evaluations) is charged against max_overflow_bytes and
// handed out for the caller to hold (overflow()), or, when that is full too,
// handed out uncharged, to be used and freed. Refused patterns are kept as
// their error, but for those refused for their length alone. Compilation
// happens outside the lock; threads that ask for a pattern while another
// compiles it wait for that compile and get the same answer. Thread-safe.
// Charged patterns may outlive the cache.
class RegexCache {
 public:
  explicit RegexCache(std::size_t max_bytes, std::size_t max_overflow_bytes = 0);
  ~RegexCache();
  RegexCache(const RegexCache&) = delete;
  RegexCache& operator=(const RegexCache&) = delete;

  // The compiled `pattern`. Never null; charged() when kept.
  std::shared_ptr<const Pattern> Get(std::string_view pattern);

  // These four count this process's patterns only: in a forked child they
  // start again from zero.
  std::size_t size() const;
  // The sum of WorstCaseBytes over the kept patterns still alive anywhere;
  // at most max_bytes.
  std::size_t charged_bytes() const;
  // The same over the patterns charged against max_overflow_bytes.
  std::size_t overflow_bytes() const;
  // How many patterns this cache has compiled.
  std::size_t compiles() const { return compiles_.load(std::memory_order_relaxed); }

  // The process-wide cache used by filter evaluation.
  static RegexCache& Shared();

 private:
  // Finds the caches at fork; see regex_cache.cc.
  friend class CacheRegistry;

  // A compile that other threads may wait for. Under mu_.
  struct Flight {
    std::condition_variable done_cv;
    bool done = false;
    // Null when the compile was abandoned: a waiter compiles it itself.
    std::shared_ptr<const Pattern> result;
  };

  // Hands `result` (null: the compile was abandoned) to the threads waiting
  // for `pattern` and ends its flight. Under mu_.
  void Land(std::string_view pattern, std::shared_ptr<const Pattern> result);

  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };

  // Evicts entries that no caller holds, those not used since the last
  // sweep first, until `bytes` more fit or none is left to evict. Under mu_.
  void MakeRoom(std::size_t bytes);

  // Charges `compiled` against `account` if `bytes` more fit within `limit`.
  // Under mu_.
  static bool Charge(Pattern& compiled, const std::shared_ptr<std::atomic<std::size_t>>& account,
                     std::size_t limit, std::size_t bytes);

  // In a forked child, on first use: lets go of what the parent's threads
  // compiled or were compiling. Under mu_.
  void ForgetParentPatterns();

  const std::size_t max_bytes_;
  const std::size_t max_overflow_bytes_;
  // Replaced in a forked child; under mu_ there.
  std::shared_ptr<std::atomic<std::size_t>> account_ = std::make_shared<std::atomic<std::size_t>>(0);
  std::shared_ptr<std::atomic<std::size_t>> overflow_account_ = std::make_shared<std::atomic<std::size_t>>(0);
  std::atomic<std::size_t> compiles_{0};
  mutable std::mutex mu_;
  // Keyed by the pattern's own text.
  std::unordered_map<std::string_view, std::shared_ptr<const Pattern>, Hash, std::equal_to<>> entries_;
  // Patterns being compiled, keyed by the text the compiling thread asked
  // with, which outlives the entry.
  std::unordered_map<std::string_view, std::shared_ptr<Flight>, Hash, std::equal_to<>> in_flight_;
  // Set in a forked child until its first use. Under mu_.
  bool forked_ = false;
  // The list of live caches, under the registry's lock.
  RegexCache* previous_cache_ = nullptr;
  RegexCache* next_cache_ = nullptr;
};

// A compiled pattern held for one evaluation.
class PatternRef {
 public:
  explicit PatternRef(std::shared_ptr<const Pattern> pattern) : pattern_(std::move(pattern)) {}

  const Pattern& operator*() const { return *pattern_; }
  const Pattern* operator->() const { return pattern_.get(); }

 private:
  std::shared_ptr<const Pattern> pattern_;
};

// The compiled `pattern` from the few patterns this thread used last (no
// lock, no hashing, no allocation), else from RegexCache::Shared(). The
// slots remember kept patterns without holding them: a pattern the cache
// evicted is looked up again. They hold overflow patterns, until the thread
// has used as many others.
inline constexpr int kThreadPatterns = 4;
PatternRef ThreadCachedPattern(std::string_view pattern);

}  // namespace brovin::query::filter_internal

#endif  // BROVIN_QUERY_INTERNAL_REGEX_CACHE_H_
