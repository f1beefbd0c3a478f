#ifndef BROVIN_UTIL_JSON_TEXT_H_
#define BROVIN_UTIL_JSON_TEXT_H_

// Writing texts as JSON strings, the way the platform's JSON forms expect.
//
// AppendJSONString appends `text` as a JSON string literal, quotes included:
// '"' and '\' are escaped, line feed, carriage return, tab, backspace and
// form feed get their short escapes, other control characters \u00XX (lower-
// case hex), U+2028 and U+2029 their \u escapes, and bytes that are not valid
// UTF-8 are written as U+FFFD. With `escape_html`, '<', '>' and '&' are
// written as \u003c, \u003e and \u0026. The result is always valid JSON.
//
// Thread-safe; no shared state. Allocates only when `out` grows; writers
// that reserve JSONStringSize first allocate once.

#include <cstddef>
#include <string>
#include <string_view>

namespace brovin::util {

void AppendJSONString(std::string& out, std::string_view text, bool escape_html);

// The number of bytes AppendJSONString appends for `text`, quotes included.
std::size_t JSONStringSize(std::string_view text, bool escape_html);

}  // namespace brovin::util

#endif  // BROVIN_UTIL_JSON_TEXT_H_
