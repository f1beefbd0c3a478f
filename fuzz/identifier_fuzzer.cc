// The resource identifier readers on arbitrary input: no crash, and the JSON
// written is always a valid JSON string that holds the identifier text
// (or "null" for the empty text) whenever that text is UTF-8.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "rpc/resource/identifier.h"
#include "util/utf8.h"

namespace {

bool IsUTF8(std::string_view s) {
  while (!s.empty()) {
    const std::size_t n = brovin::util::UTF8SequenceLength(s);
    if (n == 0) return false;
    s.remove_prefix(n);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const brovin::resource::Parts parts = brovin::resource::ParseString(text);
  (void)brovin::resource::BuildString(parts.application_name, parts.resource_type, parts.resource_id);

  ::tolva::rpc::Identifier id;
  brovin::resource::UnmarshalJSON(id, text);
  const std::string json = brovin::resource::MarshalJSON(id);
  const nlohmann::json value = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (!value.is_string()) std::abort();
  const std::string written = brovin::resource::MarshalText(id);
  if (IsUTF8(written) && value.get<std::string>() != (written.empty() ? "null" : written)) std::abort();
  (void)brovin::resource::String(&id);
  return 0;
}
