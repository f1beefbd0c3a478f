#ifndef BROVIN_QUERY_INTERNAL_REGEX_CACHE_H_
#define BROVIN_QUERY_INTERNAL_REGEX_CACHE_H_

// Compiled MATCH patterns, kept by pattern text so that a filter evaluated
// against many values compiles its pattern once.
//
// Patterns come from requests, so what one may cost is bounded at three
// points:
//  - Before RE2 sees it. RE2's parsed form, which its memory budget does not
//    cover, grows with the text and most with each Unicode class (\pL is
//    about 8 KB parsed, 30 KB while compiling); its simplified form, built
//    before the program, grows with the repetition counts. A pattern longer
//    than kMaxPatternBytes, with more than kMaxUnicodeClasses class escapes
//    or with repetition counts adding up to more than kMaxRepeatTotal is
//    refused like one that does not compile. Within these limits one
//    evaluation peaks at a few MiB and takes milliseconds.
//  - While compiling: the program and the DFA caches RE2 fills while
//    matching have the budget kPatternMemory; a pattern over it fails with
//    RE2's error ("pattern too large - compile failed").
//  - While kept: every pattern the cache keeps, in its map or in a thread's
//    slots, is charged against one budget at the most it can hold (text,
//    parsed form, program and DFA caches), and its charge is released when
//    the last holder lets go. Large programs are compiled for the evaluation
//    at hand and freed after it; a pattern that fails keeps its error text
//    only.

#include <atomic>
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
// Limits checked on the text before RE2 parses it. Ordinary filter patterns
// are at most a few hundred bytes with a handful of classes and counts.
inline constexpr std::size_t kMaxPatternBytes = 4096;
inline constexpr std::size_t kMaxUnicodeClasses = 64;  // \p and \P escapes
inline constexpr std::size_t kMaxRepeatTotal = 1000;   // sum of the {n,m} bounds

// A MATCH pattern ready for use: its compiled form, or the error that
// refused it.
class Pattern {
 public:
  Pattern(std::string_view text, std::string error) : text_(text), error_(std::move(error)) {}
  Pattern(std::string_view text, std::unique_ptr<const RE2> re) : text_(text), re_(std::move(re)) {}
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;
  ~Pattern();

  bool ok() const { return re_ != nullptr; }
  // Only when ok().
  const RE2& re() const { return *re_; }
  // Empty when ok().
  const std::string& error() const { return error_; }
  const std::string& text() const { return text_; }
  // Whether a cache's budget counts this pattern (until it is destroyed).
  bool charged() const { return account_ != nullptr; }

 private:
  friend class RegexCache;

  std::string text_;
  std::unique_ptr<const RE2> re_;
  std::string error_;
  std::shared_ptr<std::atomic<std::size_t>> account_;
  std::size_t charge_ = 0;
};

// The error for a pattern over the limits above, empty when within them.
std::string PatternLimitError(std::string_view pattern);

// `pattern` compiled with the budget above, RE2's logging off (the caller
// reports the error); a pattern over the limits is refused without being
// parsed. Never null; never charged.
std::shared_ptr<Pattern> CompilePattern(std::string_view pattern);

// The most keeping `compiled` may cost: for a compiled pattern its text,
// a bound on its parsed form and the whole program budget, whose DFA caches
// grow with use; for a failed one its text and error.
std::size_t WorstCaseBytes(const Pattern& compiled);

// A map from pattern text to its compiled form. Every pattern it hands out
// as kept stays charged at WorstCaseBytes against max_bytes until its last
// holder (the map, a thread's slot, a caller) lets go; when the budget is
// full, arbitrary map entries make room, and a pattern that still does not
// fit is handed out uncharged (to be used and freed). Patterns that fail to
// compile are kept as their error; patterns refused by the limits and large
// programs are never kept. Compilation happens outside the lock.
// Thread-safe. Charged patterns may outlive the cache.
class RegexCache {
 public:
  explicit RegexCache(std::size_t max_bytes) : max_bytes_(max_bytes) {}
  RegexCache(const RegexCache&) = delete;
  RegexCache& operator=(const RegexCache&) = delete;

  // The compiled `pattern`. Never null; charged() when kept.
  std::shared_ptr<const Pattern> Get(std::string_view pattern);

  std::size_t size() const;
  // The sum of WorstCaseBytes over the kept patterns still alive anywhere;
  // at most max_bytes.
  std::size_t charged_bytes() const { return account_->load(); }

  // The process-wide cache used by filter evaluation (32 MiB).
  static RegexCache& Shared();

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };

  const std::size_t max_bytes_;
  const std::shared_ptr<std::atomic<std::size_t>> account_ = std::make_shared<std::atomic<std::size_t>>(0);
  mutable std::mutex mu_;
  // Keyed by the pattern's own text.
  std::unordered_map<std::string_view, std::shared_ptr<const Pattern>, Hash, std::equal_to<>> entries_;
};

// A compiled pattern for one evaluation: either one of this thread's kept
// patterns (a plain pointer, valid until this thread has asked for
// kThreadPatterns other patterns) or one that is not kept, owned here.
class PatternRef {
 public:
  explicit PatternRef(const Pattern* kept) : pattern_(kept) {}
  explicit PatternRef(std::shared_ptr<const Pattern> owned) : pattern_(owned.get()), owned_(std::move(owned)) {}

  const Pattern& operator*() const { return *pattern_; }
  const Pattern* operator->() const { return pattern_; }

 private:
  const Pattern* pattern_;
  std::shared_ptr<const Pattern> owned_;
};

// The compiled `pattern` from the few patterns this thread used last (no
// lock, no hashing, no allocation), else from RegexCache::Shared(). Only
// charged patterns enter this thread's slots, so the slots count against
// the shared budget.
inline constexpr int kThreadPatterns = 4;
PatternRef ThreadCachedPattern(std::string_view pattern);

}  // namespace brovin::query::filter_internal

#endif  // BROVIN_QUERY_INTERNAL_REGEX_CACHE_H_
