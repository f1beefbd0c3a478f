/*
 * Each accessor keeps a function-local LazyRE2, compiled on first use with RE2::Quiet, so compile
 * errors are not logged.
 */
#include "util/name_patterns.h"

namespace brovin::util {

const RE2& FirstCapPattern() {
  static LazyRE2 pattern = {"(.)([A-Z][a-z]+)", RE2::Quiet};
  return *pattern;
}

const RE2& AllCapPattern() {
  static LazyRE2 pattern = {"([a-z0-9])([A-Z])", RE2::Quiet};
  return *pattern;
}

}  // namespace brovin::util
