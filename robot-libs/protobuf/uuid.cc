/*
 * Converts between utils.UUID, which carries a UUID as a raw byte string, and gormtype::UUID by
 * copying exactly kSize bytes in either direction.
 */
#include "robot-libs/protobuf/uuid.h"

#include <string>

namespace brovin::protobuf {

util::Result<gormtype::UUID> ToUUID(const ::utils::UUID* pb) {
  if (pb == nullptr) return util::Error("pbUuid is nil");
  const std::string& raw = pb->uuid();
  if (raw.size() != gormtype::UUID::kSize) {
    return util::Error("invalid UUID (got " + std::to_string(raw.size()) + " bytes)");
  }
  gormtype::UUID::Bytes bytes;
  // Each char is cast to uint8_t so that bytes above 0x7f keep their value where char is signed.
  for (std::size_t i = 0; i < gormtype::UUID::kSize; ++i) bytes[i] = static_cast<std::uint8_t>(raw[i]);
  return gormtype::UUID(bytes);
}

::utils::UUID FromUUID(const gormtype::UUID& id) {
  ::utils::UUID pb;
  // Copies all kSize bytes, zeros included, so even the nil UUID fills the field.
  pb.mutable_uuid()->assign(reinterpret_cast<const char*>(id.bytes().data()), gormtype::UUID::kSize);
  return pb;
}

}  // namespace brovin::protobuf
