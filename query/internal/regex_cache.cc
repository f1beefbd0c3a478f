#include "query/internal/regex_cache.h"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>

#include "query/internal/quoted_text.h"

namespace brovin::query::filter_internal {
namespace {

// The object `made` points to, made of `args` on first use and never
// destroyed. Neither a lock nor a guarded static: a child forked while
// another thread was making it must not wait for that thread. Threads that
// race make one each; all but one are dropped unused.
template <typename T, typename... Args>
T& MadeOnce(std::atomic<T*>& made, const Args&... args) {
  T* current = made.load(std::memory_order_acquire);
  if (current != nullptr) return *current;
  auto fresh = std::make_unique<T>(args...);
  if (made.compare_exchange_strong(current, fresh.get(), std::memory_order_acq_rel)) return *fresh.release();
  return *current;
}

// What RE2 may hold as the parsed form of a pattern that passed the limits,
// measured with RE2 2022-06 (a Unicode class escape holds 5-8 KB, the rest
// at most about 100 bytes per byte of text), with room to spare.
constexpr std::size_t kParsedBytesPerByte = 128;
constexpr std::size_t kParsedBytesPerClass = 16 << 10;
// Map node, control block and string headers of a kept pattern.
constexpr std::size_t kEntryOverhead = 256;

std::unique_ptr<const RE2> Compile(std::string_view pattern, std::int64_t budget) {
  RE2::Options options;
  options.set_log_errors(false);
  options.set_max_mem(budget);
  return std::make_unique<const RE2>(re2::StringPiece(pattern.data(), pattern.size()), options);
}

bool TooLarge(const RE2& re) { return re.error_code() == RE2::ErrorPatternTooLarge; }

// RE2 gives a forward first-match DFA half of what two thirds of the budget
// leave after the program (8 bytes per instruction); under 72 bytes per
// instruction that is under 20 per instruction, of which its two work queues
// take 16, leaving no room for the 20 states it needs to start, and searches
// run the simulation. The tests check that the DFA does not answer.
std::int64_t SimulationBudget(const RE2& re) { return std::int64_t{72} * re.ProgramSize() - 1; }

// One pattern's way to a program that fits: the budget of its next
// attempt, doubled while the program does not fit up to `ceiling`, and
// whether it must end under a budget that keeps RE2's DFA from starting.
struct Fitting {
  std::string_view pattern;
  std::int64_t budget;
  std::int64_t ceiling;
  bool simulate;
  // The scan's figure with every copy counted, which grows with the
  // program: heavier patterns come later on the modest lane.
  std::size_t size_hint;
  std::unique_ptr<const RE2> re;

  // One attempt at `budget`. False when done: fitted, failed otherwise, or
  // too large at the ceiling.
  bool Step() {
    // A failed attempt keeps the parsed form: let it go first, so that
    // attempts do not add up.
    re.reset();
    re = Compile(pattern, budget);
    if (TooLarge(*re)) {
      if (budget >= ceiling) return false;
      budget *= 2;
      return true;
    }
    if (!re->ok() || !simulate) return false;
    // Fits; once more under a budget that leaves the DFA no room, if the
    // program fits that too (it nearly always does).
    if (const std::int64_t smaller_budget = SimulationBudget(*re); smaller_budget < budget) {
      std::unique_ptr<const RE2> smaller = Compile(pattern, smaller_budget);
      if (smaller->ok()) {
        budget = smaller_budget;
        re = std::move(smaller);
      }
    }
    return false;
  }

  bool too_large() const { return re != nullptr && TooLarge(*re); }
};

// Slots handed out in the order asked, so that a stream of heavy compiles
// cannot keep one waiting for ever.
class SlotQueue {
 public:
  void Acquire(int count) {
    std::unique_lock<std::mutex> lock(mu_);
    const std::uint64_t ticket = next_ticket_++;
    changed_.wait(lock, [&] { return ticket == serving_ && free_ >= count; });
    ++serving_;
    free_ -= count;
    changed_.notify_all();  // the next in line may fit too
  }

  void Release(int count) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      free_ += count;
    }
    changed_.notify_all();
  }

