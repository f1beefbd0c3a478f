#include "query/internal/regex_cache.h"

#include <utility>

namespace brovin::query::filter_internal {
namespace {

bool Keepable(const RE2& re) { return !re.ok() || re.ProgramSize() <= kMaxKeptProgramSize; }

}  // namespace

std::shared_ptr<const RE2> CompilePattern(std::string_view pattern) {
  RE2::Options options;
  options.set_log_errors(false);
  options.set_max_mem(kPatternMemory);
  return std::make_shared<const RE2>(re2::StringPiece(pattern.data(), pattern.size()), options);
}

std::size_t WorstCaseBytes(std::string_view pattern, const RE2& re) {
  // A failed pattern keeps at most its parsed form (a program over budget
  // fails before it is built), its text and the error.
  constexpr std::size_t kFailedOverhead = 16 << 10;
  const std::size_t own = sizeof(RE2) + 2 * pattern.size();
  return own + (re.ok() ? static_cast<std::size_t>(kPatternMemory) : kFailedOverhead + re.error().size());
}

std::shared_ptr<const RE2> RegexCache::Get(std::string_view pattern) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (auto it = entries_.find(pattern); it != entries_.end()) return it->second.compiled;
  }
  std::shared_ptr<const RE2> compiled = CompilePattern(pattern);
  if (!Keepable(*compiled)) return compiled;
  const std::size_t bytes = WorstCaseBytes(pattern, *compiled);
  if (bytes > max_bytes_) return compiled;

  std::lock_guard<std::mutex> lock(mu_);
  // Another thread may have compiled the same pattern meanwhile: keep the first.
  if (auto it = entries_.find(pattern); it != entries_.end()) return it->second.compiled;
  while (bytes_ + bytes > max_bytes_) {
    bytes_ -= entries_.begin()->second.bytes;
    entries_.erase(entries_.begin());
  }
  entries_.emplace(std::string(pattern), Entry{compiled, bytes});
  bytes_ += bytes;
  return compiled;
}

std::size_t RegexCache::size() const {
  std::lock_guard<std::mutex> lock(mu_);
  return entries_.size();
}

std::size_t RegexCache::charged_bytes() const {
  std::lock_guard<std::mutex> lock(mu_);
  return bytes_;
}

RegexCache& RegexCache::Shared() {
  // Never destroyed: evaluation may run during static destruction elsewhere.
  static RegexCache* cache = new RegexCache(std::size_t{32} << 20);
  return *cache;
}

PatternRef ThreadCachedPattern(std::string_view pattern) {
  struct Slot {
    std::string pattern;
    std::shared_ptr<const RE2> compiled;
  };
  thread_local Slot slots[kThreadPatterns];
  thread_local int next = 0;
  for (Slot& slot : slots) {
    if (slot.compiled != nullptr && slot.pattern == pattern) return PatternRef(slot.compiled.get());
  }
  std::shared_ptr<const RE2> compiled = RegexCache::Shared().Get(pattern);
  if (!Keepable(*compiled)) return PatternRef(std::move(compiled));
  Slot& slot = slots[next];
  next = (next + 1) % kThreadPatterns;
  slot.compiled = std::move(compiled);
  slot.pattern.assign(pattern);
  return PatternRef(slot.compiled.get());
}

}  // namespace brovin::query::filter_internal
