#include "query/internal/pattern_weight.h"

#include <algorithm>
#include <vector>

namespace brovin::query::filter_internal {
namespace {

// Far above every limit, so that sums and products of saturated values
// cannot overflow.
constexpr std::size_t kSaturated = std::size_t{1} << 40;

// Measured per position, in units of about 7 ns per byte of text: what a
// live position costs, plus what the ranges of the class cost each time a
// thread reaches it (a negated class, \W or "." has a dozen in UTF-8).
constexpr std::size_t kAsciiWeight = 1;
constexpr std::size_t kLiteralMultiByteWeight = 2;
constexpr std::size_t kMultiByteWeight = 4;
constexpr std::size_t kUnicodeClassWeight = 12;
// An ASCII class counts one more for every four ranges.
constexpr std::size_t kRangesPerWeight = 4;

std::size_t Add(std::size_t a, std::size_t b) { return std::min(kSaturated, a + b); }
std::size_t Times(std::size_t a, std::size_t b) { return b == 0 ? 0 : std::min(kSaturated, a * std::min(b, kSaturated)); }

bool IsAsciiLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

class Scanner {
 public:
  explicit Scanner(std::string_view pattern) : p_(pattern) {}

  PatternWeight Run() {
    groups_.push_back(Group{});
    while (i_ < p_.size()) Step();
    for (const Group& g : groups_) weight_.positions = Add(weight_.positions, g.sum);
    return weight_;
  }

 private:
  struct Group {
    std::size_t sum = 0;   // positions so far, alternatives added up
    std::size_t last = 0;  // positions of the last atom, which a repetition multiplies
    bool fold = false;     // (?i) in effect
  };

  Group& top() { return groups_.back(); }

  void Atom(std::size_t w) {
    top().sum = Add(top().sum, w);
    top().last = w;
  }

  void Repeat(std::size_t required, std::size_t optional, bool loops) {
    const std::size_t w = top().last;
    std::size_t repeated = Add(Times(w, required), Times(2 * w, optional));
    if (loops) repeated = Add(repeated, 2 * w);
    top().sum = Add(top().sum - w, repeated);
    top().last = repeated;
    if (i_ < p_.size() && p_[i_] == '?') ++i_;  // non-greedy
  }

  unsigned char at(std::size_t k) const { return k < p_.size() ? static_cast<unsigned char>(p_[k]) : 0; }

  // Skips the rest of a UTF-8 character whose first byte was at i_ - 1.
  void SkipContinuation() {
    while (i_ < p_.size() && (at(i_) & 0xC0) == 0x80) ++i_;
  }

  // Reads a decimal number at i_, if any.
  bool Number(std::size_t& value) {
    const std::size_t start = i_;
    value = 0;
    while (i_ < p_.size() && at(i_) >= '0' && at(i_) <= '9') {
      value = std::min(kSaturated, value * 10 + (at(i_) - '0'));
      ++i_;
    }
    return i_ > start;
  }

  // "{n}", "{n,}" or "{n,m}" at i_ (the brace); any other brace is a literal.
  bool CountedRepeat() {
    const std::size_t start = i_;
    ++i_;
    std::size_t low = 0, high = 0;
    bool open = false;
    if (Number(low)) {
      high = low;
      if (at(i_) == ',') {
        ++i_;
        open = !Number(high);
      }
      if (at(i_) == '}') {
        ++i_;
        weight_.repeat_total = Add(weight_.repeat_total, open ? low : std::max(low, high));
        if (open) {
          Repeat(low, 0, true);
        } else {
          Repeat(low, high > low ? high - low : 0, false);
        }
        return true;
      }
    }
    i_ = start;
    return false;
  }

