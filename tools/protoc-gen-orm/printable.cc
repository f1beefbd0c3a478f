/*
 * Finds the first control byte with std::find_if, casting to unsigned char so that bytes of 0x80
 * and above are not read as negative and flagged.
 */
#include "tools/protoc-gen-orm/printable.h"

#include <algorithm>
#include <cstdio>

namespace brovin::ormgen {

std::string FindControlCharacter(std::string_view text) {
  const auto control = std::find_if(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
  if (control == text.end()) return "";
  char byte[8];
  std::snprintf(byte, sizeof byte, "0x%02x", static_cast<unsigned char>(*control));
  return std::string("control character ") + byte + " at byte " + std::to_string(control - text.begin());
}

}  // namespace brovin::ormgen
