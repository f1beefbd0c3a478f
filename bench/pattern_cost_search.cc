// A random search for the costliest MATCH patterns within the limit: shapes
// from all of RE2's syntax (plain, named and non-capturing groups, flag
// groups, empty alternatives, assertions and their repetitions, \C, lazy
// quantifiers) with tails that defeat the DFA, and classes of many ranges
// (negated sets of singletons, non-ASCII singletons over many lead bytes,
// folded) in the shape that keeps most of their copies alive, each compiled
// through the real path and timed (thread CPU time, best of two) on every
// kind of bench/match_texts.h: on distinct values of the given size, at
// least 64 KiB of them, as stored values are met, so that a DFA meets new
// states in each. Prints each new worst cost per weighted unit and every
// case over 500 ns per byte.
//
// Usage: pattern_cost_search [patterns [value bytes [seed]]]

#include <time.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <re2/re2.h>

#include "bench/match_texts.h"
#include "query/internal/pattern_weight.h"
#include "query/internal/regex_cache.h"

namespace brovin::query::filter_internal {
namespace {

double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

const char* const kAtoms[] = {
    "a",    "b",      "[ab]", ".",      "\\C",    "\\W",    "\\w",          "\\pL",
    "\\PL", "\\p{Han}", "\xe4\xb8\x80", "[\xe4\xb8\x80-\xe9\xbe\xa5]", "(?i:k)", "\\b", "\\B", "$",
    "(?m:^)", "(?m:$)", "\\z", "()", "(?:)", "[^a]", "\\d", "(?s:.)", "[a-z0-9_-]"};

// Tails that defeat the DFA: millions of states.
const char* const kTails[] = {"", "[ab]*a[ab]{20}", "(?:[ab]*a[ab]{12}|x)", ""};

class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::string Pattern() {
    if (Below(3) == 0) return ManyRangeShape();
    std::string p = Sequence(0);
    const std::string tail = kTails[Below(4)];
    if (Below(2) != 0) {
      p = (Below(3) == 0 ? "^" : "") + tail + p;
    } else {
      p += tail;
    }
    return Below(3) == 0 ? "^" + p : p;
  }

 private:
  // The shape that keeps the most copies of a class alive: "}" and then n
  // copies of a class that holds "}" and "{", after a loop that lets a
  // thread start anywhere, on a text of "}" and "{". The count is chosen so
  // that the figure lands near the limit.
  std::string ManyRangeShape() {
    const std::string cls = ManyRangeClass();
    const std::size_t each = WeighPattern(cls).cost();
    const std::size_t room = kMaxPatternPositions - 12;
    const std::size_t copies = std::max<std::size_t>(1, room / std::max<std::size_t>(1, each));
    const std::string count = "{" + std::to_string(copies - Below(static_cast<int>(copies / 3) + 1)) + "}";
    switch (Below(3)) {
      case 0:
        return "^.*}" + cls + count;
      case 1:
        return "}" + cls + count + "z";
      default:
        return "(?:" + cls + "|x)" + count + "\\B";
    }
  }

  // Singletons that spread over many ranges and lead bytes, negated or
  // folded or not.
  std::string ManyRangeClass() {
    char buffer[16];
    const bool negated = Below(2) == 0;
    std::string members;
    const int count = 4 + Below(60);
    for (int i = 0; i < count; ++i) {
      char32_t c = 0;
      switch (Below(4)) {
        case 0:  // ASCII, every other byte
          c = static_cast<char32_t>(2 * Below(64) + (negated ? 0 : 1));
          break;
        case 1:  // two bytes, one per lead byte
          c = static_cast<char32_t>(0x80 + 64 * Below(30) + Below(64));
          break;
        case 2:  // three bytes, many under one lead
          c = static_cast<char32_t>(0x4E00 + 2 * Below(64));
          break;
        default:  // three and four bytes, many lead bytes
          c = static_cast<char32_t>(Below(2) == 0 ? 0x1000 * (1 + Below(13)) : 0x10000 + 0x8000 * Below(32));
      }
      if (negated && (c == '}' || c == '{')) continue;
      std::snprintf(buffer, sizeof buffer, "\\x{%X}", static_cast<unsigned>(c));
      members += buffer;
    }
    const std::string fold = Below(3) == 0 ? "(?i)" : "";
    return fold + (negated ? "[^" + members + "]" : "[}{" + members + "]");
  }

