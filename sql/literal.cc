#include "sql/literal.h"

namespace brovin::sql {

std::string HexLiteral(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  if (bytes.empty()) return "0x00";
  std::string out;
  out.reserve(2 + 2 * bytes.size());
  out += "0x";
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return out;
}

std::string DecimalLiteral(std::int64_t number) { return std::to_string(number); }

}  // namespace brovin::sql