  // The value of "\x{...}" or "\xHH" with i_ after the 'x'.
  std::size_t Hex() {
    std::size_t value = 0;
    auto digit = [&](unsigned char c, std::size_t& d) {
      if (c >= '0' && c <= '9') d = c - '0';
      else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') d = (c | 0x20) - 'a' + 10;
      else return false;
      return true;
    };
    std::size_t d = 0;
    if (at(i_) == '{') {
      ++i_;
      while (i_ < p_.size() && at(i_) != '}') {
        if (digit(at(i_), d)) value = std::min(kSaturated, value * 16 + d);
        ++i_;
      }
      if (i_ < p_.size()) ++i_;
      return value;
    }
    for (int k = 0; k < 2 && digit(at(i_), d); ++k, ++i_) value = value * 16 + d;
    return value;
  }

  // An escape with i_ at the backslash, outside or inside brackets: the
  // weight of what it matches. Sets `unicode` for \p and \P.
  std::size_t Escape(bool& unicode) {
    ++i_;
    if (i_ >= p_.size()) return kAsciiWeight;
    const unsigned char c = at(i_++);
    switch (c) {
      case 'p':
      case 'P':
        ++weight_.unicode_classes;
        unicode = true;
        if (at(i_) == '{') {
          while (i_ < p_.size() && at(i_) != '}') ++i_;
          if (i_ < p_.size()) ++i_;
        } else if (i_ < p_.size()) {
          ++i_;
          SkipContinuation();
        }
        return kUnicodeClassWeight;
      case 'x': {
        const std::size_t value = Hex();
        return value < 0x80 ? LetterWeight(static_cast<unsigned char>(value)) : kLiteralMultiByteWeight;
      }
      case 'D':
      case 'S':
      case 'W':
        return kMultiByteWeight;
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7': {  // octal: at most 0777
        std::size_t value = c - '0';
        for (int k = 0; k < 2 && at(i_) >= '0' && at(i_) <= '7'; ++k) value = value * 8 + (at(i_++) - '0');
        return value < 0x80 ? kAsciiWeight : kLiteralMultiByteWeight;
      }
      case 'w':  // four ranges
        return kAsciiWeight + 1;
      default:
        // \d \s, assertions, control characters, escaped punctuation
        if (c < 0x80) return kAsciiWeight;
        SkipContinuation();
        return kLiteralMultiByteWeight;
    }
  }

  // Under (?i) a letter also matches its other cases, some of them outside
  // ASCII (k, s).
  std::size_t LetterWeight(unsigned char c) const {
    return top_fold() && IsAsciiLetter(c) ? kLiteralMultiByteWeight : kAsciiWeight;
  }
  bool top_fold() const { return groups_.back().fold; }

  // A bracketed class with i_ at the '['.
  std::size_t Class() {
    ++i_;
    bool multi_byte = false, unicode = false;
    std::size_t ranges = 0;
    if (at(i_) == '^') {
      multi_byte = true;
      ++i_;
    }
    if (at(i_) == ']') ++i_;  // a leading ']' is a member
    while (i_ < p_.size() && at(i_) != ']') {
      const unsigned char c = at(i_);
      if (c == '[' && at(i_ + 1) == ':') {
        const std::size_t end = p_.find(":]", i_ + 2);
        if (end != std::string_view::npos) {
          if (at(i_ + 2) == '^') multi_byte = true;
          ranges += 4;  // [:punct:] and [:word:] have four
          i_ = end + 2;
          continue;
        }
      }
      ++ranges;
      if (c == '\\') {
        const unsigned char escaped = at(i_ + 1);
        const std::size_t w = Escape(unicode);
        if (escaped == 'w' || escaped == 's') ranges += 3;
        if (w > kAsciiWeight && escaped != 'w') multi_byte = true;
        continue;
      }
      ++i_;
      if (c >= 0x80) {
        multi_byte = true;
        SkipContinuation();
      }
      // "a-z" is one range: its end is read as a member that adds none.
      if (at(i_) == '-' && at(i_ + 1) != ']' && i_ + 1 < p_.size()) {
        ++i_;
        --ranges;
      }
    }
    if (i_ < p_.size()) ++i_;
    if (unicode) return kUnicodeClassWeight;
    if (multi_byte) return kMultiByteWeight;
    const std::size_t w = kAsciiWeight + ranges / kRangesPerWeight;
    return top_fold() ? std::max(w, kLiteralMultiByteWeight) : w;
  }

