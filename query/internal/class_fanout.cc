#include "query/internal/class_fanout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

#include "query/case_variants.h"
#include "util/utf8.h"

namespace brovin::query::filter_internal {
namespace {

// RE2's folding orbits (the Turkic dotted and dotless i have none), as
// constant data: a forked child must find nothing half built here.
static_assert(std::ranges::is_sorted(kCaseVariants));
static_assert(std::ranges::binary_search(kCaseVariants, std::pair{U'k', U'\u212A'}));  // the Kelvin sign

// One run of code points as UTF-8: a byte range per byte.
struct ByteRun {
  int length = 0;
  std::array<std::uint8_t, 4> lo{};
  std::array<std::uint8_t, 4> hi{};
  bool operator==(const ByteRun&) const = default;
};

ByteRun Run(std::initializer_list<std::pair<std::uint8_t, std::uint8_t>> bytes) {
  ByteRun run;
  for (const auto& [lo, hi] : bytes) {
    run.lo[run.length] = lo;
    run.hi[run.length] = hi;
    ++run.length;
  }
  return run;
}

// Cuts [lo, hi] into runs as RE2's compiler does, in order.
void SplitUTF8(char32_t lo, char32_t hi, std::vector<ByteRun>& out) {
  if (lo > hi) return;
  // RE2 compiles all of 80-10FFFF as three runs that admit overlong forms.
  if (lo == 0x80 && hi == kMaxRune) {
    out.push_back(Run({{0xC2, 0xDF}, {0x80, 0xBF}}));
    out.push_back(Run({{0xE0, 0xEF}, {0x80, 0xBF}, {0x80, 0xBF}}));
    out.push_back(Run({{0xF0, 0xF4}, {0x80, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}}));
    return;
  }
  // Runs of one encoded length.
  for (char32_t max : {char32_t{0x7F}, char32_t{0x7FF}, char32_t{0xFFFF}}) {
    if (lo <= max && max < hi) {
      SplitUTF8(lo, max, out);
      SplitUTF8(max + 1, hi, out);
      return;
    }
  }
  if (hi < 0x80) {
    out.push_back(Run({{static_cast<std::uint8_t>(lo), static_cast<std::uint8_t>(hi)}}));
    return;
  }
  // Runs whose trailing bytes each cover a whole continuation range.
  for (int i = 1; i < 4; ++i) {
    const char32_t m = (char32_t{1} << (6 * i)) - 1;
    if ((lo & ~m) != (hi & ~m)) {
      if ((lo & m) != 0) {
        SplitUTF8(lo, lo | m, out);
        SplitUTF8((lo | m) + 1, hi, out);
        return;
      }
      if ((hi & m) != m) {
        SplitUTF8(lo, (hi & ~m) - 1, out);
        SplitUTF8(hi & ~m, hi, out);
        return;
      }
    }
  }
  char lo_bytes[4], hi_bytes[4];
  ByteRun run;
  run.length = static_cast<int>(util::UTF8Encode(lo, lo_bytes));
  util::UTF8Encode(hi, hi_bytes);
  for (int k = 0; k < run.length; ++k) {
    run.lo[k] = static_cast<std::uint8_t>(lo_bytes[k]);
    run.hi[k] = static_cast<std::uint8_t>(hi_bytes[k]);
  }
  out.push_back(run);
}

}  // namespace

void RuneSet::Add(char32_t lo, char32_t hi) {
  if (lo > hi) std::swap(lo, hi);
  hi = std::min(hi, kMaxRune);
  if (lo > hi) return;
  ranges_.emplace_back(lo, hi);
  normalized_ = false;
}

void RuneSet::AddFolded(char32_t lo, char32_t hi) {
  Add(lo, hi);
  const auto* it = std::lower_bound(std::begin(kCaseVariants), std::end(kCaseVariants),
                                    std::make_pair(std::min(lo, hi), char32_t{0}));
  for (; it != std::end(kCaseVariants) && it->first <= std::max(lo, hi); ++it) {
    if (it->second < std::min(lo, hi) || it->second > std::max(lo, hi)) Add(it->second, it->second);
  }
}

void RuneSet::AddSet(const RuneSet& other) {
  for (const auto& range : other.ranges()) Add(range.first, range.second);
}

void RuneSet::Normalize() const {
  if (normalized_) return;
  std::sort(ranges_.begin(), ranges_.end());
  std::size_t kept = 0;
  for (const auto& range : ranges_) {
    if (kept > 0 && range.first <= ranges_[kept - 1].second + 1) {
      ranges_[kept - 1].second = std::max(ranges_[kept - 1].second, range.second);
    } else {
      ranges_[kept++] = range;
    }
  }
  ranges_.resize(kept);
  normalized_ = true;
}

const std::vector<std::pair<char32_t, char32_t>>& RuneSet::ranges() const {
  Normalize();
  return ranges_;
}

void RuneSet::Negate() {
  Normalize();
  std::vector<std::pair<char32_t, char32_t>> out;
  char32_t next = 0;
  for (const auto& [lo, hi] : ranges_) {
    if (next < lo) out.emplace_back(next, lo - 1);
    next = hi + 1;
  }
  if (next <= kMaxRune) out.emplace_back(next, kMaxRune);
  ranges_ = std::move(out);
}

RuneSet::Lists RuneSet::Compiled() const {
  const auto& ranges = this->ranges();
  // RE2 drops the upper-case ranges of a class that holds each ASCII letter
  // in both cases or in neither, and matches the lower-case ones folded.
  std::uint32_t upper = 0, lower = 0;
  for (const auto& [lo, hi] : ranges) {
    for (char32_t c = std::max(lo, char32_t{'A'}); c <= std::min(hi, char32_t{'z'}); ++c) {
      if (c <= 'Z') upper |= std::uint32_t{1} << (c - 'A');
      if (c >= 'a') lower |= std::uint32_t{1} << (c - 'a');
    }
  }
  const bool folds_ascii = upper == lower;
  std::vector<ByteRun> runs;
  for (const auto& [lo, hi] : ranges) {
    if (folds_ascii && lo >= 'A' && hi <= 'Z') continue;
    SplitUTF8(lo, hi, runs);
  }
  // The trie: a run shares the instructions of the previous run's leading
  // bytes as far as they are equal (RE2 compares with the latest sibling
  // only; runs come sorted, so equal leading bytes are neighbours).
  std::size_t leading = 0, widest_list = 0;
  std::array<std::size_t, 4> children{};  // of the latest node at each depth
  const ByteRun* previous = nullptr;
  for (const ByteRun& run : runs) {
    int shared = 0;
    if (previous != nullptr && previous->length == run.length) {
      while (shared < run.length - 1 && previous->lo[shared] == run.lo[shared] &&
             previous->hi[shared] == run.hi[shared]) {
        ++shared;
      }
    }
    if (shared == 0) {
      ++leading;
    } else {
      widest_list = std::max(widest_list, ++children[shared - 1]);
    }
    // A new node at each depth from `shared` on has one child so far.
    for (int depth = shared; depth < run.length - 1; ++depth) children[depth] = 1;
    if (run.length > 1) widest_list = std::max<std::size_t>(widest_list, 1);
    previous = &run;
  }
  return Lists{leading, widest_list};
}

}  // namespace brovin::query::filter_internal
