// UUID text, JSON and column readers on arbitrary input: no crash, and every
// value read prints to a text that reads back as the same value.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "robot-libs/gormtype/uuid.h"

using brovin::gormtype::UUID;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto check = [](const UUID& id) {
    brovin::util::Result<UUID> text_back = UUID::Parse(id.ToString());
    brovin::util::Result<UUID> json_back = UUID::FromJSON(id.ToJSON());
    if (!text_back.ok() || *text_back != id || !json_back.ok() || *json_back != id) std::abort();
  };
  if (brovin::util::Result<UUID> id = UUID::Parse(text); id.ok()) check(*id);
  if (brovin::util::Result<UUID> id = UUID::FromJSON(text); id.ok()) check(*id);
  UUID scanned;
  if (scanned.Scan(std::string(text)).ok()) check(scanned);
  if (scanned.Scan(brovin::sql::Bytes(data, data + size)).ok()) check(scanned);
  return 0;
}
