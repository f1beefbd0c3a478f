/*
 * Spells protobuf descriptors as C++ names: package dots become "::", nested message names join
 * with "_", and a oneof member's name is appended in upper camel case.
 */
#include "query/internal/type_names.h"

#include <cctype>
#include <string_view>

namespace brovin::query::filter_internal {

std::string CppTypeName(const google::protobuf::Descriptor& message) {
  const std::string& package = message.file()->package();
  std::string_view local = message.full_name();
  std::string name;
  if (!package.empty()) {
    // The full name starts with the package and a dot, so both go: package "a.b" and full name
    // "a.b.X.Y" leave "X.Y", spelled "a::b::X_Y".
    local.remove_prefix(package.size() + 1);
    for (char c : package) {
      if (c == '.') {
        name += "::";
      } else {
        name += c;
      }
    }
    name += "::";
  }
  for (char c : local) name += c == '.' ? '_' : c;
  return name;
}

std::string HolderTypeName(const google::protobuf::FieldDescriptor& member) {
  std::string name = CppTypeName(*member.containing_type());
  name += '_';
  // The first character and each one after an underscore are raised, and underscores are dropped:
  // "left_normal" gives "LeftNormal".
  bool upper = true;
  for (char c : member.name()) {
    if (c == '_') {
      upper = true;
      continue;
    }
    name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return name;
}

}  // namespace brovin::query::filter_internal