  // "(?flags)", "(?flags:", "(?P<name>", "(?:" or "(" with i_ at the '('.
  void OpenGroup() {
    ++i_;
    bool fold = top_fold();
    if (at(i_) == '?') {
      ++i_;
      if (at(i_) == 'P' || at(i_) == '<') {  // a named group
        const std::size_t end = p_.find('>', i_);
        i_ = end == std::string_view::npos ? p_.size() : end + 1;
      } else {
        bool negate = false;
        while (i_ < p_.size() && at(i_) != ':' && at(i_) != ')') {
          if (at(i_) == '-') negate = true;
          if (at(i_) == 'i') fold = !negate;
          ++i_;
        }
        if (at(i_) == ')') {  // flags for the rest of this group
          ++i_;
          top().fold = fold;
          return;
        }
        if (i_ < p_.size()) ++i_;
      }
    }
    groups_.push_back(Group{0, 0, fold});
  }

  void CloseGroup() {
    ++i_;
    if (groups_.size() == 1) return;  // unbalanced: RE2 refuses it
    const std::size_t w = groups_.back().sum;
    groups_.pop_back();
    Atom(w);
  }

  void Step() {
    const unsigned char c = at(i_);
    switch (c) {
      case '\\':
        if (at(i_ + 1) == 'Q') {
          i_ += 2;
          while (i_ < p_.size() && !(at(i_) == '\\' && at(i_ + 1) == 'E')) Literal();
          if (i_ < p_.size()) i_ += 2;
        } else if (at(i_ + 1) == 'E') {
          i_ += 2;
        } else {
          if (at(i_ + 1) == 'z') weight_.end_anchor = true;
          bool unicode = false;
          Atom(Escape(unicode));
        }
        return;
      case '[':
        Atom(Class());
        return;
      case '(':
        OpenGroup();
        return;
      case ')':
        CloseGroup();
        return;
      case '|':
        ++i_;
        top().last = 0;
        return;
      case '*':
      case '+':
      case '?':
        ++i_;
        Repeat(0, 0, true);
        return;
      case '{':
        if (!CountedRepeat()) Literal();
        return;
      case '.':
        ++i_;
        Atom(kMultiByteWeight);
        return;
      case '$':
        weight_.end_anchor = true;
        Literal();
        return;
      default:
        Literal();
    }
  }

  void Literal() {
    const unsigned char c = at(i_++);
    if (c >= 0x80) {
      SkipContinuation();
      Atom(kLiteralMultiByteWeight);
    } else {
      Atom(LetterWeight(c));
    }
  }

  std::string_view p_;
  std::size_t i_ = 0;
  std::vector<Group> groups_;
  PatternWeight weight_;
};

}  // namespace

PatternWeight WeighPattern(std::string_view pattern) { return Scanner(pattern).Run(); }

std::string PatternLimitError(std::string_view pattern, const PatternWeight& weight) {
  if (pattern.size() > kMaxPatternBytes) {
    return "pattern too long - more than " + std::to_string(kMaxPatternBytes) + " bytes";
  }
  if (weight.unicode_classes > kMaxUnicodeClasses) {
    return "pattern too large - more than " + std::to_string(kMaxUnicodeClasses) + " Unicode classes (\\p, \\P)";
  }
  if (weight.repeat_total > kMaxRepeatTotal) {
    return "pattern too large - repetition counts add up to more than " + std::to_string(kMaxRepeatTotal);
  }
  return {};
}

std::string PatternPositionsError(const PatternWeight& weight) {
  if (weight.positions <= kMaxPatternPositions) return {};
  return "pattern too large - more than " + std::to_string(kMaxPatternPositions) +
         " character positions with repetitions expanded";
}

}  // namespace brovin::query::filter_internal