 private:
  std::mutex mu_;
  std::condition_variable changed_;
  int free_ = kHeavyCompileSlots;
  std::uint64_t next_ticket_ = 0;
  std::uint64_t serving_ = 0;
};

// One heavy slot, held for one compile.
class HeavySlot {
 public:
  explicit HeavySlot(SlotQueue* slots) : slots_(slots) {
    if (slots_ != nullptr) slots_->Acquire(1);
  }
  ~HeavySlot() {
    if (slots_ != nullptr) slots_->Release(1);
  }
  HeavySlot(const HeavySlot&) = delete;
  HeavySlot& operator=(const HeavySlot&) = delete;

 private:
  SlotQueue* const slots_;
};

// How many more lane threads may start; negative: no limit. For tests.
std::atomic<int> thread_starts_allowed{-1};

// Fails as starting a thread does at the process's thread limit, where a
// test has limited the starts.
void RefuseLimitedThreadStart() {
  for (int allowed = thread_starts_allowed.load(); allowed >= 0;) {
    if (allowed == 0) {
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                              "compile thread starts limited by a test");
    }
    if (thread_starts_allowed.compare_exchange_weak(allowed, allowed - 1)) return;
  }
}

// Threads of the process's own that compile for callers, so that the arenas
// of a few threads, not of every caller, keep what compiles free. A caller
// waits for its pattern's attempts, which run in the lane's order: either
// the patterns the scan weighs lighter first, each attempt queued anew (so
// that a light pattern's retries do not wait behind a heavy one's), or in
// the order asked, all of a pattern's attempts in one go. Lighter first
// ages: a pattern that came earlier is overtaken only by patterns lighter
// by kAgingWeight for each that came between, so that a stream of light
// ones cannot hold a heavy one for ever. Never destroyed: its threads
// outlive static destruction.
class CompileLane {
 public:
  static constexpr std::size_t kAgingWeight = 64;

  // `slots`, when given, bounds how many of the lane's compiles run at once.
  CompileLane(int threads, bool lighter_first, SlotQueue* slots)
      : threads_(threads), lighter_first_(lighter_first), slots_(slots) {}

  // Runs `fitting` to its end on the lane. Rethrows what an attempt threw.
  void Run(Fitting& fitting) {
    std::unique_lock<std::mutex> lock(mu_);
    StartThreads();
    if (started_ == 0) {
      // Better an answer outside the memory bound than none: the next
      // compile tries again to start the lane. It still waits for a slot,
      // and is counted while it does.
      ++waiting_;
      lock.unlock();
      const HeavySlot slot(slots_);
      lock.lock();
      --waiting_;
      lock.unlock();
      while (fitting.Step()) {
      }
      return;
    }
    Job job{&fitting, fitting.size_hint + kAgingWeight * next_arrival_++};
    Queue(job);
    job.done_cv.wait(lock, [&] { return job.done; });
    if (job.error) std::rethrow_exception(job.error);
  }

  int waiting() const {
    std::lock_guard<std::mutex> lock(mu_);
    return waiting_;
  }

  int threads_used() const {
    std::lock_guard<std::mutex> lock(mu_);
    return threads_used_;
  }

 private:
  struct Job {
    Fitting* fitting;
    std::uint64_t order = 0;  // lighter first, aged by arrival
    std::condition_variable done_cv;
    bool done = false;
    std::exception_ptr error;
  };
  using Key = std::tuple<std::uint64_t, std::int64_t, std::uint64_t>;

  void Queue(Job& job) {
    queue_.emplace(lighter_first_ ? Key{job.order, job.fitting->budget, next_ticket_++} : Key{0, 0, next_ticket_++},
                   &job);
    ++waiting_;
    work_cv_.notify_one();
  }

  // Tops the lane up to its threads; those that cannot start now (the
  // process is at its thread limit) are tried again on the next call. Under
  // mu_.
  void StartThreads() {
    try {
      while (started_ < threads_) {
        RefuseLimitedThreadStart();
        std::thread(&CompileLane::Serve, this).detach();
        ++started_;
      }
    } catch (const std::system_error&) {
    }
  }

