#include "query/internal/pattern_weight.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "query/internal/class_fanout.h"
#include "util/utf8.h"

namespace brovin::query::filter_internal {
namespace {

// Far above every limit, so that sums and products of saturated values
// cannot overflow. Also stands for "no end" in offsets and lengths.
constexpr std::size_t kSaturated = std::size_t{1} << 40;

// The weights, in units of about 7 ns per byte of text in RE2's simulation
// (measured on this project's CI machine kind): what an instruction a thread
// is at costs at every byte, plus what the byte ranges of a class cost each
// time a thread reaches it.
//  - an ASCII character, an ASCII class of up to three members, \d, \s, \C:
constexpr std::size_t kAsciiWeight = 1;
//  - every class, negated, folded or with non-ASCII members alike, weighs
//    at least 1 and one more for every four byte-range instructions a
//    thread at it fans out to as RE2 compiles it (class_fanout.h), and an
//    ASCII class at least one more for every four members (\w has four);
constexpr std::size_t kRangesPerWeight = 4;
//  - at least, for a non-ASCII character or a letter under (?i) (k and s
//    also match characters outside ASCII):
constexpr std::size_t kLiteralMultiByteWeight = 2;
//  - at least, for ".", a negated class, \D \S \W, a class with non-ASCII
//    members:
constexpr std::size_t kMultiByteWeight = 4;
//  - a Unicode class (\p, \P), each one, also inside brackets, where the
//    other members add their ranges:
constexpr std::size_t kUnicodeClassWeight = 12;
//  - an assertion (^ $ \A \z \b \B), and each of the two instructions that
//    a capturing group, plain or named, compiles to:
constexpr std::size_t kZeroWidthWeight = 1;
//  - made optional or repeatable (?, *, +, {n,}, the optional copies of
//    {n,m}): twice its weight, for the instructions that branch.
constexpr std::size_t kOptionalFactor = 2;
// Alternatives add up.

std::size_t Add(std::size_t a, std::size_t b) { return std::min(kSaturated, a + b); }
std::size_t Times(std::size_t a, std::size_t b) {
  if (a == 0 || b == 0) return 0;
  return a >= kSaturated / b ? kSaturated : a * b;
}

bool IsAsciiLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// The pattern as a tree, each node with its expanded sums; children are
// contiguous in Scanner::children_.
struct Node {
  enum Kind : std::uint8_t { kUnit, kSequence, kAlternation, kRepeat };
  Kind kind = kUnit;
  bool begin_text = false;  // a unit: "^" (not under (?m)) or "\A"
  bool capture = false;     // a sequence: a capturing group
  std::size_t weight = 0;   // a unit
  std::size_t min = 0;      // a repetition: required copies
  std::size_t max = 0;      // a repetition: all copies; kSaturated for no bound
  std::size_t first_child = 0;
  std::size_t child_count = 0;
  // Sums over the node with repetitions expanded.
  std::size_t positions = 0;     // instructions, unweighted
  std::size_t weighted = 0;      // weighted, with the optional factor
  std::size_t min_length = 0;    // characters
  std::size_t max_length = 0;    // characters; kSaturated for no bound
  std::size_t count_product = 1; // of the {n,m} counts nested here
};

// One weighted position and the character offsets (from the start of the
// match) at which a thread can be at it.
struct Span {
  std::size_t first;
  std::size_t last;  // kSaturated for no end
  std::size_t weight;
};

class Scanner {
 public:
  explicit Scanner(std::string_view pattern) : p_(pattern) {}

  PatternWeight Run() {
    frames_.push_back(Frame{});
    while (i_ < p_.size()) Step();
    // Unclosed groups (RE2 refuses them) are closed here so their content counts.
    while (frames_.size() > 1) CloseGroup();
    const std::size_t root = EndAlternation(frames_.back());
    const Node& top = nodes_[root];
    weight_.positions = top.weighted;
    weight_.repeat_product_over_limit = top.count_product > kMaxRepeatProduct;
    weight_.anchored_at_start = !bytes_ && StartsAnchored(root) && top.positions <= kMaxExpandedPositions;
    if (weight_.anchored_at_start) weight_.positions_at_one_offset = MostAliveAtOneOffset(root);
    return weight_;
  }

