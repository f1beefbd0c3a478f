#ifndef BROVIN_QUERY_INTERNAL_FIELD_LOOKUP_H_
#define BROVIN_QUERY_INTERNAL_FIELD_LOOKUP_H_

// How a condition finds the field it names (rules in query/filter_eval.h).

#include <string>
#include <string_view>

#include <google/protobuf/message.h>

#include "query/filter_record.h"

namespace brovin::query::filter_internal {

// A record member's JSON key: the text before the first "," of its JSON
// annotation when it has one, its member name otherwise.
std::string_view GetJSONName(const RecordMember& member);

// The field of `message` named `name` (schema name, JSON name, or a oneof's
// name), or None(). A text value may point into `*scratch`.
// REQUIRES: message.message() != nullptr
MemberValue FieldByProtoPath(TestedValue message, std::string_view name, std::string* scratch);

// The first member of `record` whose JSON key is `name`, or None().
MemberValue FieldByJSONPath(const Record& record, std::string_view name);

// Chooses the lookup by the kind of `value`.
inline MemberValue FieldByFieldPath(TestedValue value, std::string_view name, std::string* scratch) {
  if (value.message() != nullptr) return FieldByProtoPath(value, name, scratch);
  return FieldByJSONPath(*value.record(), name);
}

}  // namespace brovin::query::filter_internal

#endif  // BROVIN_QUERY_INTERNAL_FIELD_LOOKUP_H_
