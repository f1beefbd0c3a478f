#ifndef BROVIN_ROBOT_LIBS_PROTOBUF_UUID_H_
#define BROVIN_ROBOT_LIBS_PROTOBUF_UUID_H_

// Conversions between the schema's utils.UUID message and the UUID column
// type gormtype::UUID.
//
// Thread-safety: no shared state; call from any thread.

#include "robot-libs/gormtype/uuid.h"
#include "util/error.h"
#include "utils/uuid.pb.h"

namespace brovin::protobuf {

// The column value of `pb`: a copy of its 16 `uuid` bytes.
// Errors: "pbUuid is nil" when `pb` is null, and
// "invalid UUID (got <n> bytes)" when `uuid` is not exactly 16 bytes long
// (empty included; text is never parsed). A failed conversion has no value;
// callers that need one take the nil UUID (gormtype::kNil).
util::Result<gormtype::UUID> ToUUID(const ::utils::UUID* pb);

// A new message whose `uuid` holds a copy of the 16 bytes of `id`; never
// empty (the nil UUID gives 16 zero bytes). Allocates the message and its
// byte buffer only.
::utils::UUID FromUUID(const gormtype::UUID& id);

}  // namespace brovin::protobuf

#endif  // BROVIN_ROBOT_LIBS_PROTOBUF_UUID_H_