  void Serve() {
    std::unique_lock<std::mutex> lock(mu_);
    bool compiled_here = false;
    for (;;) {
      work_cv_.wait(lock, [&] { return !queue_.empty(); });
      Job& job = *queue_.begin()->second;
      queue_.erase(queue_.begin());
      if (!compiled_here) {
        compiled_here = true;
        ++threads_used_;
      }
      lock.unlock();
      bool again = false;
      try {
        const HeavySlot slot(slots_);
        lock.lock();
        --waiting_;
        lock.unlock();
        // Lighter patterns first: after each attempt the pattern queues
        // anew; otherwise it keeps the thread until it is done.
        do {
          again = job.fitting->Step();
        } while (again && !lighter_first_);
      } catch (...) {
        job.error = std::current_exception();
        again = false;
      }
      lock.lock();
      if (again) {
        try {
          Queue(job);
          continue;
        } catch (...) {
          job.error = std::current_exception();
        }
      }
      job.done = true;
      job.done_cv.notify_all();
    }
  }

  const int threads_;
  const bool lighter_first_;
  SlotQueue* const slots_;
  mutable std::mutex mu_;
  std::condition_variable work_cv_;
  std::map<Key, Job*> queue_;
  std::uint64_t next_ticket_ = 0;
  std::uint64_t next_arrival_ = 0;
  int started_ = 0;
  // Queued, or waiting for a heavy slot on a lane thread or, when the lane
  // has none, on the caller's.
  int waiting_ = 0;
  int threads_used_ = 0;
};

// Bumped in every forked child, so that a thread's pattern slots there let go
// of what the parent had compiled.
std::atomic<std::uint64_t> fork_generation{0};

}  // namespace

class CompileLanes {
 public:
  SlotQueue heavy_slots;
  CompileLane modest{kModestCompileThreads, true, nullptr};
  CompileLane heavy{kHeavyCompileSlots, false, &heavy_slots};
};

namespace {

// The lanes of this process, made on first use. A forked child drops its
// parent's lanes (their threads are not there, and their locks may be held
// by threads that are not there either) and makes its own.
std::atomic<CompileLanes*> process_lanes{nullptr};

CompileLanes& Lanes() { return MadeOnce(process_lanes); }

// RE2 builds its class of valid capture names in a guarded static, on the
// first pattern with a named group that any part of the process compiles. A
// child forked while another thread builds it would wait for ever on its own
// first named group, for a thread it does not have. So fork makes sure it is
// built first: the forking thread builds it, or waits for the thread that
// is building it. Only the first fork of a process pays for it.
std::atomic<bool> re2_capture_names_built{false};

void BuildRE2CaptureNames() {
  if (re2_capture_names_built.load(std::memory_order_acquire)) return;
  try {
    RE2::Options options;
    options.set_log_errors(false);
    const RE2 named("(?P<n>)", options);
  } catch (...) {
    return;  // out of memory: the next fork tries again
  }
  re2_capture_names_built.store(true, std::memory_order_release);
}

}  // namespace

// Every live cache, so that fork can reach them: before the fork the forking
// thread takes every cache's lock, so that the child inherits each cache in
// a consistent state and no lock held by a thread the child does not have.
// The child then marks every cache to forget, on its first use there, what
// the parent's threads compiled (one of them may have been searching a
// pattern, holding RE2's locks inside it) or were compiling (their flights
// never land in the child), and drops the parent's compile lanes. The work
// is put off to the first use so that a child that execs at once pays
// nothing.
class CacheRegistry {
 public:
  static void Add(RegexCache* cache) {
    std::lock_guard<std::mutex> lock(mu_);
    cache->next_cache_ = first_;
    if (first_ != nullptr) first_->previous_cache_ = cache;
    first_ = cache;
  }

  static void Remove(RegexCache* cache) {
    std::lock_guard<std::mutex> lock(mu_);
    if (cache->previous_cache_ != nullptr) {
      cache->previous_cache_->next_cache_ = cache->next_cache_;
    } else {
      first_ = cache->next_cache_;
    }
    if (cache->next_cache_ != nullptr) cache->next_cache_->previous_cache_ = cache->previous_cache_;
  }

  static void BeforeFork() {
    BuildRE2CaptureNames();
    mu_.lock();
    for (RegexCache* cache = first_; cache != nullptr; cache = cache->next_cache_) cache->mu_.lock();
  }

