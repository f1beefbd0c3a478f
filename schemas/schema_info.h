#ifndef BROVIN_SCHEMAS_SCHEMA_INFO_H_
#define BROVIN_SCHEMAS_SCHEMA_INFO_H_

// Generic helpers over the generated schemas, shared by every schema file.
//
// protoc's output already gives each message and enumeration its accessors,
// text form and registration; these fill the few gaps that callers observe:
// the text of an enumeration number that has no name, the index path of a
// type inside its file, and the gzip-compressed serialized file descriptor.
//
// All functions are thread-safe.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/generated_enum_reflection.h>

namespace brovin::schemas {

// The name of `number` in `type`, or the number in decimal ("7") when no
// value of `type` has it.
std::string EnumText(const google::protobuf::EnumDescriptor& type, int number);

// Typed convenience: EnumText(Env_descriptor(), value) for a generated enum.
template <typename E>
std::string EnumText(E value) {
  return EnumText(*google::protobuf::GetEnumDescriptor<E>(), static_cast<int>(value));
}

// The index of `message` among the top-level messages of its file, followed
// for a nested message by its index within each enclosing message:
// {1} for the second top-level message, {0, 1, 0} for the first message nested
// in the second message nested in the first top-level one.
std::vector<int> IndexPath(const google::protobuf::Descriptor& message);

// As above for an enumeration: {i} for the i-th top-level enumeration; for a
// nested one, the enclosing message's path followed by the enumeration's index
// in that message.
std::vector<int> IndexPath(const google::protobuf::EnumDescriptor& type);

// The serialized FileDescriptorProto of `file`, as registered.
std::string SerializedDescriptor(const google::protobuf::FileDescriptor& file);

// The serialized descriptor of `file` as a gzip stream. The stream is built
// on the first call for a file and cached for the life of the process; every
// later call (from any thread) returns the same bytes. The reference stays
// valid until the process ends.
const std::string& CompressedDescriptor(const google::protobuf::FileDescriptor& file);

}  // namespace brovin::schemas

#endif  // BROVIN_SCHEMAS_SCHEMA_INFO_H_
