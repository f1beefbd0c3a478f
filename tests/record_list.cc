// Prints every record of the record table, one per line: its C++ type and
// whether the table calls a list filter for it ("<type> <0|1>"). The check
// of what brovin carries (check_record_code.cmake) takes its expectations
// from here, so they follow the record files without a second list.
#include <cstdio>
#include <string>

#include <google/protobuf/descriptor.h>

#include "orm/record_table.h"

namespace {

// protoc's C++ name of a message: the package's namespaces, then the
// enclosing messages joined by "_".
std::string CppName(const google::protobuf::Descriptor& d) {
  std::string name = d.name();
  for (const google::protobuf::Descriptor* outer = d.containing_type(); outer != nullptr;
       outer = outer->containing_type()) {
    name = outer->name() + "_" + name;
  }
  std::string ns;
  for (char c : d.file()->package()) {
    if (c == '.') {
      ns += "::";
    } else {
      ns += c;
    }
  }
  return ns.empty() ? name : ns + "::" + name;
}

}  // namespace

int main() {
  for (const brovin::orm::RecordFile* file : brovin::orm::RecordFiles()) {
    for (const brovin::orm::RecordType& type : file->records) {
      std::printf("%s %d\n", CppName(*type.descriptor()).c_str(), type.before_list != nullptr ? 1 : 0);
    }
  }
  return 0;
}
