/*
 * Looks up the field a condition names, either in a protobuf message through its descriptor and
 * reflection or in a Record by JSON key. FieldByProtoPath walks the message's fields in
 * declaration order and turns the first match into a MemberValue through ProtoFieldValue; a real
 * oneof answers only to the oneof's own name, as a holder. FieldByJSONPath walks the record's
 * members in order and compares each key produced by GetJSONName. A text value read from a message
 * may point into the caller's scratch string, so that string has to stay alive while the value is
 * used.
 */
#include "query/internal/field_lookup.h"

#include <google/protobuf/descriptor.h>

namespace brovin::query {

namespace pb = google::protobuf;

namespace filter_internal {
namespace {

// The value of a field that is not a real oneof member.
MemberValue ProtoFieldValue(const pb::Message& message, const pb::Reflection& reflection,
                            const pb::FieldDescriptor& field, std::string* scratch) {
  // Returning here, before presence is checked, means repeated fields are never Reference or
  // AbsentReference.
  if (field.is_repeated()) return MemberValue::Other();  // lists and maps
  MemberValue value = MemberValue::Other();
  switch (field.cpp_type()) {
    case pb::FieldDescriptor::CPPTYPE_STRING:
      // Bytes fields share CPPTYPE_STRING but stay Other; only TYPE_STRING becomes Text.
      if (field.type() == pb::FieldDescriptor::TYPE_STRING) {
        // GetStringReference may hand back a reference into *scratch rather than into the message.
        value = MemberValue::Text(reflection.GetStringReference(message, &field, scratch));
      }
      break;
    case pb::FieldDescriptor::CPPTYPE_INT32:
      value = MemberValue::Number(reflection.GetInt32(message, &field));
      break;
    case pb::FieldDescriptor::CPPTYPE_INT64:
      value = MemberValue::Number(reflection.GetInt64(message, &field));
      break;
    case pb::FieldDescriptor::CPPTYPE_UINT32:
      value = MemberValue::Number(reflection.GetUInt32(message, &field));
      break;
    case pb::FieldDescriptor::CPPTYPE_UINT64:
      value = MemberValue::Number(reflection.GetUInt64(message, &field));
      break;
    case pb::FieldDescriptor::CPPTYPE_FLOAT:
      value = MemberValue::Number(reflection.GetFloat(message, &field));
      break;
    case pb::FieldDescriptor::CPPTYPE_DOUBLE:
      value = MemberValue::Number(reflection.GetDouble(message, &field));
      break;
    case pb::FieldDescriptor::CPPTYPE_ENUM:
      value = MemberValue::Number(reflection.GetEnumValue(message, &field));
      break;
    // Bools and sub-messages stay Other, but a message field still goes through the presence
    // branch below, which tells set from unset.
    case pb::FieldDescriptor::CPPTYPE_BOOL:
    case pb::FieldDescriptor::CPPTYPE_MESSAGE:
      break;
  }
  // Message fields and scalars with presence (proto3 `optional`, proto2)
  // refer to their value or are absent.
  if (field.has_presence()) {
    // The value was read before this check, yet an unset field returns only the absent marker.
    if (!reflection.HasField(message, &field)) return MemberValue::AbsentReference();
    return MemberValue::Reference(value);
  }
  return value;
}

}  // namespace

std::string_view GetJSONName(const RecordMember& member) {
  if (!member.json_tag) return member.name;
  std::string_view tag = *member.json_tag;
  // With no comma, find gives npos and substr keeps the whole tag: "id,omitempty" gives "id", and
  // "id" stays "id".
  return tag.substr(0, tag.find(','));
}

MemberValue FieldByProtoPath(TestedValue value, std::string_view name, std::string* scratch) {
  const pb::Message& message = *value.message();
  const pb::Descriptor& type = value.descriptor();
  const pb::Reflection& reflection = value.reflection();
  for (int i = 0; i < type.field_count(); ++i) {
    const pb::FieldDescriptor& field = *type.field(i);
    // Members of a real oneof never reach the name comparison below, so their own names never
    // match. Synthetic oneofs from proto3 optional yield null here and are treated as plain
    // fields.
    if (const pb::OneofDescriptor* oneof = field.real_containing_oneof()) {
      // A oneof sits where its first member is declared and answers to the
      // oneof's name only; what it holds is a member record.
      if (oneof->field(0) != &field || oneof->name() != name) continue;
      if (!reflection.HasOneof(message, oneof)) return MemberValue::EmptyHolder();
      // The holder does not say which member is set; it carries Other.
      return MemberValue::Holder(MemberValue::Other());
    }
    // When several fields match, the one declared first wins.
    if (field.name() == name || field.json_name() == name) {
      return ProtoFieldValue(message, reflection, field, scratch);
    }
  }
  return MemberValue::None();
}

MemberValue FieldByJSONPath(const Record& record, std::string_view name) {
  const std::size_t count = record.member_count();
  for (std::size_t i = 0; i < count; ++i) {
    RecordMember member = record.member(i);
    // A later member with the same key is never reached.
    if (GetJSONName(member) == name) return member.value;
  }
  return MemberValue::None();
}

}  // namespace filter_internal

// Only the message's address is kept, so the message has to outlive this value; the descriptor and
// reflection are fetched once so that every lookup reuses them.
TestedValue::TestedValue(const pb::Message& message)
    : message_(&message), descriptor_(message.GetDescriptor()), reflection_(message.GetReflection()) {}

}  // namespace brovin::query
