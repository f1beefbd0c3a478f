#ifndef BROVIN_QUERY_FILTER_EVAL_H_
#define BROVIN_QUERY_FILTER_EVAL_H_

// In-memory evaluation of a varnhelm.api.Filtering: does one value pass the
// filter?
//
//   varnhelm::api::Filtering filter = ...;        // from a list request
//   util::Result<bool> pass = query::Filter(&filter, some_message);
//   if (!pass.ok()) return pass.error();
//
// The filter walks its tree of logical operators and conditions, looks up the
// fields the conditions name, compares them and answers true or false, or
// fails with an error saying which field or operator did not fit. Every
// error comes with the result false, ends the whole evaluation, and is not
// inverted by any `is_negative`.
//
// Logical operators: AND (0) and OR (1) give (left op right), inverted when
// `is_negative` is set, evaluating left to right with short cut: AND with a
// false left operand gives `is_negative`, OR with a true one gives
// !`is_negative`, without looking at the right operand. Any other `type`
// evaluates the left operand for its errors only and gives the right
// result, inverted when `is_negative` is set.
//
// Field lookup: a condition names its field by the first element of
// `field_path`; the other elements take no part in the lookup, though error
// texts name the whole path. A path has at most kMaxFieldPathElements
// elements. In a message, the first field (in declaration order) whose
// schema name or JSON name equals it is used; a oneof is found by the
// oneof's name only (it holds a member record, so no condition but a type
// mismatch applies to it), never by its members' names. In a plain record
// see query/filter_record.h. Names compare exactly.
//
// Conditions, in this order: check the path's length; look the field up;
// follow references and holders (all but NullCondition); check the field's
// kind; check the operator; compare; invert when `is_negative` is set.
//   StringCondition       text;   EQ (bytes), MATCH (RE2 syntax, found
//                         anywhere in the text), GT/GE/LT/LE (bytes in
//                         lexicographic order), IEQ (equal after Unicode
//                         simple lower-case mapping)
//   NumberCondition       number; EQ/GT/GE/LT/LE as doubles (NaN: false)
//   NullCondition         reference, not followed; true when absent
//   StringArrayCondition  text;   IN `values`, byte for byte
//   NumberArrayCondition  number; IN `values`, as doubles (NaN: false)
//
// Error texts:
// The two errors of a condition also carry their fields as the error's
// detail (error.detail<TypeMismatchError>(), error.detail<UnsupportedOperatorError>()).
// A text quotes at most the first 1024 bytes of a request's text: a longer
// one is cut there, before any UTF-8 sequence that would run past, and
// followed by "...".
//   "<a.b> is not a <string|number|nullable> type"  (TypeMismatchError) for
//       a field that is missing, absent after following references, or of
//       another kind; <a.b> is the path joined by ".", quoted as above
//   "<op> is not supported for <string|[]string|number> type"
//       (UnsupportedOperatorError) for a condition `type` with no supported
//       value; <op> is the value in decimal
//   "<T> type does not implement FilteringExpression" when evaluation
//       reaches an empty `root`, `left` or `right` (<T> is "<nil>") or one
//       holding a normal condition (<T> names the oneof member's holder,
//       e.g. "varnhelm::api::Filtering_NormalCondition",
//       "varnhelm::api::LogicalOperator_LeftNormalArrayCondition")
//   "field path is empty" for a condition with no `field_path`
//   "field path has more than 100 elements" (kMaxFieldPathElements)
//   "logical operators nested deeper than 100" (kMaxOperatorDepth)
//   RE2's own error text for a MATCH pattern that does not compile, also
//       for one whose program exceeds the 1 MiB budget of a pattern
//       ("pattern too large - compile failed"); as it may quote the
//       pattern, the whole text is cut as above
//   "pattern too long - ..." / "pattern too large - ..." for a MATCH
//       pattern over the limits of query/internal/pattern_weight.h
//   a Matcher's error, unchanged
//
// Cost: linear in the size of the filter times the size of the value. MATCH
// patterns are compiled once per pattern text and kept in a cache shared by
// all threads and bounded by memory (32 MiB, each pattern counted at its
// RE2 budget of 256 KiB or 1 MiB); patterns over the limits of
// query/internal/pattern_weight.h are refused, so that a search costs at
// most about 2 us per byte of text. EQ, IEQ, GT/GE/LT/LE and the number
// conditions allocate nothing, nor does a MATCH whose pattern this thread
// used lately.
//
// Thread safety: evaluation only reads the filter and the value; any number
// of threads may evaluate at once.

#include <string>
#include <vector>

#include "query/collection_operators.pb.h"
#include "query/filter_record.h"
#include "util/error.h"

namespace brovin::query {

// The deepest nesting of logical operators that evaluation accepts; deeper
// filters fail with "logical operators nested deeper than 100". Parsing a
// Filtering with protobuf's default recursion limit never yields a deeper one.
inline constexpr int kMaxOperatorDepth = 100;

// The most elements a condition's field_path may have; a longer path fails
// with "field path has more than 100 elements" before any lookup. Only the
// first element names the field, but error texts and details name the whole
// path, so an unbounded one would cost in proportion to its length.
inline constexpr int kMaxFieldPathElements = 100;

// A condition's field is missing or of the wrong kind.
struct TypeMismatchError {
  std::string req_type;                 // "string", "number" or "nullable"
  std::vector<std::string> field_path;  // the condition's whole field_path
  // "<field_path joined by "."> is not a <req_type> type", the joined path
  // cut after its first 1024 bytes (at a UTF-8 character boundary) and
  // followed by "..." when it is longer.
  std::string Error() const;
};

// A condition's `type` is not supported for the kind of value it tests.
struct UnsupportedOperatorError {
  std::string type;  // "string", "[]string" or "number"
  std::string op;    // the operator's name, or its number in decimal
  // "<op> is not supported for <type> type"
  std::string Error() const;
};

// Whether `value` passes `filtering`. A null `filtering` passes every value.
// When `value` is a Record with a matcher(), gives the matcher's result
// unchanged. Otherwise evaluates the member set in `root`.
util::Result<bool> Filter(const varnhelm::api::Filtering* filtering, TestedValue value);
inline util::Result<bool> Filter(const varnhelm::api::Filtering& filtering, TestedValue value) {
  return Filter(&filtering, value);
}

// The operator and the conditions on their own, with the rules above.
util::Result<bool> Filter(const varnhelm::api::LogicalOperator& op, TestedValue value);
util::Result<bool> Filter(const varnhelm::api::StringCondition& condition, TestedValue value);
util::Result<bool> Filter(const varnhelm::api::NumberCondition& condition, TestedValue value);
util::Result<bool> Filter(const varnhelm::api::NullCondition& condition, TestedValue value);
util::Result<bool> Filter(const varnhelm::api::StringArrayCondition& condition, TestedValue value);
util::Result<bool> Filter(const varnhelm::api::NumberArrayCondition& condition, TestedValue value);

}  // namespace brovin::query

#endif  // BROVIN_QUERY_FILTER_EVAL_H_
