#ifndef BROVIN_SERVER_BROVIN_CMD_INTERNAL_TEXT_H_
#define BROVIN_SERVER_BROVIN_CMD_INTERNAL_TEXT_H_

#include <string>
#include <string_view>

namespace brovin::cmd::internal {

// `text` without the white space at either end. White space is what Unicode
// calls so (ASCII blanks and controls \t \n \v \f \r, U+0085, U+00A0, U+1680,
// U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000), read from UTF-8;
// bytes that are not valid UTF-8 are kept.
std::string_view TrimSpace(std::string_view text);

// `text` with the ASCII letters A-Z lower-cased; other bytes unchanged.
std::string AsciiLower(std::string_view text);

// Whether `text` is one or more ASCII letters, digits, '.', '_' or '-'.
bool MatchesNamePattern(std::string_view text);

}  // namespace brovin::cmd::internal

#endif  // BROVIN_SERVER_BROVIN_CMD_INTERNAL_TEXT_H_
