/*
 * Formats values as SQL literals: bytes as "0x" and two upper-case hex digits per byte, and
 * integers as their decimal text.
 */
#include "sql/literal.h"

namespace brovin::sql {

void AppendHexLiteral(std::string_view bytes, std::string& out) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  if (bytes.empty()) {
    out += "0x00";
    return;
  }
  out.reserve(out.size() + 2 + 2 * bytes.size());
  out += "0x";
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // High nibble first, then the low one, so the byte 0xAB gives "AB" and 0x0F gives "0F", always
    // two digits.
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
}

std::string HexLiteral(std::string_view bytes) {
  std::string out;
  AppendHexLiteral(bytes, out);
  return out;
}

std::string DecimalLiteral(std::int64_t number) { return std::to_string(number); }

}  // namespace brovin::sql
