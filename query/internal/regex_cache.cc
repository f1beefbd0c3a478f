#include "query/internal/regex_cache.h"

#include <algorithm>
#include <utility>

#include "query/internal/quoted_text.h"

namespace brovin::query::filter_internal {
namespace {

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

}  // namespace

Pattern::~Pattern() {
  if (account_ != nullptr) account_->fetch_sub(charge_);
}

std::shared_ptr<Pattern> CompilePattern(std::string_view pattern) {
  if (pattern.size() > kMaxPatternBytes) {
    return std::make_shared<Pattern>(pattern, PatternLimitError(pattern, {}), false);
  }
  const PatternWeight weight = WeighPattern(pattern);
  if (std::string error = PatternLimitError(pattern, weight); !error.empty()) {
    return std::make_shared<Pattern>(pattern, std::move(error), false);
  }
  // Unicode classes make DFA states large: the smaller budget would send
  // their searches to the slower simulation. But a pattern anchored at the
  // end is searched for backwards first, and a reverse DFA of Unicode
  // classes can rebuild its states for every few bytes without giving up
  // (about 2.6 us per byte for "a[\pL\pN]*$" under 1 MiB): under the
  // smallest budget that fits, its reverse program either does not fit a
  // third of it or gets a DFA too small to start, and the search goes to
  // the simulation, which the position limit bounds.
  const bool large_dfa = weight.unicode_classes > 0 && !weight.end_anchor;
  std::unique_ptr<const RE2> re;
  std::int64_t budget = large_dfa ? kPatternMemory : kSmallPatternMemory;
  for (;; budget *= 2) {
    re = Compile(pattern, budget);
    if (re->error_code() != RE2::ErrorPatternTooLarge || budget >= kPatternMemory) break;
  }
  // A failed RE2 still holds the parsed form: keep its error only, cut once
  // here, as it may quote the whole pattern.
  if (!re->ok()) return std::make_shared<Pattern>(pattern, QuoteText(re->error()), true);
  // RE2's own errors come first; this limit is about time, not memory.
  if (std::string error = PatternPositionsError(weight); !error.empty()) {
    return std::make_shared<Pattern>(pattern, std::move(error), true);
  }
  return std::make_shared<Pattern>(pattern, std::move(re), budget);
}

std::size_t WorstCaseBytes(const Pattern& compiled) {
  const std::size_t own = sizeof(Pattern) + kEntryOverhead + compiled.text().size();
  if (!compiled.ok()) return own + compiled.error().size();
  const std::size_t parsed = kParsedBytesPerByte * compiled.text().size() +
                             kParsedBytesPerClass * WeighPattern(compiled.text()).unicode_classes;
  return own + sizeof(RE2) + compiled.text().size() + parsed + static_cast<std::size_t>(compiled.budget());
}

std::shared_ptr<const Pattern> RegexCache::Get(std::string_view pattern) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (auto it = entries_.find(pattern); it != entries_.end()) return it->second;
  }
  std::shared_ptr<Pattern> compiled = CompilePattern(pattern);
  if (!compiled->parsed()) return compiled;
  compiles_.fetch_add(1, std::memory_order_relaxed);
  const std::size_t bytes = WorstCaseBytes(*compiled);

  std::lock_guard<std::mutex> lock(mu_);
  // Another thread may have compiled the same pattern meanwhile: keep the first.
  if (auto it = entries_.find(pattern); it != entries_.end()) return it->second;
  MakeRoom(bytes);
  // Charges only grow under the lock, so the check holds when adding. What
  // is left is held by running evaluations.
  if (account_->load() + bytes > max_bytes_) return compiled;
  compiled->account_ = account_;
  compiled->charge_ = bytes;
  account_->fetch_add(bytes);
  entries_.emplace(compiled->text(), compiled);
  return compiled;
}

void RegexCache::MakeRoom(std::size_t bytes) {
  // A second-chance sweep: an entry used since the last sweep loses its mark
  // and stays; after one pass every entry is unmarked, so this ends.
  auto it = entries_.begin();
  while (account_->load() + bytes > max_bytes_ && !entries_.empty()) {
    if (it == entries_.end()) it = entries_.begin();
    if (it->second->used_.exchange(false, std::memory_order_relaxed)) {
      ++it;
    } else {
      it = entries_.erase(it);
    }
  }
}

std::size_t RegexCache::size() const {
  std::lock_guard<std::mutex> lock(mu_);
  return entries_.size();
}

RegexCache& RegexCache::Shared() {
  // Never destroyed: evaluation may run during static destruction elsewhere.
  static RegexCache* cache = new RegexCache(std::size_t{32} << 20);
  return *cache;
}

PatternRef ThreadCachedPattern(std::string_view pattern) {
  struct Slot {
    std::string text;
    std::weak_ptr<const Pattern> pattern;
  };
  thread_local Slot slots[kThreadPatterns];
  thread_local int next = 0;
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
  return PatternRef(std::move(compiled));
}

}  // namespace brovin::query::filter_internal
