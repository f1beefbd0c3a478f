#ifndef BROVIN_QUERY_INTERNAL_PATTERN_WEIGHT_H_
#define BROVIN_QUERY_INTERNAL_PATTERN_WEIGHT_H_

// What a MATCH pattern may cost, read from its text.
//
// Patterns come from requests. Three limits bound what RE2 builds while it
// parses one (checked before it does): its length, its Unicode class escapes
// (a \pL is about 8 KB parsed) and the sum of its repetition counts, which
// RE2's simplified form expands.
//
// A fourth bounds the time per byte of text. RE2 searches with a DFA while
// its states fit the pattern's memory budget; when they do not (a pattern
// like "[ab]*a[ab]{20}" has millions), it falls back to simulating the
// program, which costs per byte in proportion to the character positions of
// the pattern that can be alive at once. So the positions are counted with
// counted repetitions expanded ("x{3}" is three, "(?:ab){3}" six), each
// weighted by what it costs the simulation:
//   - an ASCII character, an ASCII-only class, \d \w \s, an assertion: 1
//   - one that can match multi-byte characters (., a negated class, \D \W \S,
//     a non-ASCII character, a letter under (?i)): 2
//   - a Unicode class (\p, \P, also inside brackets): 8
//   - made optional or repeatable (?, *, +, or the optional copies of
//     x{n,m}): twice its weight
// Alternatives add up. A pattern of more than kMaxPatternPositions is
// refused; within it a search costs at most about 2 us per byte of text.

#include <cstddef>
#include <string>
#include <string_view>

namespace brovin::query::filter_internal {

// Ordinary filter patterns are at most a few hundred bytes with a handful of
// classes, counts and a few dozen positions.
inline constexpr std::size_t kMaxPatternBytes = 4096;
inline constexpr std::size_t kMaxUnicodeClasses = 64;     // \p and \P escapes
inline constexpr std::size_t kMaxRepeatTotal = 1000;      // sum of the {n,m} bounds
inline constexpr std::size_t kMaxPatternPositions = 160;  // weighted, as above

struct PatternWeight {
  std::size_t unicode_classes = 0;
  std::size_t repeat_total = 0;  // the larger bound of each {n}, {n,} or {n,m}
  std::size_t positions = 0;     // saturates far above the limit
  bool end_anchor = false;       // holds a "$" or "\z", which RE2 may search for from the end
};

// Reads `pattern` as RE2 syntax: braces of escapes (\x{...}, \p{...}), of
// \Q...\E and inside brackets are no repetition counts, and a brace that
// starts no valid count is a literal. Never counts less than RE2 builds; a
// malformed pattern gets some weight (RE2 refuses it anyway).
PatternWeight WeighPattern(std::string_view pattern);

// The error for a pattern over the length, class or repetition limits,
// checked before RE2 parses it; empty when within them.
std::string PatternLimitError(std::string_view pattern, const PatternWeight& weight);

// The error for a pattern of too many positions, for a pattern RE2 accepted;
// empty when within the limit.
std::string PatternPositionsError(const PatternWeight& weight);

}  // namespace brovin::query::filter_internal

#endif  // BROVIN_QUERY_INTERNAL_PATTERN_WEIGHT_H_