 private:
  // An open group: its finished alternatives and the items of the current one.
  struct Frame {
    std::vector<std::size_t> alternatives;
    std::vector<std::size_t> items;
    bool fold = false;       // (?i)
    bool multiline = false;  // (?m)
    bool capture = false;
  };

  Frame& top() { return frames_.back(); }

  std::size_t NewNode(Node node) {
    nodes_.push_back(node);
    return nodes_.size() - 1;
  }

  std::size_t NewUnit(std::size_t weight, bool zero_width, bool begin_text = false) {
    Node node;
    node.weight = weight;
    node.begin_text = begin_text;
    node.positions = 1;
    node.weighted = weight;
    node.min_length = node.max_length = zero_width ? 0 : 1;
    return NewNode(node);
  }

  void Unit(std::size_t weight, bool zero_width, bool begin_text = false) {
    top().items.push_back(NewUnit(weight, zero_width, begin_text));
  }

  // A sequence or an alternation of `ids`, with its sums.
  std::size_t Composite(Node::Kind kind, const std::vector<std::size_t>& ids, bool capture) {
    Node node;
    node.kind = kind;
    node.capture = capture;
    node.first_child = children_.size();
    node.child_count = ids.size();
    node.min_length = kind == Node::kSequence || ids.empty() ? 0 : kSaturated;
    for (std::size_t id : ids) {
      const Node& child = nodes_[id];
      children_.push_back(id);
      node.positions = Add(node.positions, child.positions);
      node.weighted = Add(node.weighted, child.weighted);
      node.count_product = std::max(node.count_product, child.count_product);
      if (kind == Node::kSequence) {
        node.min_length = Add(node.min_length, child.min_length);
        node.max_length = Add(node.max_length, child.max_length);
      } else {
        node.min_length = std::min(node.min_length, child.min_length);
        node.max_length = std::max(node.max_length, child.max_length);
      }
    }
    return NewNode(node);
  }

  std::size_t EndAlternation(Frame& frame) {
    frame.alternatives.push_back(Composite(Node::kSequence, frame.items, false));
    frame.items.clear();
    if (frame.alternatives.size() == 1) return frame.alternatives.front();
    return Composite(Node::kAlternation, frame.alternatives, false);
  }

  // Repeats the last item: `min` copies, `max` in all (kSaturated: a loop
  // after the required ones). `counted` for {n,m}, which RE2 expands. "x+"
  // is one copy that loops, read as "x*" that cannot be skipped.
  void Repeat(std::size_t min, std::size_t max, bool counted, bool plus = false) {
    if (i_ < p_.size() && p_[i_] == '?') ++i_;  // non-greedy
    if (top().items.empty()) return;             // nothing to repeat: RE2 refuses it
    const std::size_t child_id = top().items.back();
    const Node child = nodes_[child_id];
    Node node;
    node.kind = Node::kRepeat;
    node.min = min;
    node.max = max;
    node.first_child = children_.size();
    node.child_count = 1;
    children_.push_back(child_id);
    const bool loops = max == kSaturated;
    const std::size_t optional = loops ? 1 : max - min;
    node.positions = Times(child.positions, Add(min, optional));
    node.weighted = Add(Times(child.weighted, min), Times(child.weighted, Times(kOptionalFactor, optional)));
    node.min_length = plus ? child.min_length : Times(child.min_length, min);
    node.max_length = loops && child.max_length > 0 ? kSaturated : Times(child.max_length, max);
    // RE2 divides its limit by the upper bound of a count, or by the lower
    // one of {n,}.
    const std::size_t bound = loops ? min : max;
    node.count_product = counted && bound > 0 ? Times(child.count_product, bound) : child.count_product;
    top().items.back() = NewNode(node);
  }

  // Whether RE2 anchors the search at the start: a "^" first in the pattern,
  // through groups it flattens, or first in each of its alternatives.
  bool StartsAnchored(std::size_t root) const {
    std::vector<std::size_t> pending{root};
    while (!pending.empty()) {
      const Node& node = nodes_[pending.back()];
      pending.pop_back();
      switch (node.kind) {
        case Node::kUnit:
          if (!node.begin_text) return false;
          break;
        case Node::kSequence:
          if (node.capture || node.child_count == 0) return false;
          pending.push_back(children_[node.first_child]);
          break;
        case Node::kAlternation:
          for (std::size_t k = 0; k < node.child_count; ++k) pending.push_back(children_[node.first_child + k]);
          break;
        case Node::kRepeat:
          return false;
      }
    }
    return true;
  }

