#ifndef BROVIN_QUERY_INTERNAL_REGEX_CACHE_H_
#define BROVIN_QUERY_INTERNAL_REGEX_CACHE_H_

// Compiled MATCH patterns, kept by pattern text so that a filter evaluated
// against many values compiles its pattern once.

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include <re2/re2.h>

namespace brovin::query::filter_internal {

// A bounded map from pattern text to its compiled form. Patterns that fail
// to compile are kept too (with !ok() and their error()). When full, an
// arbitrary entry makes room for the new one; entries still in use by a
// caller stay alive through their shared_ptr. Compilation happens outside
// the lock. Thread-safe.
class RegexCache {
 public:
  explicit RegexCache(std::size_t capacity) : capacity_(capacity) {}
  RegexCache(const RegexCache&) = delete;
  RegexCache& operator=(const RegexCache&) = delete;

  // The compiled `pattern` (RE2 syntax, UTF-8, RE2's logging off). Never null.
  std::shared_ptr<const RE2> Get(std::string_view pattern);

  std::size_t size() const;

  // The process-wide cache used by filter evaluation (64 patterns).
  static RegexCache& Shared();

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };

  const std::size_t capacity_;
  mutable std::mutex mu_;
  std::unordered_map<std::string, std::shared_ptr<const RE2>, Hash, std::equal_to<>> entries_;
};

// The compiled `pattern` from the few patterns this thread used last (no
// lock, no hashing), else from RegexCache::Shared(). The reference stays
// valid until this thread has asked for kThreadPatterns other patterns.
inline constexpr int kThreadPatterns = 4;
const RE2& ThreadCachedPattern(std::string_view pattern);

}  // namespace brovin::query::filter_internal

#endif  // BROVIN_QUERY_INTERNAL_REGEX_CACHE_H_
