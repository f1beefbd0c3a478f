#include "query/filter_setters.h"

#include <string>
#include <utility>

#include <google/protobuf/descriptor.h>

#include "query/internal/type_names.h"

namespace brovin::query {
namespace {

namespace api = varnhelm::api;
namespace pb = google::protobuf;

// The kinds a filter can evaluate; the normal conditions are not among them.
bool IsEvaluable(const pb::Descriptor* type) {
  return type == api::LogicalOperator::descriptor() || type == api::StringCondition::descriptor() ||
         type == api::NumberCondition::descriptor() || type == api::NullCondition::descriptor() ||
         type == api::StringArrayCondition::descriptor() || type == api::NumberArrayCondition::descriptor();
}

// Sets the member of `oneof_name` in `parent` whose type is node's type.
util::Status SetOneof(pb::Message& parent, const char* oneof_name, const char* label,
                      std::unique_ptr<pb::Message> node) {
  const pb::Reflection& reflection = *parent.GetReflection();
  const pb::OneofDescriptor& oneof = *parent.GetDescriptor()->FindOneofByName(oneof_name);
  if (node == nullptr) {
    reflection.ClearOneof(&parent, &oneof);
    return util::Status::Ok();
  }
  const pb::Descriptor* type = node->GetDescriptor();
  // Only the generated class can be held; a dynamic message of the same type
  // is refused like any other type.
  if (IsEvaluable(type) &&
      node->GetReflection() == pb::MessageFactory::generated_factory()->GetPrototype(type)->GetReflection()) {
    for (int i = 0; i < oneof.field_count(); ++i) {
      const pb::FieldDescriptor* member = oneof.field(i);
      if (member->message_type() == type) {
        reflection.SetAllocatedMessage(&parent, node.release(), member);
        return util::Status::Ok();
      }
    }
  }
  return util::Error(std::string("Filtering.") + label + " cannot be assigned to type " +
                     filter_internal::CppTypeName(*type));
}

}  // namespace

util::Status SetRoot(api::Filtering& filtering, std::unique_ptr<pb::Message> node) {
  return SetOneof(filtering, "root", "Root", std::move(node));
}

util::Status SetLeft(api::LogicalOperator& op, std::unique_ptr<pb::Message> node) {
  return SetOneof(op, "left", "Left", std::move(node));
}

util::Status SetRight(api::LogicalOperator& op, std::unique_ptr<pb::Message> node) {
  return SetOneof(op, "right", "Right", std::move(node));
}

}  // namespace brovin::query