  // The most weight alive at one character offset of an anchored search:
  // each position is alive over the offsets at which a thread can reach it.
  std::size_t MostAliveAtOneOffset(std::size_t root) const {
    struct Visit {
      std::size_t id;
      std::size_t first;  // offsets at which the node can start
      std::size_t last;
      std::size_t factor;
    };
    std::vector<Span> spans;
    std::vector<Visit> stack{{root, 0, 0, 1}};
    auto shift = [](std::size_t offset, std::size_t by) { return offset == kSaturated ? kSaturated : Add(offset, by); };
    while (!stack.empty()) {
      const Visit v = stack.back();
      stack.pop_back();
      const Node& node = nodes_[v.id];
      const std::size_t* child = children_.data() + node.first_child;
      switch (node.kind) {
        case Node::kUnit:
          spans.push_back(Span{v.first, v.last, Times(node.weight, v.factor)});
          break;
        case Node::kSequence: {
          std::size_t first = v.first, last = v.last;
          for (std::size_t k = 0; k < node.child_count; ++k) {
            const Node& c = nodes_[child[k]];
            stack.push_back(Visit{child[k], first, last, v.factor});
            first = shift(first, c.min_length);
            last = c.max_length == kSaturated ? kSaturated : shift(last, c.max_length);
          }
          break;
        }
        case Node::kAlternation:
          for (std::size_t k = 0; k < node.child_count; ++k) stack.push_back(Visit{child[k], v.first, v.last, v.factor});
          break;
        case Node::kRepeat: {
          const Node& c = nodes_[child[0]];
          // A loop is one more copy after the required ones, alive from
          // where it can start on.
          const bool loops = node.max == kSaturated;
          const std::size_t copies = loops ? node.min + 1 : node.max;
          for (std::size_t k = 0; k < copies; ++k) {
            const bool open_ended = (loops && k == node.min && c.max_length > 0) || c.max_length == kSaturated;
            const std::size_t first = shift(v.first, Times(c.min_length, k));
            const std::size_t last = open_ended ? kSaturated : shift(v.last, Times(c.max_length, k));
            const std::size_t factor = k < node.min ? v.factor : Times(v.factor, kOptionalFactor);
            stack.push_back(Visit{child[0], first, last, factor});
          }
          break;
        }
      }
    }
    // A sweep over the offsets where spans begin and end.
    std::vector<std::pair<std::size_t, std::int64_t>> events;
    events.reserve(2 * spans.size());
    for (const Span& s : spans) {
      const auto w = static_cast<std::int64_t>(s.weight);
      events.emplace_back(s.first, w);
      if (s.last != kSaturated) events.emplace_back(s.last + 1, -w);
    }
    std::sort(events.begin(), events.end());
    std::int64_t alive = 0, most = 0;
    for (std::size_t k = 0; k < events.size(); ++k) {
      alive += events[k].second;
      if (k + 1 == events.size() || events[k + 1].first != events[k].first) most = std::max(most, alive);
    }
    return std::min(kSaturated, static_cast<std::size_t>(most));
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
        Repeat(low, open ? kSaturated : std::max(low, high), true);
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

  // What an escape stands for.
  struct Member {
    enum Kind : std::uint8_t { kRune, kSet, kUnicodeClass, kZeroWidth, kAnyByte };
    Kind kind = kRune;
    char32_t rune = 0;                  // kRune
    RuneSet set;                        // kSet: \d \s \w and their negations
    std::size_t weight = kAsciiWeight;  // kSet: the least its kind weighs
  };

  // The escape at i_ (the backslash), outside or inside brackets. Counts
  // \p and \P; notes \C.
  Member ReadEscape() {
    Member m;
    ++i_;
    if (i_ >= p_.size()) {
      m.rune = '\\';
      return m;
    }
    const unsigned char c = at(i_++);
    switch (c) {
      case 'p':
      case 'P':
        ++weight_.unicode_classes;
        m.kind = Member::kUnicodeClass;
        if (at(i_) == '{') {
          while (i_ < p_.size() && at(i_) != '}') ++i_;
          if (i_ < p_.size()) ++i_;
        } else if (i_ < p_.size()) {
          ++i_;
          SkipContinuation();
        }
        return m;
      case 'x':
        m.rune = static_cast<char32_t>(std::min<std::size_t>(Hex(), kMaxRune));
        return m;
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7': {  // octal: at most 0777
        m.rune = c - '0';
        for (int k = 0; k < 2 && at(i_) >= '0' && at(i_) <= '7'; ++k) m.rune = m.rune * 8 + (at(i_++) - '0');
        return m;
      }
      case 'd':
      case 's':
      case 'w':
      case 'D':
      case 'S':
      case 'W':
        m.kind = Member::kSet;
        m.set = PerlClass(c, top().fold);
        m.weight = c == 'w' ? kAsciiWeight + 1 : c < 'a' ? kMultiByteWeight : kAsciiWeight;
        return m;
      case 'C':
        bytes_ = true;
        m.kind = Member::kAnyByte;
        return m;
      case 'A':
      case 'z':
      case 'b':
      case 'B':
        m.kind = Member::kZeroWidth;
        return m;
      default: {
        constexpr std::string_view kControlNames = "afnrtv", kControls = "\a\f\n\r\t\v";
        if (const std::size_t k = kControlNames.find(static_cast<char>(c)); k != std::string_view::npos) {
          m.rune = static_cast<unsigned char>(kControls[k]);
          return m;
        }
        // Escaped punctuation, or any other character as itself.
        --i_;
        m.rune = ReadRune();
        return m;
      }
    }
  }