  static void AfterForkInParent() {
    for (RegexCache* cache = first_; cache != nullptr; cache = cache->next_cache_) cache->mu_.unlock();
    mu_.unlock();
  }

  static void AfterForkInChild() {
    fork_generation.fetch_add(1);
    process_lanes.store(nullptr);  // left as they are: nothing in the child uses them
    for (RegexCache* cache = first_; cache != nullptr; cache = cache->next_cache_) {
      cache->forked_ = true;
      cache->compiles_.store(0, std::memory_order_relaxed);
      cache->mu_.unlock();
    }
    mu_.unlock();
  }

 private:
  // Constant-initialized, so usable by caches made during static
  // initialization.
  static std::mutex mu_;
  static RegexCache* first_;
};

std::mutex CacheRegistry::mu_;
RegexCache* CacheRegistry::first_ = nullptr;

namespace {

// At load, before any thread of this library's exists.
[[maybe_unused]] const int fork_handlers = pthread_atfork(&CacheRegistry::BeforeFork, &CacheRegistry::AfterForkInParent,
                                                          &CacheRegistry::AfterForkInChild);

}  // namespace

HeavyCompileSlots::HeavyCompileSlots(int count) : lanes_(&Lanes()), count_(std::min(count, kHeavyCompileSlots)) {
  lanes_->heavy_slots.Acquire(count_);
}

HeavyCompileSlots::~HeavyCompileSlots() {
  if (process_lanes.load() == lanes_) lanes_->heavy_slots.Release(count_);
}

int HeavyCompileSlots::waiting() { return Lanes().heavy.waiting(); }

CompileLaneThreads CompileLaneThreadsUsed() { return {Lanes().modest.threads_used(), Lanes().heavy.threads_used()}; }

void LimitCompileThreadStartsForTesting(int count) { thread_starts_allowed.store(count < 0 ? -1 : count); }

Pattern::~Pattern() {
  if (account_ != nullptr) account_->fetch_sub(charge_);
}

std::shared_ptr<Pattern> CompilePattern(std::string_view pattern) {
  if (pattern.size() > kMaxPatternBytes) {
    return std::make_shared<Pattern>(pattern, PatternLimitError(pattern, {}), Pattern::RefusedBy::kLength);
  }
  const PatternWeight weight = WeighPattern(pattern);
  if (std::string error = PatternLimitError(pattern, weight); !error.empty()) {
    return std::make_shared<Pattern>(pattern, std::move(error), Pattern::RefusedBy::kScan);
  }
  // Refused here, before RE2 parses it, unless its nested counts are over
  // RE2's own limit: RE2 refuses those at once, with the error that names
  // the count.
  std::string positions_error = PatternPositionsError(weight);
  if (!positions_error.empty() && !weight.repeat_product_over_limit) {
    return std::make_shared<Pattern>(pattern, std::move(positions_error), Pattern::RefusedBy::kScan);
  }
  // Unicode classes make DFA states large: the smaller budget would send
  // their searches to the slower simulation. But a pattern anchored at the
  // end is searched for backwards first, and a reverse DFA of Unicode
  // classes can rebuild its states for every few bytes without giving up
  // (about 2.6 us per byte for "a[\pL\pN]*$" under 1 MiB): under the
  // smallest budget that fits, its reverse program either does not fit a
  // third of it or gets a DFA too small to start, and the search goes to
  // the simulation, which the position limit bounds.
  const bool simulate = weight.cost() > kMaxDFAFigure;
  const bool large_dfa = weight.unicode_classes > 0 && !weight.end_anchor && !simulate;
  // The first attempt runs here, at the smallest budget, which peaks low
  // whether it fits or not. A program that fits it is small: compiling it
  // again under the larger budget of Unicode classes peaks low too.
  Fitting fitting{pattern, kSmallPatternMemory, kSmallPatternMemory, simulate, weight.positions, nullptr};
  fitting.Step();
  if (large_dfa && !fitting.too_large()) {
    fitting.budget = kPatternMemory;
    fitting.Step();
  }
  if (fitting.too_large()) {
    fitting.re.reset();
    fitting.budget = large_dfa ? kPatternMemory : 2 * kSmallPatternMemory;
    fitting.ceiling = kModestCompileMemory;
    CompileLanes& lanes = Lanes();
    lanes.modest.Run(fitting);
    if (fitting.too_large() && kModestCompileMemory < kMaxPatternMemory) {
      fitting.re.reset();
      fitting.budget = 2 * kModestCompileMemory;
      fitting.ceiling = kMaxPatternMemory;
      lanes.heavy.Run(fitting);
    }
  }
  std::unique_ptr<const RE2> re = std::move(fitting.re);
  // A failed RE2 still holds the parsed form: keep its error only, cut once
  // here, as it may quote the whole pattern.
  if (!re->ok()) return std::make_shared<Pattern>(pattern, QuoteText(re->error()), Pattern::RefusedBy::kRE2);
  if (!positions_error.empty()) {
    return std::make_shared<Pattern>(pattern, std::move(positions_error), Pattern::RefusedBy::kScan);
  }
  return std::make_shared<Pattern>(pattern, std::move(re), fitting.budget, weight.unicode_classes);
}

