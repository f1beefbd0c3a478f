// The field-error JSON reader on arbitrary input: no crash, and what it
// reads writes out as JSON that reads back to the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "rpc/errfields/field_info_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view json(reinterpret_cast<const char*>(data), size);
  ::tolva::rpc::FieldInfo info;
  if (!brovin::errfields::UnmarshalJSON(info, json).ok()) return 0;
  const std::string written = brovin::errfields::MarshalJSON(info);
  ::tolva::rpc::FieldInfo back;
  if (!brovin::errfields::UnmarshalJSON(back, written).ok()) std::abort();
  if (brovin::errfields::MarshalJSON(back) != written) std::abort();
  return 0;
}