  // The UTF-8 character at i_; a byte that begins none stands for itself.
  char32_t ReadRune() {
    const std::size_t length = util::UTF8SequenceLength(p_.substr(i_));
    if (length == 0) return at(i_++);
    const char32_t rune = util::UTF8Decode(p_.substr(i_), length);
    i_ += length;
    return rune;
  }

  // \d \s \w, or with an upper-case letter their negation; RE2 folds the
  // class first and negates it after.
  static RuneSet PerlClass(unsigned char c, bool fold) {
    static constexpr std::pair<char32_t, char32_t> kDigit[] = {{'0', '9'}};
    static constexpr std::pair<char32_t, char32_t> kSpace[] = {{'\t', '\n'}, {'\f', '\r'}, {' ', ' '}};
    static constexpr std::pair<char32_t, char32_t> kWord[] = {{'0', '9'}, {'A', 'Z'}, {'_', '_'}, {'a', 'z'}};
    RuneSet set;
    const unsigned char lower = c | 0x20;
    const auto add = [&](const auto& ranges) {
      for (const auto& [lo, hi] : ranges) fold ? set.AddFolded(lo, hi) : set.Add(lo, hi);
    };
    if (lower == 'd') add(kDigit);
    if (lower == 's') add(kSpace);
    if (lower == 'w') add(kWord);
    if (c != lower) set.Negate();
    return set;
  }

  // A POSIX class by its name ("alpha"); empty for a name RE2 does not know.
  static RuneSet PosixClass(std::string_view name, bool fold) {
    struct Posix {
      std::string_view name;
      std::pair<char32_t, char32_t> ranges[4];
    };
    static constexpr Posix kPosix[] = {
        {"alnum", {{'0', '9'}, {'A', 'Z'}, {'a', 'z'}}},
        {"alpha", {{'A', 'Z'}, {'a', 'z'}}},
        {"ascii", {{0, 0x7F}}},
        {"blank", {{'\t', '\t'}, {' ', ' '}}},
        {"cntrl", {{0, 0x1F}, {0x7F, 0x7F}}},
        {"digit", {{'0', '9'}}},
        {"graph", {{'!', '~'}}},
        {"lower", {{'a', 'z'}}},
        {"print", {{' ', '~'}}},
        {"punct", {{'!', '/'}, {':', '@'}, {'[', '`'}, {'{', '~'}}},
        {"space", {{'\t', '\r'}, {' ', ' '}}},
        {"upper", {{'A', 'Z'}}},
        {"word", {{'0', '9'}, {'A', 'Z'}, {'a', 'z'}, {'_', '_'}}},
        {"xdigit", {{'0', '9'}, {'A', 'F'}, {'a', 'f'}}},
    };
    RuneSet set;
    for (const Posix& posix : kPosix) {
      if (posix.name != name) continue;
      for (const auto& [lo, hi] : posix.ranges) {
        if (hi == 0) continue;  // unused entry
        fold ? set.AddFolded(lo, hi) : set.Add(lo, hi);
      }
    }
    return set;
  }

