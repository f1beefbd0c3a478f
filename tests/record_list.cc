// Prints every record of the record table, one per line: its C++ type and
// whether the table calls a list filter for it ("<type> <0|1>"). The check
// of what brovin carries (check_record_code.cmake) takes its expectations
// from here, so they follow the record files without a second list.
#include <cstdio>

#include "orm/record_table.h"
#include "query/internal/type_names.h"

int main() {
  for (const brovin::orm::RecordFile* file : brovin::orm::RecordFiles()) {
    for (const brovin::orm::RecordType& type : file->records) {
      std::printf("%s %d\n", brovin::query::filter_internal::CppTypeName(*type.descriptor()).c_str(),
                  type.before_list != nullptr ? 1 : 0);
    }
  }
  return 0;
}