  std::string Group(int depth) {
    std::string inner = Sequence(depth + 1);
    if (Below(3) == 0) inner += "|" + (Below(3) == 0 ? std::string() : Sequence(depth + 1));
    switch (Below(6)) {
      case 0:
        return "(" + inner + ")";
      case 1:
        return "(?P<g" + std::to_string(Below(1000)) + ">" + inner + ")";
      case 2:
        return "(?i:" + inner + ")";
      case 3:
        return "(?U:" + inner + ")";
      default:
        return "(?:" + inner + ")";
    }
  }

  std::string Quantifier() {
    switch (Below(12)) {
      case 0:
        return "*";
      case 1:
        return "+";
      case 2:
        return "?";
      case 3:
        return "*?";
      case 4:
        return "{" + std::to_string(1 + Below(40)) + "}";
      case 5: {
        const int low = Below(20);
        return "{" + std::to_string(low) + "," + std::to_string(low + 1 + Below(60)) + "}";
      }
      case 6:
        return "{" + std::to_string(Below(5)) + ",}";
      default:
        return "";
    }
  }

  std::string Sequence(int depth) {
    std::string out;
    for (int i = 1 + Below(4); i > 0; --i) {
      const bool atom = depth > 3 || Below(10) < 6;
      out += atom ? std::string(kAtoms[Below(sizeof kAtoms / sizeof *kAtoms)]) : Group(depth);
      out += Quantifier();
    }
    return out;
  }

  std::mt19937 rng_;
};

int Search(int count, std::size_t bytes, unsigned seed) {
  const int values_per_kind = static_cast<int>(std::max<std::size_t>(1, (std::size_t{64} << 10) / bytes));
  std::vector<std::vector<std::string>> kinds;
  for (int kind = 0; kind < bench::kMatchTextKinds; ++kind) {
    kinds.push_back(bench::MakeMatchValues(static_cast<bench::MatchText>(kind), bytes, values_per_kind));
  }
  Generator generator(seed);
  double worst = 0;
  double worst_per_byte = 0;
  std::string worst_pattern;
  int tried = 0;
  for (int i = 0; tried < count && i < count * 200; ++i) {
    const std::string pattern = generator.Pattern();
    const PatternWeight weight = WeighPattern(pattern);
    if (weight.cost() < 20 || weight.cost() > kMaxPatternPositions) continue;
    const std::shared_ptr<const Pattern> compiled = CompilePattern(pattern);
    if (!compiled->ok()) continue;
    ++tried;
    for (const std::vector<std::string>& values : kinds) {
      double best = 1e9;
      for (int run = 0; run < 2; ++run) {
        const double start = ThreadSeconds();
        for (const std::string& value : values) {
          compiled->re().Match(value, 0, value.size(), RE2::UNANCHORED, nullptr, 0);
        }
        best = std::min(best, ThreadSeconds() - start);
      }
      const double ns_per_byte = best * 1e9 / static_cast<double>(values.size() * bytes);
      const double ns_per_unit = ns_per_byte / static_cast<double>(weight.cost());
      worst_per_byte = std::max(worst_per_byte, ns_per_byte);
      if (ns_per_byte > 500) {
        std::printf("slow %.0f ns/byte %.1f ns/unit cost %zu anchored %d: %s\n", ns_per_byte, ns_per_unit,
                    weight.cost(), weight.anchored_at_start, pattern.c_str());
      }
      if (ns_per_unit > worst) {
        worst = ns_per_unit;
        worst_pattern = pattern;
        std::printf("worst %.2f ns/unit (%.0f ns/byte, cost %zu, anchored %d): %s\n", ns_per_unit, ns_per_byte,
                    weight.cost(), weight.anchored_at_start, pattern.c_str());
        std::fflush(stdout);
      }
    }
  }
  std::printf("tried %d, worst %.2f ns/unit: %s; worst %.0f ns/byte\n", tried, worst, worst_pattern.c_str(),
              worst_per_byte);
  return 0;
}

}  // namespace
}  // namespace brovin::query::filter_internal

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 500;
  const std::size_t bytes = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : std::size_t{64} << 10;
  const unsigned seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 42;
  return brovin::query::filter_internal::Search(count, bytes, seed);
}
