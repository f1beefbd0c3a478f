#ifndef BROVIN_HTTPROUTE_PATTERN_H_
#define BROVIN_HTTPROUTE_PATTERN_H_

// Route patterns of the HTTP/JSON gateway: a small compiler from the
// gateway's pattern form (op codes over a string pool, plus a verb) to a
// compiled pattern.
//
// The pattern form: op codes come in pairs (operation, operand). The only
// operation is kOpLiteral, which pushes the pool literal at the operand's
// index as the pattern's next path segment. "/api/v1/gorm/alert/create" is
// version 1, op codes {2, 0, 2, 1, 2, 2, 2, 3, 2, 4}, pool {"api", "v1",
// "gorm", "alert", "create"}, verb "".
//
// A compiled Pattern holds views of its inputs and allocates nothing: the op
// codes, the pool and the verb must outlive it (the route tables compile
// constant data). Patterns are only built and held; nothing here matches a
// request path.
//
// Thread-safety: Compile is a pure function; a Pattern is immutable.

#include <cstddef>
#include <span>
#include <string_view>

#include "util/error.h"

namespace brovin::httproute {

// The pattern-format version Compile accepts.
inline constexpr int kPatternVersion = 1;
// Pushes the pool literal at the operand's index as the next segment.
inline constexpr int kOpLiteral = 2;

// The option record Compile applies before building the pattern.
struct PatternOptions {
  // Whether a ":verb" suffix of the last segment is read as a verb. The
  // route tables always set it.
  bool colon_verb = false;
};

class Pattern {
 public:
  // An empty pattern (no segment): the state of a slot not yet filled.
  Pattern() = default;

  // Compiled state lives in one place: moved into its slot, never copied.
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;
  Pattern(Pattern&&) noexcept = default;
  Pattern& operator=(Pattern&&) noexcept = default;

  std::size_t segment_count() const noexcept { return op_codes_.size() / 2; }
  // REQUIRES: i < segment_count()
  std::string_view segment(std::size_t i) const noexcept {
    return pool_[static_cast<std::size_t>(op_codes_[2 * i + 1])];
  }
  std::string_view verb() const noexcept { return verb_; }
  bool colon_verb() const noexcept { return colon_verb_; }

 private:
  friend util::Result<Pattern> Compile(int version, std::span<const int> op_codes,
                                       std::span<const std::string_view> pool, std::string_view verb,
                                       PatternOptions options);

  std::span<const int> op_codes_;
  std::span<const std::string_view> pool_;
  std::string_view verb_;
  bool colon_verb_ = false;
};

// Compiles a pattern, or returns the first fault of its inputs:
//   "pattern version <v> is not supported (only 1)"
//   "op codes come in pairs; got <n> integers"
//   "op code <c> at position <i> is not supported (only 2, push a literal)"
//   "operand <o> at position <i> is outside the pool of <n> literals"
//   "literal <k> of the pool is empty"
//   "literal <k> of the pool holds a slash: \"<text>\""
//   "verb \"<text>\" holds a slash"
//   "the pattern has no segment"
// Positions count op codes from 0; <k> is the pool index. Only literals that
// the op codes push are checked.
util::Result<Pattern> Compile(int version, std::span<const int> op_codes, std::span<const std::string_view> pool,
                              std::string_view verb, PatternOptions options);

// The start-up step for a compile that must not fail: returns the pattern
// unchanged, or writes "Pattern initialization failed: <error text>" and a
// newline to standard error (directly, so no log setting can hide it) and
// ends the process with exit status 1, without running exit handlers.
Pattern RequirePattern(util::Result<Pattern> compiled);

}  // namespace brovin::httproute

#endif  // BROVIN_HTTPROUTE_PATTERN_H_
