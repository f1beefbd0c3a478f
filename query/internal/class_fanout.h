#ifndef BROVIN_QUERY_INTERNAL_CLASS_FANOUT_H_
#define BROVIN_QUERY_INTERNAL_CLASS_FANOUT_H_

// What RE2 builds for a character class, worked out from the code points it
// matches the way RE2 2022-06 compiles them in UTF-8.
//
// RE2 turns a class into byte-range instructions: each range of code points
// is cut into runs that agree on their leading bytes, and runs that share a
// leading byte range share its instruction, as a trie. A thread that reaches
// the class is at every instruction of the trie's first level at once, and
// after a leading byte at every instruction of one list below it: that is
// what RE2's simulation visits at each byte, so that is what a class costs.

#include <cstddef>
#include <utility>
#include <vector>

namespace brovin::query::filter_internal {

inline constexpr char32_t kMaxRune = 0x10FFFF;

// A set of code points, built as RE2's parser builds a class.
class RuneSet {
 public:
  void Add(char32_t lo, char32_t hi);
  // With every case variant of each member, as RE2 adds them under (?i)
  // (its case-folding orbits: "k" also adds "K" and the Kelvin sign).
  void AddFolded(char32_t lo, char32_t hi);
  void AddSet(const RuneSet& other);
  // Everything but the members, "\n" included (RE2's negated classes match
  // it).
  void Negate();
  bool empty() const { return ranges_.empty(); }

  // The lists of byte-range instructions RE2 compiles the class to.
  struct Lists {
    std::size_t leading = 0;  // the first bytes
    std::size_t widest = 0;   // the longest list of continuation bytes
  };
  Lists Compiled() const;
  // What one thread at the class is at, counted high: its leading ranges
  // plus its widest list of continuation ranges.
  std::size_t Fanout() const {
    const Lists lists = Compiled();
    return lists.leading + lists.widest;
  }

  // Sorted, disjoint, not adjacent.
  const std::vector<std::pair<char32_t, char32_t>>& ranges() const;

 private:
  void Normalize() const;

  mutable std::vector<std::pair<char32_t, char32_t>> ranges_;
  mutable bool normalized_ = true;
};

}  // namespace brovin::query::filter_internal

#endif  // BROVIN_QUERY_INTERNAL_CLASS_FANOUT_H_
