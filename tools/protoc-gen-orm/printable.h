#ifndef BROVIN_TOOLS_PROTOC_GEN_ORM_PRINTABLE_H_
#define BROVIN_TOOLS_PROTOC_GEN_ORM_PRINTABLE_H_

// Schema text the generator copies into generated code must be printable.

#include <string>
#include <string_view>

namespace brovin::ormgen {

// Names the first control character of `text` (a byte below 0x20, or 0x7f) as
// an error message does, "control character 0x00 at byte 9"; empty when
// there is none.
std::string FindControlCharacter(std::string_view text);

}  // namespace brovin::ormgen

#endif  // BROVIN_TOOLS_PROTOC_GEN_ORM_PRINTABLE_H_
