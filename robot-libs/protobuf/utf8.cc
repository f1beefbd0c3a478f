#include "robot-libs/protobuf/utf8.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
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

std::optional<bool> Find(const Known& known, const Descriptor* type) {
  if (auto it = known.find(type); it != known.end()) return it->second;
  return std::nullopt;
}

thread_local std::size_t types_scanned = 0;

std::optional<bool> CanHoldUTF8(const Descriptor* root, Known* of_other_pools);

// Answers `root` and every type it reaches through types not yet answered,
// into `answers`, scanning the fields of each type once. A search from each
// type alone would pass through the types behind it again for every type
// that leads there: for types that each refer to many others, types x fields
// per walk, paid anew by every walk of another pool's types.
//
// A type can hold text when it has a checked string or a field of a type
// that can; once either is seen, the types behind it are not reached for its
// sake. Every reached type that leads to one that can, can too (found by
// going back along the fields that lead there), and the others, cycles
// included, have no way to text.
//
// A compiled-in type refers to compiled-in types only, so a pass from one
// answers into the thread's answers. A pass from another pool's type takes
// the compiled-in types it meets as answered by their own pass, which never
// leads back to it.
void AnswerReachable(const Descriptor* root, Known* answers) {
  const bool other_pool = !CompiledIn(*root);
  std::vector<const Descriptor*> types{root};  // reached, unanswered before the pass
  std::unordered_map<const Descriptor*, std::size_t> index{{root, 0}};
  std::vector<std::vector<std::size_t>> referrers(1);  // of each of `types`, by index
  std::vector<std::size_t> holding;                     // indices of types that can hold text
  std::vector<const Descriptor*> unanswered;
  for (std::size_t t = 0; t < types.size(); ++t) {
    ++types_scanned;
    const Descriptor& type = *types[t];
    bool holds = false;
    unanswered.clear();
    for (int i = 0; i < type.field_count() && !holds; ++i) {
      const FieldDescriptor& field = *type.field(i);
      if (MustBeUTF8(field)) {
        holds = true;
      } else if (field.cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
        const Descriptor* nested = field.message_type();
        const std::optional<bool> known =
            other_pool && CompiledIn(*nested) ? CanHoldUTF8(nested, nullptr) : Find(*answers, nested);
        if (!known) {
          unanswered.push_back(nested);
        } else if (*known) {
          holds = true;
        }
      }
    }
    if (holds) {
      holding.push_back(t);
      continue;
    }
    for (const Descriptor* nested : unanswered) {
      const auto [it, added] = index.emplace(nested, types.size());
      if (added) {
        types.push_back(nested);
        referrers.emplace_back();
      }
      referrers[it->second].push_back(t);
    }
  }
  std::vector<bool> can_hold(types.size(), false);
  for (const std::size_t t : holding) can_hold[t] = true;
  for (std::size_t next = 0; next < holding.size(); ++next) {
    for (const std::size_t referrer : referrers[holding[next]]) {
      if (!can_hold[referrer]) {
        can_hold[referrer] = true;
        holding.push_back(referrer);
      }
    }
  }
  for (std::size_t t = 0; t < types.size(); ++t) answers->emplace(types[t], can_hold[t]);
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
  if (const std::optional<bool> known = Find(compiled_in, root)) return known;
  Known* answers = &compiled_in;
  if (!CompiledIn(*root)) {
    if (of_other_pools == nullptr) return std::nullopt;
    if (const std::optional<bool> known = Find(*of_other_pools, root)) return known;
    answers = of_other_pools;
  }
  AnswerReachable(root, answers);
  return Find(*answers, root);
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

std::size_t internal::TypesScanned() { return types_scanned; }

const FieldDescriptor* InvalidUTF8Field(const google::protobuf::Message& message) {
  return Walk(message, nullptr);
}

util::Status CheckUTF8(const google::protobuf::Message& message) {
  const FieldDescriptor* field = InvalidUTF8Field(message);
  if (field == nullptr) return util::Status::Ok();
  return util::Error("proto: field " + field->full_name() + " contains invalid UTF-8");
}

}  // namespace brovin::protobuf
