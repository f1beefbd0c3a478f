#ifndef BROVIN_QUERY_INTERNAL_LOWER_CASE_H_
#define BROVIN_QUERY_INTERNAL_LOWER_CASE_H_

#include <string_view>

namespace brovin::query::filter_internal {

// Whether `a` and `b` are equal byte for byte once both are lower-cased by
// the Unicode simple lower-case mapping (one code point to one code point,
// as ICU's u_tolower). Bytes that are not part of well-formed UTF-8 are left
// as they are, so they only equal themselves. Allocates nothing.
bool EqualLowered(std::string_view a, std::string_view b);

}  // namespace brovin::query::filter_internal

#endif  // BROVIN_QUERY_INTERNAL_LOWER_CASE_H_
