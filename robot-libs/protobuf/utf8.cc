#include "robot-libs/protobuf/utf8.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <google/protobuf/empty.pb.h>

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

using Known = std::unordered_map<const Descriptor*, bool>;

// Taken from a compiled-in type, as all of them share one pool:
// DescriptorPool::generated_pool() would first build the types of
// descriptor.proto, over a million instructions at the first check of a
// process that checks one request. Empty's file is the smallest to build.
bool CompiledIn(const Descriptor& type) {
  static const google::protobuf::DescriptorPool* const compiled_in =
      google::protobuf::Empty::descriptor()->file()->pool();
  return type.file()->pool() == compiled_in;
}

std::optional<bool> CanHoldUTF8(const Descriptor* root, Known* of_other_pools);

// A search from `root` alone: answers for the types it passes through could
// be wrong while a cycle back to an unfinished type is open. A compiled-in
// type refers to compiled-in types only, so a search from another pool's
// type takes the compiled-in types it meets as answered by their own search,
// which never leads back to it.
bool Search(const Descriptor* root, Known* of_other_pools) {
  const bool other_pool = !CompiledIn(*root);
  std::vector<const Descriptor*> pending{root};
  std::unordered_set<const Descriptor*> seen{root};
  while (!pending.empty()) {
    const Descriptor* type = pending.back();
    pending.pop_back();
    for (int i = 0; i < type->field_count(); ++i) {
      const FieldDescriptor& field = *type->field(i);
      if (MustBeUTF8(field)) return true;
      if (field.cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) continue;
      const Descriptor* nested = field.message_type();
      if (other_pool && CompiledIn(*nested)) {
        if (*CanHoldUTF8(nested, of_other_pools)) return true;
      } else if (seen.insert(nested).second) {
        pending.push_back(nested);
      }
    }
  }
  return false;
}

// Whether a message of type `root` can hold a checked string at any depth.
// Most message columns (poses, UUID lists) hold none, and their elements are
// then skipped without being visited.
//
// Compiled-in types live as long as the process, so their answers are kept
// per thread (no lock) and are bounded by the types the program has. A type
// of another pool may be destroyed with its pool and a new type built where
// it was, so its answer is kept only in `of_other_pools`, which lasts one
// walk (the message walked keeps its types alive). A walk from a compiled-in
// type never meets another pool's type and passes none; for a walk from such
// a type, nullopt asks for one. A compiled-in type is never freed, so no type
// of another pool has the address of a kept one.
std::optional<bool> CanHoldUTF8(const Descriptor* root, Known* of_other_pools) {
  thread_local Known compiled_in;
  if (auto it = compiled_in.find(root); it != compiled_in.end()) return it->second;
  if (!CompiledIn(*root)) {
    if (of_other_pools == nullptr) return std::nullopt;
    if (auto it = of_other_pools->find(root); it != of_other_pools->end()) return it->second;
    const bool found = Search(root, of_other_pools);
    of_other_pools->emplace(root, found);
    return found;
  }
  const bool found = Search(root, of_other_pools);
  compiled_in.emplace(root, found);
  return found;
}

const FieldDescriptor* Walk(const google::protobuf::Message& message, Known* of_other_pools) {
  const Descriptor& type = *message.GetDescriptor();
  const std::optional<bool> can_hold = CanHoldUTF8(&type, of_other_pools);
  if (!can_hold) {  // the first type of another pool, at the top of the walk
    Known answers;
    return Walk(message, &answers);
  }
  if (!*can_hold) return nullptr;
  const google::protobuf::Reflection* reflection = message.GetReflection();
  std::string scratch;
  for (int f = 0; f < type.field_count(); ++f) {
    const FieldDescriptor* field = type.field(f);
    const bool text = MustBeUTF8(*field);
    if (!text && !(field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE &&
                   CanHoldUTF8(field->message_type(), of_other_pools).value_or(true))) {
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
        if (const FieldDescriptor* bad = Walk(nested, of_other_pools)) return bad;
      }
    }
  }
  return nullptr;
}

}  // namespace

const FieldDescriptor* InvalidUTF8Field(const google::protobuf::Message& message) {
  return Walk(message, nullptr);
}

util::Status CheckUTF8(const google::protobuf::Message& message) {
  const FieldDescriptor* field = InvalidUTF8Field(message);
  if (field == nullptr) return util::Status::Ok();
  return util::Error("proto: field " + field->full_name() + " contains invalid UTF-8");
}

}  // namespace brovin::protobuf