  // What a class costs: at least `least`, the measured weight of its kind,
  // and one more for every four instructions a thread at it fans out to.
  static std::size_t SetWeight(const RuneSet& set, std::size_t least) {
    return std::max(least, kAsciiWeight + set.Fanout() / kRangesPerWeight);
  }

  // A character outside brackets. Under (?i) a letter also matches its
  // other cases, some of them outside ASCII (k, s).
  std::size_t RuneWeight(char32_t c) const {
    const bool fold = frames_.back().fold;
    const bool letter = c < 0x80 && IsAsciiLetter(static_cast<unsigned char>(c));
    const std::size_t least = c >= 0x80 || (fold && letter) ? kLiteralMultiByteWeight : kAsciiWeight;
    if (!fold || !(letter || c >= 0x80)) return least;
    RuneSet set;
    set.AddFolded(c, c);
    return SetWeight(set, least);
  }

  // A bracketed class with i_ at the '['. Its weight is at least what its
  // kind was measured at (an ASCII class one more for every four members,
  // a class that reaches outside ASCII 4), and at least what its ranges
  // cost as RE2 compiles them. Each \p or \P in it weighs as one alone, and
  // the other members add their ranges.
  std::size_t Class() {
    ++i_;
    const bool fold = top().fold;
    bool negated = false, multi_byte = false;
    std::size_t members = 0, unicode = 0, least = kAsciiWeight;
    RuneSet set;
    if (at(i_) == '^') {
      negated = multi_byte = true;
      ++i_;
    }
    for (bool first = true; i_ < p_.size() && (first || at(i_) != ']'); first = false) {
      ++members;
      if (at(i_) == '[' && at(i_ + 1) == ':') {
        const std::size_t end = p_.find(":]", i_ + 2);
        if (end != std::string_view::npos) {
          const bool negated_posix = at(i_ + 2) == '^';
          const std::size_t name = i_ + 2 + (negated_posix ? 1 : 0);
          RuneSet posix = PosixClass(p_.substr(name, end - name), fold);
          if (negated_posix) {
            posix.Negate();
            multi_byte = true;
          }
          set.AddSet(posix);
          members += 3;  // [:punct:] and [:word:] have four
          i_ = end + 2;
          continue;
        }
      }
      const unsigned char escaped = at(i_) == '\\' ? at(i_ + 1) : 0;
      if (escaped == 'w' || escaped == 's') members += 3;  // four ranges, as measured
      Member lo = ClassMember();
      if (lo.kind == Member::kUnicodeClass) {
        ++unicode;
        continue;
      }
      if (lo.kind == Member::kSet) {
        set.AddSet(lo.set);
        least = std::max(least, lo.weight);
        continue;
      }
      char32_t hi = lo.rune;
      // "a-z" is one member; a '-' first or last is itself.
      if (at(i_) == '-' && i_ + 1 < p_.size() && at(i_ + 1) != ']') {
        ++i_;
        const Member end = ClassMember();
        if (end.kind == Member::kRune) hi = end.rune;
      }
      if (std::max(lo.rune, hi) >= 0x80) multi_byte = true;
      fold ? set.AddFolded(lo.rune, hi) : set.Add(lo.rune, hi);
    }
    if (i_ < p_.size()) ++i_;
    if (unicode > 0) {
      if (set.empty()) return Times(unicode, kUnicodeClassWeight);
      if (negated) set.Negate();
      return Add(Times(unicode, kUnicodeClassWeight), set.Fanout() / kRangesPerWeight);
    }
    if (negated) set.Negate();
    least = multi_byte ? kMultiByteWeight : std::max(least, kAsciiWeight + members / kRangesPerWeight);
    if (fold) least = std::max(least, kLiteralMultiByteWeight);
    return SetWeight(set, least);
  }

  // One member of a bracketed class at i_: a character, an escape or a
  // POSIX class.
  Member ClassMember() {
    if (at(i_) == '\\') {
      Member m = ReadEscape();
      // Assertions and \C are no class members: RE2 refuses them.
      if (m.kind == Member::kZeroWidth || m.kind == Member::kAnyByte) m.kind = Member::kRune;
      return m;
    }
    Member m;
    m.rune = ReadRune();
    return m;
  }

