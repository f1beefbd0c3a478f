#include "robot-libs/protobuf/utf8.h"

#include <string>
#include <vector>

#include "util/utf8.h"

namespace brovin::protobuf {
namespace {

using google::protobuf::FieldDescriptor;

// What protobuf's decoder checks (and its encoder only logs).
bool MustBeUTF8(const FieldDescriptor& field) {
  return field.type() == FieldDescriptor::TYPE_STRING &&
         field.file()->syntax() == google::protobuf::FileDescriptor::SYNTAX_PROTO3;
}

}  // namespace

const FieldDescriptor* InvalidUTF8Field(const google::protobuf::Message& message) {
  const google::protobuf::Reflection* reflection = message.GetReflection();
  std::vector<const FieldDescriptor*> fields;
  reflection->ListFields(message, &fields);
  std::string scratch;
  for (const FieldDescriptor* field : fields) {
    const bool text = MustBeUTF8(*field);
    if (!text && field->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) continue;
    // A map is walked as the repeated message of its entries (key and value).
    const int count = field->is_repeated() ? reflection->FieldSize(message, field) : 1;
    for (int i = 0; i < count; ++i) {
      if (text) {
        const std::string& value = field->is_repeated()
                                       ? reflection->GetRepeatedStringReference(message, field, i, &scratch)
                                       : reflection->GetStringReference(message, field, &scratch);
        if (!util::IsValidUTF8(value)) return field;
      } else {
        const google::protobuf::Message& nested = field->is_repeated()
                                                      ? reflection->GetRepeatedMessage(message, field, i)
                                                      : reflection->GetMessage(message, field);
        if (const FieldDescriptor* bad = InvalidUTF8Field(nested)) return bad;
      }
    }
  }
  return nullptr;
}

util::Status CheckUTF8(const google::protobuf::Message& message) {
  const FieldDescriptor* field = InvalidUTF8Field(message);
  if (field == nullptr) return util::Status::Ok();
  return util::Error("proto: field " + field->full_name() + " contains invalid UTF-8");
}

}  // namespace brovin::protobuf
