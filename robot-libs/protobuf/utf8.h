#ifndef BROVIN_ROBOT_LIBS_PROTOBUF_UTF8_H_
#define BROVIN_ROBOT_LIBS_PROTOBUF_UTF8_H_

// Whether a message has a wire encoding at all: proto3 `string` fields must
// hold valid UTF-8. Protobuf's own encoder only logs such a fault and writes
// the bytes anyway, and every decoder then refuses them, so the text is lost
// while the write looks successful. Check before encoding instead.
//
// Only proto3 `string` fields count: `bytes` fields may hold anything, and
// proto2 strings are not checked by the decoder either.
//
// Thread-safety: reads the message only; call from any thread.

#include <cstddef>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include "util/error.h"

namespace brovin::protobuf {

// The first proto3 string field of `message` whose text is not valid UTF-8,
// or null. Every set field is looked at: repeated strings, map keys and
// values, oneof members and nested messages at any depth (singular, repeated
// and map values); unknown fields are not.
const google::protobuf::FieldDescriptor* InvalidUTF8Field(const google::protobuf::Message& message);

// "proto: field <full name> contains invalid UTF-8" for the field
// InvalidUTF8Field finds, e.g.
// "proto: field manage_task_map.SubTaskMap.zone_name contains invalid UTF-8";
// ok when there is none.
util::Status CheckUTF8(const google::protobuf::Message& message);

namespace internal {

// How many message types this thread has scanned so far to learn whether they
// can hold a checked string: the work of the checks, for tests to bound.
std::size_t TypesScanned();

}  // namespace internal

}  // namespace brovin::protobuf

#endif  // BROVIN_ROBOT_LIBS_PROTOBUF_UTF8_H_
