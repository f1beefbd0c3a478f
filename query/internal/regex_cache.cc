#include "query/internal/regex_cache.h"

#include <utility>

namespace brovin::query::filter_internal {

std::shared_ptr<const RE2> RegexCache::Get(std::string_view pattern) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (auto it = entries_.find(pattern); it != entries_.end()) return it->second;
  }
  RE2::Options options;
  options.set_log_errors(false);  // the caller reports the error; nothing goes to stderr
  auto compiled = std::make_shared<const RE2>(re2::StringPiece(pattern.data(), pattern.size()), options);

  std::lock_guard<std::mutex> lock(mu_);
  // Another thread may have compiled the same pattern meanwhile: keep the first.
  if (auto it = entries_.find(pattern); it != entries_.end()) return it->second;
  if (capacity_ == 0) return compiled;
  if (entries_.size() >= capacity_) entries_.erase(entries_.begin());
  entries_.emplace(std::string(pattern), compiled);
  return compiled;
}

std::size_t RegexCache::size() const {
  std::lock_guard<std::mutex> lock(mu_);
  return entries_.size();
}

RegexCache& RegexCache::Shared() {
  // Never destroyed: evaluation may run during static destruction elsewhere.
  static RegexCache* cache = new RegexCache(64);
  return *cache;
}

const RE2& ThreadCachedPattern(std::string_view pattern) {
  struct Slot {
    std::string pattern;
    std::shared_ptr<const RE2> compiled;
  };
  thread_local Slot slots[kThreadPatterns];
  thread_local int next = 0;
  for (Slot& slot : slots) {
    if (slot.compiled != nullptr && slot.pattern == pattern) return *slot.compiled;
  }
  Slot& slot = slots[next];
  next = (next + 1) % kThreadPatterns;
  slot.compiled = RegexCache::Shared().Get(pattern);
  slot.pattern.assign(pattern);
  return *slot.compiled;
}

}  // namespace brovin::query::filter_internal
