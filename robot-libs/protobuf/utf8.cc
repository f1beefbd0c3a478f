#include "robot-libs/protobuf/utf8.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "util/utf8.h"

namespace brovin::protobuf {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;

// What protobuf's decoder checks (and its encoder only logs).
bool MustBeUTF8(const FieldDescriptor& field) {
  return field.type() == FieldDescriptor::TYPE_STRING &&
         field.file()->syntax() == google::protobuf::FileDescriptor::SYNTAX_PROTO3;
}

// Whether a message of type `root` can hold a checked string at any depth.
// Most message columns (poses, UUID lists) hold none, and their elements are
// then skipped without being visited. Known per thread, so no lock is taken;
// the descriptors are few and live as long as the process.
bool CanHoldUTF8(const Descriptor* root) {
  thread_local std::unordered_map<const Descriptor*, bool> known;
  if (auto it = known.find(root); it != known.end()) return it->second;
  // A search from `root` alone: answers for the types it passes through
  // could be wrong while a cycle back to an unfinished type is open.
  std::vector<const Descriptor*> pending{root};
  std::unordered_set<const Descriptor*> seen{root};
  bool found = false;
  while (!pending.empty() && !found) {
    const Descriptor* type = pending.back();
    pending.pop_back();
    for (int i = 0; i < type->field_count() && !found; ++i) {
      const FieldDescriptor& field = *type->field(i);
      if (MustBeUTF8(field)) {
        found = true;
      } else if (field.cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE && seen.insert(field.message_type()).second) {
        pending.push_back(field.message_type());
      }
    }
  }
  known.emplace(root, found);
  return found;
}

}  // namespace

const FieldDescriptor* InvalidUTF8Field(const google::protobuf::Message& message) {
  const Descriptor& type = *message.GetDescriptor();
  if (!CanHoldUTF8(&type)) return nullptr;
  const google::protobuf::Reflection* reflection = message.GetReflection();
  std::string scratch;
  for (int f = 0; f < type.field_count(); ++f) {
    const FieldDescriptor* field = type.field(f);
    const bool text = MustBeUTF8(*field);
    if (!text && !(field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE && CanHoldUTF8(field->message_type()))) {
      continue;
    }
    // A map is walked as the repeated message of its entries (key and value).
    int count = 1;
    if (field->is_repeated()) {
      count = reflection->FieldSize(message, field);
    } else if (!reflection->HasField(message, field)) {
      continue;  // unset, or an empty proto3 string, which is valid
    }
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
