// The error-detail JSON reader on arbitrary input: no crash, and what it
// reads writes out as JSON that reads back to the same message (codes with
// a name keep their number).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rpc/errdetails/target_info_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view json(reinterpret_cast<const char*>(data), size);
  ::tolva::rpc::TargetInfo info;
  if (!brovin::errdetails::UnmarshalJSON(info, json).ok()) return 0;
  ::tolva::rpc::TargetInfo back;
  if (!brovin::errdetails::UnmarshalJSON(back, brovin::errdetails::MarshalJSON(&info)).ok()) std::abort();
  if (back.code() != info.code() || back.message() != info.message() || back.target() != info.target()) {
    std::abort();
  }
  return 0;
}
