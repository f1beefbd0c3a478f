#ifndef BROVIN_SQL_LITERAL_H_
#define BROVIN_SQL_LITERAL_H_

// The only two formatters whose output may stand inside condition text.
// Both write a closed alphabet ("0x" and hex digits; an optional "-" and
// decimal digits), so no input can change what the condition means.

#include <cstdint>
#include <string>
#include <string_view>

namespace brovin::sql {

// "0x" and two upper-case hex digits per byte, no separator: a 16-byte UUID
// gives "0x" and 32 digits. An empty byte string gives "0x00".
std::string HexLiteral(std::string_view bytes);
// Appends HexLiteral(bytes) to `out`.
void AppendHexLiteral(std::string_view bytes, std::string& out);

// The number in decimal, with "-" when negative.
std::string DecimalLiteral(std::int64_t number);

}  // namespace brovin::sql

#endif  // BROVIN_SQL_LITERAL_H_
