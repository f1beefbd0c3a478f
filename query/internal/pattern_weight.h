#ifndef BROVIN_QUERY_INTERNAL_PATTERN_WEIGHT_H_
#define BROVIN_QUERY_INTERNAL_PATTERN_WEIGHT_H_

// What a MATCH pattern may cost, read from its text before RE2 parses it.
//
// Patterns come from requests. Three limits bound what RE2 builds while it
// parses one: its length, its Unicode class escapes (a \pL is about 8 KB
// parsed) and the sum of its repetition counts, which RE2's simplified form
// expands.
//
// A fourth bounds the time per byte of text that a search reads. RE2
// searches with a DFA while its states fit the pattern's memory budget; when
// they do not (a pattern like "[ab]*a[ab]{20}" has millions), it simulates
// the program, visiting at every byte each instruction a thread can be at.
// So the scan counts what RE2 compiles into instructions: character
// positions (a class is one byte-range instruction per range of bytes,
// after negation, case folding and UTF-8 encoding: class_fanout.h works
// them out), assertions and the two instructions of each capturing group,
// with counted repetitions expanded ("x{3}" is three, "(?:ab){3}" six),
// each weighted by what it costs the simulation. The weights are stated once, next to their
// constants in pattern_weight.cc.
//
// Which instructions can be alive at once depends on how RE2 runs the
// search. Unanchored, a thread starts at every byte, so every instruction
// can be alive: the figure is their sum (`positions`). Anchored at the start
// of the text (a "^" or "\A" that RE2 itself anchors on: first in the
// pattern or in each top-level alternative, not under (?m), not inside a
// capturing group or a repetition), every thread started at the first byte
// and has read the same characters, so only the instructions that can be
// reached after a given number of characters are alive together: the
// figure is the most of them at one offset (`positions_at_one_offset`):
// "^x{1,64}" keeps about one x alive, not 64. A pattern anchored only at the
// end is weighed as unanchored: when RE2's backward search cannot keep its
// DFA it scans forward over the whole text.

#include <cstddef>
#include <string>
#include <string_view>

namespace brovin::query::filter_internal {

// Ordinary filter patterns are at most a few hundred bytes with a handful of
// classes, counts and a few dozen positions.
inline constexpr std::size_t kMaxPatternBytes = 4096;
inline constexpr std::size_t kMaxUnicodeClasses = 64;     // \p and \P escapes
inline constexpr std::size_t kMaxRepeatTotal = 1000;      // sum of the {n,m} bounds
inline constexpr std::size_t kMaxPatternPositions = 160;  // weighted, see cost()
// RE2's own limit on nested counts: "(a{10}){101}" is refused by RE2 itself.
inline constexpr std::size_t kMaxRepeatProduct = 1000;
// An anchored pattern of more positions than this (repetitions expanded) is
// weighed as unanchored, which refuses it: listing its offsets would cost
// more than it is worth.
inline constexpr std::size_t kMaxExpandedPositions = std::size_t{1} << 16;

struct PatternWeight {
  std::size_t unicode_classes = 0;
  std::size_t repeat_total = 0;  // the larger bound of each {n}, {n,} or {n,m}
  // Nested counts multiply to more than kMaxRepeatProduct: RE2 refuses the
  // pattern with its own error.
  bool repeat_product_over_limit = false;
  // Weighted positions with repetitions expanded, all alive at once as in an
  // unanchored search; saturates far above the limit.
  std::size_t positions = 0;
  // RE2 runs the search anchored at the start of the text.
  bool anchored_at_start = false;
  // When anchored_at_start: the most weighted positions alive at one offset.
  std::size_t positions_at_one_offset = 0;
  bool end_anchor = false;  // holds a "$" or "\z", which RE2 may search for from the end

  // The figure kMaxPatternPositions bounds.
  std::size_t cost() const { return anchored_at_start ? positions_at_one_offset : positions; }
};

// Reads `pattern` as RE2 syntax: braces of escapes (\x{...}, \p{...}), of
// \Q...\E and inside brackets are no repetition counts, and a brace that
// starts no valid count is a literal. Never counts less than RE2 builds; a
// malformed pattern gets some weight (RE2 refuses it anyway).
PatternWeight WeighPattern(std::string_view pattern);

// The error for a pattern over the length, class or repetition limits;
// empty when within them.
std::string PatternLimitError(std::string_view pattern, const PatternWeight& weight);

// The error for a pattern whose cost() is over kMaxPatternPositions, with
// its figure and what lowers it; empty when within the limit.
std::string PatternPositionsError(const PatternWeight& weight);

}  // namespace brovin::query::filter_internal

#endif  // BROVIN_QUERY_INTERNAL_PATTERN_WEIGHT_H_
