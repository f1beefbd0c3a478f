/*
 * Compiles the gateway's op-code pattern form into a Pattern, and turns a failed compile into a
 * process exit at start-up. Compile checks its inputs in a fixed order and returns only the first
 * fault it finds. Only after every check passes does it store views of the inputs, so a Pattern
 * never indexes outside its pool.
 */
#include "httproute/pattern.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace brovin::httproute {

util::Result<Pattern> Compile(int version, std::span<const int> op_codes, std::span<const std::string_view> pool,
                              std::string_view verb, PatternOptions options) {
  using util::Error;
  if (version != kPatternVersion) {
    return Error("pattern version " + std::to_string(version) + " is not supported (only 1)");
  }
  if (op_codes.size() % 2 != 0) {
    return Error("op codes come in pairs; got " + std::to_string(op_codes.size()) + " integers");
  }
  // Each pair is checked in full before the next: for {2, 0, 1, 0}, pair 0 passes and pair 2 fails
  // on its op code.
  for (std::size_t i = 0; i < op_codes.size(); i += 2) {
    if (op_codes[i] != kOpLiteral) {
      return Error("op code " + std::to_string(op_codes[i]) + " at position " + std::to_string(i) +
                   " is not supported (only 2, push a literal)");
    }
    const int operand = op_codes[i + 1];
    // A negative operand fails here before it is used as an index. This is what keeps segment() in
    // range without checks of its own.
    if (operand < 0 || static_cast<std::size_t>(operand) >= pool.size()) {
      return Error("operand " + std::to_string(operand) + " at position " + std::to_string(i + 1) +
                   " is outside the pool of " + std::to_string(pool.size()) + " literals");
    }
    const std::string_view literal = pool[static_cast<std::size_t>(operand)];
    if (literal.empty()) return Error("literal " + std::to_string(operand) + " of the pool is empty");
    if (literal.find('/') != std::string_view::npos) {
      return Error("literal " + std::to_string(operand) + " of the pool holds a slash: \"" + std::string(literal) +
                   "\"");
    }
  }
  if (verb.find('/') != std::string_view::npos) return Error("verb \"" + std::string(verb) + "\" holds a slash");
  // This runs after the verb check, so empty op codes with a slashed verb report the verb.
  if (op_codes.empty()) return Error("the pattern has no segment");

  Pattern pattern;
  // Only spans and views are stored, so the caller's arrays must outlive the pattern.
  pattern.op_codes_ = op_codes;
  pattern.pool_ = pool;
  pattern.verb_ = verb;
  pattern.colon_verb_ = options.colon_verb;
  return pattern;
}

Pattern RequirePattern(util::Result<Pattern> compiled) {
  if (compiled.ok()) return std::move(compiled).value();
  // _Exit skips stdio flushing, so the line is written and flushed explicitly before it.
  const std::string line = "Pattern initialization failed: " + compiled.error().ToString() + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  // Start-up has nothing to release; exit handlers could race with threads
  // that the runtime has started.
  std::_Exit(1);
}

}  // namespace brovin::httproute