  // "(?flags)", "(?flags:", "(?P<name>", "(?<name>", "(?:" or "(" with i_
  // at the '('.
  void OpenGroup() {
    ++i_;
    Frame frame;
    frame.fold = top().fold;
    frame.multiline = top().multiline;
    frame.capture = true;
    if (at(i_) == '?') {
      ++i_;
      if (at(i_) == 'P' || at(i_) == '<') {  // a named group
        const std::size_t end = p_.find('>', i_);
        i_ = end == std::string_view::npos ? p_.size() : end + 1;
      } else {
        frame.capture = false;
        bool negate = false;
        while (i_ < p_.size() && at(i_) != ':' && at(i_) != ')') {
          if (at(i_) == '-') negate = true;
          if (at(i_) == 'i') frame.fold = !negate;
          if (at(i_) == 'm') frame.multiline = !negate;
          ++i_;
        }
        if (at(i_) == ')') {  // flags for the rest of this group
          ++i_;
          top().fold = frame.fold;
          top().multiline = frame.multiline;
          return;
        }
        if (i_ < p_.size()) ++i_;
      }
    }
    frames_.push_back(std::move(frame));
  }

  void CloseGroup() {
    if (frames_.size() == 1) return;  // unbalanced: RE2 refuses it
    Frame frame = std::move(frames_.back());
    frames_.pop_back();
    std::size_t id = EndAlternation(frame);
    // Its two instructions record where the group starts and ends.
    if (frame.capture) {
      id = Composite(Node::kSequence, {NewUnit(kZeroWidthWeight, true), id, NewUnit(kZeroWidthWeight, true)}, true);
    }
    top().items.push_back(id);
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
          const unsigned char escaped = at(i_ + 1);
          if (escaped == 'z') weight_.end_anchor = true;
          const Member m = ReadEscape();
          switch (m.kind) {
            case Member::kRune:
              Unit(RuneWeight(m.rune), false);
              break;
            case Member::kSet:
              Unit(SetWeight(m.set, m.weight), false);
              break;
            case Member::kUnicodeClass:
              Unit(kUnicodeClassWeight, false);
              break;
            case Member::kZeroWidth:
              Unit(kZeroWidthWeight, true, escaped == 'A');
              break;
            case Member::kAnyByte:
              Unit(kAsciiWeight, false);
              break;
          }
        }
        return;
      case '[':
        Unit(Class(), false);
        return;
      case '(':
        OpenGroup();
        return;
      case ')':
        ++i_;
        CloseGroup();
        return;
      case '|': {
        ++i_;
        Frame& frame = top();
        frame.alternatives.push_back(Composite(Node::kSequence, frame.items, false));
        frame.items.clear();
        return;
      }
      case '*':
      case '+':
        ++i_;
        Repeat(0, kSaturated, false, c == '+');
        return;
      case '?':
        ++i_;
        Repeat(0, 1, false);
        return;
      case '{':
        if (!CountedRepeat()) Literal();
        return;
      case '.':  // its ranges (five leading, one below each) weigh less
        ++i_;
        Unit(kMultiByteWeight, false);
        return;
      case '^':
        ++i_;
        Unit(kZeroWidthWeight, true, !top().multiline);
        return;
      case '$':
        ++i_;
        weight_.end_anchor = true;
        Unit(kZeroWidthWeight, true);
        return;
      default:
        Literal();
    }
  }

  void Literal() { Unit(RuneWeight(ReadRune()), false); }

  std::string_view p_;
  std::size_t i_ = 0;
  std::vector<Frame> frames_;
  std::vector<Node> nodes_;
  std::vector<std::size_t> children_;
  bool bytes_ = false;  // \C: a character may be read a byte at a time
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
  const std::size_t cost = weight.cost();
  if (cost <= kMaxPatternPositions) return {};
  const std::string figure = cost >= kSaturated ? "over " + std::to_string(kMaxExpandedPositions) : std::to_string(cost);
  const std::string limit = std::to_string(kMaxPatternPositions);
  if (weight.anchored_at_start) {
    return "pattern too large - " + figure + " weighted character positions alive at one offset, more than " +
           limit + ": use smaller repetition counts or fewer alternatives";
  }
  return "pattern too large - " + figure + " weighted character positions with repetitions expanded, more than " +
         limit +
         ": anchor it at the start with ^, use smaller repetition counts, or a StringArrayCondition IN for a list "
         "of exact names";
}

}  // namespace brovin::query::filter_internal
