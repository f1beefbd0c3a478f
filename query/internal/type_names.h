#ifndef BROVIN_QUERY_INTERNAL_TYPE_NAMES_H_
#define BROVIN_QUERY_INTERNAL_TYPE_NAMES_H_

// Type names as they appear in error texts, spelled as C++ names.

#include <string>

#include <google/protobuf/descriptor.h>

namespace brovin::query::filter_internal {

// The generated C++ class of `message`: "varnhelm::api::NormalCondition",
// "google::protobuf::Duration"; a nested message joins its enclosing names
// with "_" as protoc does ("varnhelm::api::SortCriteria_Inner").
std::string CppTypeName(const google::protobuf::Descriptor& message);

// The holder of a oneof member: the enclosing message's C++ name, "_", and
// the member's name in upper camel case
// ("varnhelm::api::LogicalOperator_LeftNormalCondition").
std::string HolderTypeName(const google::protobuf::FieldDescriptor& member);

}  // namespace brovin::query::filter_internal

#endif  // BROVIN_QUERY_INTERNAL_TYPE_NAMES_H_
