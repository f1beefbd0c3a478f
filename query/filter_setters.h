#ifndef BROVIN_QUERY_FILTER_SETTERS_H_
#define BROVIN_QUERY_FILTER_SETTERS_H_

// Setters that put an operator or a condition into the oneofs of a filter
// tree: `root` of a Filtering, `left` and `right` of a LogicalOperator.
//
// Each takes ownership of `node`, one of LogicalOperator, StringCondition,
// NumberCondition, NullCondition, StringArrayCondition or
// NumberArrayCondition (the generated classes), and makes it the oneof's
// member of that kind; the oneof then holds `node` itself, not a copy.
// A null `node` clears the oneof. Any other message, NormalCondition and
// NormalArrayCondition included, leaves the oneof unchanged, is destroyed,
// and gives the error
//   "Filtering.Root cannot be assigned to type <T>"   (SetRoot)
//   "Filtering.Left cannot be assigned to type <T>"   (SetLeft)
//   "Filtering.Right cannot be assigned to type <T>"  (SetRight)
// where <T> is the C++ name of node's type, e.g. "varnhelm::api::NormalCondition".
//
// Not thread-safe for the message being changed, as any protobuf mutation.

#include <memory>

#include <google/protobuf/message.h>

#include "query/collection_operators.pb.h"
#include "util/error.h"

namespace brovin::query {

util::Status SetRoot(varnhelm::api::Filtering& filtering, std::unique_ptr<google::protobuf::Message> node);
util::Status SetLeft(varnhelm::api::LogicalOperator& op, std::unique_ptr<google::protobuf::Message> node);
util::Status SetRight(varnhelm::api::LogicalOperator& op, std::unique_ptr<google::protobuf::Message> node);

}  // namespace brovin::query

#endif  // BROVIN_QUERY_FILTER_SETTERS_H_
