#ifndef BROVIN_UTIL_NAME_PATTERNS_H_
#define BROVIN_UTIL_NAME_PATTERNS_H_

// The two patterns that mark word boundaries inside camel-case names, each
// with the text before the boundary in group 1 and the text after it in
// group 2. Replacing every match by "\\1_\\2" with the first pattern, then
// with the second, puts "_" between the words ("CamelCaseName" gives
// "Camel_Case_Name").
//
// Each pattern is compiled once, on first use, and kept for the life of the
// process; the references may be used from any thread.

#include <re2/re2.h>

namespace brovin::util {

// "(.)([A-Z][a-z]+)": any character followed by a capitalised word.
const RE2& FirstCapPattern();

// "([a-z0-9])([A-Z])": a lower-case letter or digit followed by a capital.
const RE2& AllCapPattern();

}  // namespace brovin::util

#endif  // BROVIN_UTIL_NAME_PATTERNS_H_