std::size_t WorstCaseBytes(const Pattern& compiled) {
  const std::size_t own = sizeof(Pattern) + kEntryOverhead + compiled.text().size();
  if (!compiled.ok()) return own + compiled.error().size();
  const std::size_t parsed = kParsedBytesPerByte * compiled.text().size() +
                             kParsedBytesPerClass * compiled.unicode_classes();
  return own + sizeof(RE2) + compiled.text().size() + parsed + static_cast<std::size_t>(compiled.budget());
}

RegexCache::RegexCache(std::size_t max_bytes, std::size_t max_overflow_bytes)
    : max_bytes_(max_bytes), max_overflow_bytes_(max_overflow_bytes) {
  CacheRegistry::Add(this);
}

RegexCache::~RegexCache() { CacheRegistry::Remove(this); }

void RegexCache::ForgetParentPatterns() {
  // Patterns that the parent's threads held stay alive in the child, unused,
  // charged against the parent's accounts, not the child's.
  auto account = std::make_shared<std::atomic<std::size_t>>(0);
  auto overflow_account = std::make_shared<std::atomic<std::size_t>>(0);
  in_flight_.clear();
  entries_.clear();
  account_ = std::move(account);
  overflow_account_ = std::move(overflow_account);
  forked_ = false;
}

std::shared_ptr<const Pattern> RegexCache::Get(std::string_view pattern) {
  // Refused at once and never kept: nothing to look up or to wait for.
  if (pattern.size() > kMaxPatternBytes) return CompilePattern(pattern);
  {
    std::unique_lock<std::mutex> lock(mu_);
    if (forked_) ForgetParentPatterns();
    for (;;) {
      if (auto it = entries_.find(pattern); it != entries_.end()) return it->second;
      const auto it = in_flight_.find(pattern);
      if (it == in_flight_.end()) {
        // Made before it goes into the map: a failure leaves nothing behind.
        auto flight = std::make_shared<Flight>();
        in_flight_.emplace(pattern, std::move(flight));
        break;
      }
      // Another thread compiles it: its answer rather than a second compile.
      // The wait lets go of mu_, so other patterns are served meanwhile.
      const std::shared_ptr<Flight> theirs = it->second;
      theirs->done_cv.wait(lock, [&] { return theirs->done; });
      if (theirs->result != nullptr) return theirs->result;
    }
  }
  // Should the compile throw (out of memory), its waiters are let go to
  // compile it themselves rather than wait for ever.
  struct Abandon {
    RegexCache* cache;
    std::string_view pattern;
    ~Abandon() {
      if (cache == nullptr) return;
      std::lock_guard<std::mutex> lock(cache->mu_);
      cache->Land(pattern, nullptr);
    }
  } abandon{this, pattern};
  std::shared_ptr<Pattern> compiled = CompilePattern(pattern);
  if (compiled->ran_re2()) compiles_.fetch_add(1, std::memory_order_relaxed);
  const std::size_t bytes = WorstCaseBytes(*compiled);

  std::lock_guard<std::mutex> lock(mu_);
  MakeRoom(bytes);
  if (Charge(*compiled, account_, max_bytes_, bytes)) {
    entries_.emplace(compiled->text(), compiled);
  } else if (Charge(*compiled, overflow_account_, max_overflow_bytes_, bytes)) {
    // What is left is held by running evaluations.
    compiled->overflow_ = true;
  }
  Land(pattern, compiled);
  abandon.cache = nullptr;
  return compiled;
}

