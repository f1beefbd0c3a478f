// A random search for the costliest MATCH patterns within the limit: shapes
// from all of RE2's syntax (plain, named and non-capturing groups, flag
// groups, empty alternatives, assertions and their repetitions, \C, lazy
// quantifiers) with tails that defeat the DFA, each compiled through the
// real path and timed on seven texts chosen to keep threads alive. Prints
// each new worst cost per weighted unit and every case over 500 ns per byte.
//
// Usage: pattern_cost_search [patterns [text bytes]]
#include "query/internal/pattern_weight.h"
#include "query/internal/regex_cache.h"
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <random>
#include <re2/re2.h>
#include <string>
#include <vector>
using namespace brovin::query::filter_internal;
double Cpu() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}
std::mt19937 rng(42);
int R(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
const char *kAtoms[] = {
    "a",         "b",        "[ab]",         ".",
    "\\C",       "\\W",      "\\w",          "\\pL",
    "\\PL",      "\\p{Han}", "\xe4\xb8\x80", "[\xe4\xb8\x80-\xe9\xbe\xa5]",
    "(?i:k)",    "\\b",      "\\B",          "$",
    "(?m:^)",    "(?m:$)",   "\\z",          "()",
    "(?:)",      "[^a]",     "\\d",          "(?s:.)",
    "[a-z0-9_-]"};
std::string Gen(int depth) {
  std::string out;
  int n = 1 + R(4);
  for (int i = 0; i < n; ++i) {
    std::string item;
    int k = depth > 3 ? 0 : R(10);
    if (k < 6)
      item = kAtoms[R(sizeof kAtoms / sizeof *kAtoms)];
    else {
      std::string inner = Gen(depth + 1);
      if (R(3) == 0)
        inner += "|" + (R(3) == 0 ? std::string() : Gen(depth + 1));
      switch (R(6)) {
      case 0:
        item = "(" + inner + ")";
        break;
      case 1:
        item = "(?P<g" + std::to_string(R(1000)) + ">" + inner + ")";
        break;
      case 2:
        item = "(?i:" + inner + ")";
        break;
      case 3:
        item = "(?U:" + inner + ")";
        break;
      default:
        item = "(?:" + inner + ")";
        break;
      }
    }
    switch (R(12)) {
    case 0:
      item += "*";
      break;
    case 1:
      item += "+";
      break;
    case 2:
      item += "?";
      break;
    case 3:
      item += "*?";
      break;
    case 4:
      item += "{" + std::to_string(1 + R(40)) + "}";
      break;
    case 5: {
      int lo = R(20);
      item +=
          "{" + std::to_string(lo) + "," + std::to_string(lo + 1 + R(60)) + "}";
      break;
    }
    case 6:
      item += "{" + std::to_string(R(5)) + ",}";
      break;
    default:
      break;
    }
    out += item;
  }
  return out;
}
void AppendUTF8(std::string &out, char32_t c) {
  if (c < 0x80)
    out += char(c);
  else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}
std::string Text(int kind, size_t bytes) {
  std::string t;
  uint32_t x = 12345;
  while (t.size() < bytes) {
    x = x * 1103515245 + 12345;
    uint32_t r = x >> 16;
    switch (kind) {
    case 0:
      t += (r & 1) ? 'a' : 'b';
      break;
    case 1:
      t += 'a';
      break;
    case 2:
      t += char(' ' + r % 95);
      break;
    case 3:
      AppendUTF8(t, 0x4e00 + r % 0x5000);
      break;
    case 4:
      AppendUTF8(t, 0x4e00);
      break;
    case 5:
      AppendUTF8(t, 0x100 + r % 0x80);
      break;
    default: {
      int m = r % 4;
      if (m == 0)
        t += 'a';
      else if (m == 1)
        t += 'k';
      else if (m == 2)
        AppendUTF8(t, 0x4e00 + r % 64);
      else
        AppendUTF8(t, 0x212A);
    }
    }
  }
  return t;
}
int main(int argc, char **argv) {
  int count = argc > 1 ? atoi(argv[1]) : 500;
  size_t bytes = argc > 2 ? atol(argv[2]) : (64 << 10);
  std::vector<std::string> texts;
  for (int k = 0; k < 7; ++k)
    texts.push_back(Text(k, bytes));
  const char *tails[] = {"", "[ab]*a[ab]{20}", "(?:[ab]*a[ab]{12}|x)", ""};
  double worst = 0;
  std::string worst_p;
  int tried = 0;
  for (int i = 0; tried < count && i < count * 200; ++i) {
    std::string p = Gen(0);
    if (R(2))
      p = (R(3) == 0 ? "^" : "") + std::string(tails[R(4)]) + p;
    else
      p += tails[R(4)];
    if (R(3) == 0)
      p = "^" + p;
    PatternWeight w = WeighPattern(p);
    if (w.cost() < 20 || w.cost() > kMaxPatternPositions)
      continue;
    auto c = CompilePattern(p);
    if (!c->ok())
      continue;
    ++tried;
    for (auto &t : texts) {
      double best = 1e9;
      for (int rep = 0; rep < 2; ++rep) {
        double a = Cpu();
        c->re().Match(t, 0, t.size(), RE2::UNANCHORED, nullptr, 0);
        double b = Cpu();
        best = std::min(best, b - a);
      }
      double per_byte = best * 1e9 / t.size(); // ns
      double per_unit = per_byte / w.cost();
      if (per_byte > 500)
        printf("slow %.0f ns/byte %.1f ns/unit cost %zu anch %d: %s\n",
               per_byte, per_unit, w.cost(), w.anchored_at_start, p.c_str());
      if (per_unit > worst) {
        worst = per_unit;
        worst_p = p;
        printf("worst %.2f ns/unit (%.0f ns/byte, cost %zu, anchored %d): %s\n",
               per_unit, per_byte, w.cost(), w.anchored_at_start, p.c_str());
        fflush(stdout);
      }
    }
  }
  printf("tried %d, worst %.2f ns/unit: %s\n", tried, worst, worst_p.c_str());
}
