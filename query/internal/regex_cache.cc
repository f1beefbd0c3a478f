#include "query/internal/regex_cache.h"

#include <algorithm>
#include <utility>

namespace brovin::query::filter_internal {
namespace {

// What RE2 may hold as the parsed form of a pattern that passed the limits,
// measured with RE2 2022-06 (a Unicode class escape holds 5-8 KB, the rest
// at most about 100 bytes per byte of text), with room to spare.
constexpr std::size_t kParsedBytesPerByte = 128;
constexpr std::size_t kParsedBytesPerClass = 16 << 10;
// Map node, control block and string headers of a kept pattern.
constexpr std::size_t kEntryOverhead = 256;

struct Weight {
  std::size_t unicode_classes = 0;
  std::size_t repeat_total = 0;
};

// Reads the escapes \p and \P and the counted repetitions {n}, {n,} and
// {n,m} from the text. It may count more than RE2 parses (inside \Q...\E
// or a bracket class these are literal), never less.
Weight Weigh(std::string_view pattern) {
  constexpr std::size_t kCap = 1 << 20;  // saturates an absurd count
  Weight weight;
  const std::size_t n = pattern.size();
  // Reads a decimal number at `i`, if any.
  auto number = [&](std::size_t& i, std::size_t& value) {
    const std::size_t start = i;
    value = 0;
    while (i < n && pattern[i] >= '0' && pattern[i] <= '9') {
      value = std::min(kCap, value * 10 + static_cast<std::size_t>(pattern[i] - '0'));
      ++i;
    }
    return i > start;
  };
  for (std::size_t i = 0; i < n; ++i) {
    if (pattern[i] == '\\') {
      if (i + 1 < n && (pattern[i + 1] == 'p' || pattern[i + 1] == 'P')) ++weight.unicode_classes;
      ++i;  // the escaped character is no operator
      continue;
    }
    if (pattern[i] != '{') continue;
    std::size_t j = i + 1, low = 0, high = 0;
    if (!number(j, low)) continue;
    if (j < n && pattern[j] == ',') {
      ++j;
      number(j, high);
    }
    if (j < n && pattern[j] == '}') weight.repeat_total = std::min(kCap, weight.repeat_total + std::max(low, high));
  }
  return weight;
}

bool Keepable(const Pattern& p) {
  return p.ok() ? p.re().ProgramSize() <= kMaxKeptProgramSize : p.text().size() <= kMaxPatternBytes;
}

}  // namespace

Pattern::~Pattern() {
  if (account_ != nullptr) account_->fetch_sub(charge_);
}

std::string PatternLimitError(std::string_view pattern) {
  if (pattern.size() > kMaxPatternBytes) {
    return "pattern too long - more than " + std::to_string(kMaxPatternBytes) + " bytes";
  }
  const Weight weight = Weigh(pattern);
  if (weight.unicode_classes > kMaxUnicodeClasses) {
    return "pattern too large - more than " + std::to_string(kMaxUnicodeClasses) + " Unicode classes (\\p, \\P)";
  }
  if (weight.repeat_total > kMaxRepeatTotal) {
    return "pattern too large - repetition counts add up to more than " + std::to_string(kMaxRepeatTotal);
  }
  return {};
}

std::shared_ptr<Pattern> CompilePattern(std::string_view pattern) {
  if (std::string error = PatternLimitError(pattern); !error.empty()) {
    return std::make_shared<Pattern>(pattern, std::move(error));
  }
  RE2::Options options;
  options.set_log_errors(false);
  options.set_max_mem(kPatternMemory);
  auto re = std::make_unique<const RE2>(re2::StringPiece(pattern.data(), pattern.size()), options);
  // A failed RE2 still holds the parsed form: keep its error only.
  if (!re->ok()) return std::make_shared<Pattern>(pattern, re->error());
  return std::make_shared<Pattern>(pattern, std::move(re));
}

std::size_t WorstCaseBytes(const Pattern& compiled) {
  const std::size_t own = sizeof(Pattern) + kEntryOverhead + compiled.text().size();
  if (!compiled.ok()) return own + compiled.error().size();
  const std::size_t parsed =
      kParsedBytesPerByte * compiled.text().size() + kParsedBytesPerClass * Weigh(compiled.text()).unicode_classes;
  return own + sizeof(RE2) + compiled.text().size() + parsed + static_cast<std::size_t>(kPatternMemory);
}

std::shared_ptr<const Pattern> RegexCache::Get(std::string_view pattern) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (auto it = entries_.find(pattern); it != entries_.end()) return it->second;
  }
  std::shared_ptr<Pattern> compiled = CompilePattern(pattern);
  if (!Keepable(*compiled)) return compiled;
  const std::size_t bytes = WorstCaseBytes(*compiled);

  std::lock_guard<std::mutex> lock(mu_);
  // Another thread may have compiled the same pattern meanwhile: keep the first.
  if (auto it = entries_.find(pattern); it != entries_.end()) return it->second;
  // Charges only grow under the lock, so the check holds when adding.
  while (account_->load() + bytes > max_bytes_ && !entries_.empty()) entries_.erase(entries_.begin());
  // What is left is held by this or other threads' slots and evaluations.
  if (account_->load() + bytes > max_bytes_) return compiled;
  compiled->account_ = account_;
  compiled->charge_ = bytes;
  account_->fetch_add(bytes);
  entries_.emplace(compiled->text(), compiled);
  return compiled;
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
  thread_local std::shared_ptr<const Pattern> slots[kThreadPatterns];
  thread_local int next = 0;
  for (const std::shared_ptr<const Pattern>& slot : slots) {
    if (slot != nullptr && slot->text() == pattern) return PatternRef(slot.get());
  }
  std::shared_ptr<const Pattern> compiled = RegexCache::Shared().Get(pattern);
  if (!compiled->charged()) return PatternRef(std::move(compiled));
  std::shared_ptr<const Pattern>& slot = slots[next];
  next = (next + 1) % kThreadPatterns;
  slot = std::move(compiled);
  return PatternRef(slot.get());
}

}  // namespace brovin::query::filter_internal