void RegexCache::Land(std::string_view pattern, std::shared_ptr<const Pattern> result) {
  const auto it = in_flight_.find(pattern);
  Flight& flight = *it->second;
  flight.result = std::move(result);
  flight.done = true;
  flight.done_cv.notify_all();
  in_flight_.erase(it);
}

bool RegexCache::Charge(Pattern& compiled, const std::shared_ptr<std::atomic<std::size_t>>& account,
                        std::size_t limit, std::size_t bytes) {
  // Charges only grow under the lock, so the check holds when adding.
  if (account->load() + bytes > limit) return false;
  compiled.account_ = account;
  compiled.charge_ = bytes;
  account->fetch_add(bytes);
  return true;
}

void RegexCache::MakeRoom(std::size_t bytes) {
  // A second-chance sweep: an entry used since the last sweep loses its mark
  // and stays. An entry that a caller holds stays too: erasing it would free
  // nothing until the caller lets go, and its next use would compile it
  // again. After two passes every entry left is held.
  for (int pass = 0; pass < 2 && account_->load() + bytes > max_bytes_; ++pass) {
    for (auto it = entries_.begin(); it != entries_.end() && account_->load() + bytes > max_bytes_;) {
      if (it->second.use_count() > 1 || it->second->used_.exchange(false, std::memory_order_relaxed)) {
        ++it;
      } else {
        it = entries_.erase(it);
      }
    }
  }
}

// In a forked child before its first use, a cache still holds the parent's
// patterns, but they are no longer its: it answers as the empty cache it is
// about to be.
std::size_t RegexCache::size() const {
  std::lock_guard<std::mutex> lock(mu_);
  return forked_ ? 0 : entries_.size();
}

std::size_t RegexCache::charged_bytes() const {
  std::lock_guard<std::mutex> lock(mu_);
  return forked_ ? 0 : account_->load();
}

std::size_t RegexCache::overflow_bytes() const {
  std::lock_guard<std::mutex> lock(mu_);
  return forked_ ? 0 : overflow_account_->load();
}

RegexCache& RegexCache::Shared() {
  // Never destroyed: evaluation may run during static destruction elsewhere.
  static std::atomic<RegexCache*> shared{nullptr};
  return MadeOnce(shared, kSharedCacheBytes, kSharedOverflowBytes);
}

PatternRef ThreadCachedPattern(std::string_view pattern) {
  struct Slot {
    std::string text;
    std::weak_ptr<const Pattern> pattern;
    std::shared_ptr<const Pattern> held;  // an overflow pattern
  };
  thread_local Slot slots[kThreadPatterns];
  thread_local int next = 0;
  // The patterns of a parent process are not to be used in a forked child.
  thread_local std::uint64_t generation = 0;
  if (const std::uint64_t now = fork_generation.load(std::memory_order_relaxed); now != generation) {
    for (Slot& s : slots) s = Slot{};
    generation = now;
  }
  Slot* slot = nullptr;
  for (Slot& s : slots) {
    if (s.text == pattern) {
      if (std::shared_ptr<const Pattern> kept = s.pattern.lock()) {
        kept->MarkUsed();
        return PatternRef(std::move(kept));
      }
      slot = &s;  // evicted meanwhile: look it up again into the same slot
      break;
    }
  }
  std::shared_ptr<const Pattern> compiled = RegexCache::Shared().Get(pattern);
  if (!compiled->charged()) return PatternRef(std::move(compiled));
  compiled->MarkUsed();
  if (slot == nullptr) {
    slot = &slots[next];
    next = (next + 1) % kThreadPatterns;
    slot->text.assign(pattern.data(), pattern.size());
  }
  slot->pattern = compiled;
  slot->held = compiled->overflow() ? compiled : nullptr;
  return PatternRef(std::move(compiled));
}

}  // namespace brovin::query::filter_internal
