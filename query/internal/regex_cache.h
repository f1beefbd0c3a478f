#ifndef BROVIN_QUERY_INTERNAL_REGEX_CACHE_H_
#define BROVIN_QUERY_INTERNAL_REGEX_CACHE_H_

// Compiled MATCH patterns, kept by pattern text so that a filter evaluated
// against many values compiles its pattern once.
//
// Patterns come from requests, so what one may cost is bounded: each is
// compiled with a memory budget (kPatternMemory: its program and the DFA
// caches RE2 fills while matching), a pattern over that budget fails with
// RE2's error ("pattern too large - compile failed") as a bad pattern does,
// and only small programs are kept at all. A large program is compiled for
// the evaluation at hand and freed after it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include <re2/re2.h>

namespace brovin::query::filter_internal {

// RE2's memory budget for one pattern (its default is 8 MiB).
inline constexpr std::int64_t kPatternMemory = std::int64_t{1} << 20;
// Programs of more instructions than this are never kept. "\pL" alone is
// about 1,200; ordinary filter patterns are a few dozen.
inline constexpr int kMaxKeptProgramSize = 2000;

// `pattern` compiled with the budget above, RE2's logging off (the caller
// reports the error). Never null.
std::shared_ptr<const RE2> CompilePattern(std::string_view pattern);

// What keeping `re` may cost at most: the whole budget for a compiled
// pattern, whose DFA caches grow with use; little for a failed one.
std::size_t WorstCaseBytes(std::string_view pattern, const RE2& re);

// A map from pattern text to its compiled form, bounded by the memory its
// entries may hold (each counted at WorstCaseBytes), not by their number.
// Patterns that fail to compile are kept too (with !ok() and their error()).
// When full, arbitrary entries make room for the new one; entries still in
// use by a caller stay alive through their shared_ptr. Compilation happens
// outside the lock. Thread-safe.
class RegexCache {
 public:
  explicit RegexCache(std::size_t max_bytes) : max_bytes_(max_bytes) {}
  RegexCache(const RegexCache&) = delete;
  RegexCache& operator=(const RegexCache&) = delete;

  // The compiled `pattern`. Never null. A program larger than
  // kMaxKeptProgramSize is returned without being kept.
  std::shared_ptr<const RE2> Get(std::string_view pattern);

  std::size_t size() const;
  // The sum of WorstCaseBytes over the entries; at most max_bytes.
  std::size_t charged_bytes() const;

  // The process-wide cache used by filter evaluation (32 MiB).
  static RegexCache& Shared();

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  struct Entry {
    std::shared_ptr<const RE2> compiled;
    std::size_t bytes;
  };

  const std::size_t max_bytes_;
  mutable std::mutex mu_;
  std::size_t bytes_ = 0;
  std::unordered_map<std::string, Entry, Hash, std::equal_to<>> entries_;
};

// A compiled pattern for one evaluation: either one of this thread's kept
// patterns (a plain pointer, valid until this thread has asked for
// kThreadPatterns other patterns) or one that is not kept, owned here.
class PatternRef {
 public:
  explicit PatternRef(const RE2* kept) : re_(kept) {}
  explicit PatternRef(std::shared_ptr<const RE2> owned) : re_(owned.get()), owned_(std::move(owned)) {}

  const RE2& operator*() const { return *re_; }
  const RE2* operator->() const { return re_; }

 private:
  const RE2* re_;
  std::shared_ptr<const RE2> owned_;
};

// The compiled `pattern` from the few patterns this thread used last (no
// lock, no hashing, no allocation), else from RegexCache::Shared(). Only
// kept patterns enter this thread's slots.
inline constexpr int kThreadPatterns = 4;
PatternRef ThreadCachedPattern(std::string_view pattern);

}  // namespace brovin::query::filter_internal

#endif  // BROVIN_QUERY_INTERNAL_REGEX_CACHE_H_
