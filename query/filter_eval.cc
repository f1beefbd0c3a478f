/*
 * Evaluates a Filtering tree against one tested value and answers whether the value matches.
 * Filter on a Filtering pointer hands the whole tree to the record's matcher when there is one;
 * otherwise it walks the tree. FilterRoot, FilterLeft and FilterRight dispatch on which oneof
 * member is set, and FilterOperator combines the left and right operands with short-circuiting and
 * a depth limit. Each condition overload looks up the first element of its field path, checks the
 * field's kind and applies its operator. Errors carry typed details for mismatched types and
 * unsupported operators, and each node's is_negative flag can invert its result.
 */
#include "query/filter_eval.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <re2/re2.h>

#include "query/internal/field_lookup.h"
#include "query/internal/lower_case.h"
#include "query/internal/quoted_text.h"
#include "query/internal/regex_cache.h"
#include "query/internal/type_names.h"
#include "schemas/schema_info.h"

namespace brovin::query {
namespace {

namespace api = varnhelm::api;
namespace pb = google::protobuf;
using filter_internal::FieldByFieldPath;
using util::Error;
using util::Result;
using Kind = MemberValue::Kind;

using FieldPath = pb::RepeatedPtrField<std::string>;

Error TypeMismatch(const char* req_type, const FieldPath& path) {
  // The detail keeps the whole path, and the text comes from the detail's own Error(), so the text
  // and the detail always agree.
  TypeMismatchError detail{req_type, {path.begin(), path.end()}};
  std::string text = detail.Error();
  return Error::WithDetail(std::move(text), std::move(detail));
}

template <typename Type>
Error Unsupported(const char* type, Type op) {
  UnsupportedOperatorError detail{type, schemas::EnumText(op)};
  std::string text = detail.Error();
  return Error::WithDetail(std::move(text), std::move(detail));
}

// "%T type does not implement FilteringExpression" for what a oneof of the
// filter tree holds when that is nothing or a normal condition.
Error NotEvaluable(const pb::Descriptor& type, int set_field_number) {
  // An unset oneof has case number 0, which no field has, so its error names "<nil>".
  const pb::FieldDescriptor* member = type.FindFieldByNumber(set_field_number);
  std::string name = member == nullptr ? "<nil>" : filter_internal::HolderTypeName(*member);
  return Error(name + " type does not implement FilteringExpression");
}

// True when exactly one of the two holds: a true result with is_negative gives false, and a false
// result with is_negative gives true.
bool NegateIfNeeded(bool result, bool is_negative) { return result != is_negative; }

// Why a condition cannot use `path`, or nothing. An empty path names no
// field. Only the first element is looked up, but error texts and details
// take the whole path: a request with a huge one would cost time and memory
// in proportion, so a longer path fails before anything reads it.
std::optional<Error> FieldPathError(const FieldPath& path) {
  if (path.empty()) return Error("field path is empty");
  if (path.size() > kMaxFieldPathElements) {
    return Error("field path has more than " + std::to_string(kMaxFieldPathElements) + " elements");
  }
  return std::nullopt;
}

// Exact byte equality over the whole list. An empty list matches nothing, so IN over no values is
// false and its negation is true.
bool StringInSlice(std::string_view text, const FieldPath& values) {
  for (const std::string& v : values) {
    if (v == text) return true;
  }
  return false;
}

bool FloatInSlice(double number, const pb::RepeatedField<double>& values) {
  for (double v : values) {
    if (v == number) return true;  // IEEE equality: NaN matches nothing
  }
  return false;
}

// Declared ahead because FilterLeft and FilterRight recurse into it.
Result<bool> FilterOperator(const api::LogicalOperator& op, TestedValue value, int depth);

// Evaluate what `root`, `left` and `right` hold. `depth` is the level of the
// operator whose `left` or `right` it is.
Result<bool> FilterRoot(const api::Filtering& f, TestedValue value) {
  // Conditions at the root take no depth, and an operator here starts at level 1. Any other case,
  // an unset root among them, becomes an error from NotEvaluable.
  switch (f.root_case()) {
    case api::Filtering::kOperator:
      return FilterOperator(f.operator_(), value, 1);
    case api::Filtering::kStringCondition:
      return Filter(f.string_condition(), value);
    case api::Filtering::kNumberCondition:
      return Filter(f.number_condition(), value);
    case api::Filtering::kNullCondition:
      return Filter(f.null_condition(), value);
    case api::Filtering::kStringArrayCondition:
      return Filter(f.string_array_condition(), value);
    case api::Filtering::kNumberArrayCondition:
      return Filter(f.number_array_condition(), value);
    default:
      return NotEvaluable(*api::Filtering::descriptor(), f.root_case());
  }
}

Result<bool> FilterLeft(const api::LogicalOperator& op, TestedValue value, int depth) {
  switch (op.left_case()) {
    case api::LogicalOperator::kLeftOperator:
      // A nested operator sits one level below its parent, so a chain of kMaxOperatorDepth
      // operators passes and one more fails.
      return FilterOperator(op.left_operator(), value, depth + 1);
    case api::LogicalOperator::kLeftStringCondition:
      return Filter(op.left_string_condition(), value);
    case api::LogicalOperator::kLeftNumberCondition:
      return Filter(op.left_number_condition(), value);
    case api::LogicalOperator::kLeftNullCondition:
      return Filter(op.left_null_condition(), value);
    case api::LogicalOperator::kLeftStringArrayCondition:
      return Filter(op.left_string_array_condition(), value);
    case api::LogicalOperator::kLeftNumberArrayCondition:
      return Filter(op.left_number_array_condition(), value);
    default:
      return NotEvaluable(*api::LogicalOperator::descriptor(), op.left_case());
  }
}

Result<bool> FilterRight(const api::LogicalOperator& op, TestedValue value, int depth) {
  switch (op.right_case()) {
    case api::LogicalOperator::kRightOperator:
      return FilterOperator(op.right_operator(), value, depth + 1);
    case api::LogicalOperator::kRightStringCondition:
      return Filter(op.right_string_condition(), value);
    case api::LogicalOperator::kRightNumberCondition:
      return Filter(op.right_number_condition(), value);
    case api::LogicalOperator::kRightNullCondition:
      return Filter(op.right_null_condition(), value);
    case api::LogicalOperator::kRightStringArrayCondition:
      return Filter(op.right_string_array_condition(), value);
    case api::LogicalOperator::kRightNumberArrayCondition:
      return Filter(op.right_number_array_condition(), value);
    default:
      return NotEvaluable(*api::LogicalOperator::descriptor(), op.right_case());
  }
}

// `depth` counts this operator: 1 for an operator at the root.
Result<bool> FilterOperator(const api::LogicalOperator& op, TestedValue value, int depth) {
  // Checked before either operand is read, so a tree that is too deep fails without evaluating
  // anything, even the levels within the limit.
  if (depth > kMaxOperatorDepth) {
    return Error("logical operators nested deeper than " + std::to_string(kMaxOperatorDepth));
  }
  Result<bool> left = FilterLeft(op, value, depth);
  if (!left.ok()) return left;
  // Short-circuit: AND with a false left operand is false whatever the right holds, so the result
  // is just is_negative; for example, NOT(false AND x) is true. The right operand is not
  // evaluated, so its errors are not reported.
  if (op.type() == api::LogicalOperator::AND && !*left) return op.is_negative();
  // OR with a true left operand is true, so the result is !is_negative, and the right operand
  // again goes unchecked.
  if (op.type() == api::LogicalOperator::OR && *left) return !op.is_negative();
  // AND with a true left operand, OR with a false one, and any other type
  // (whose left operand counts for its errors only) give the right result.
  Result<bool> right = FilterRight(op, value, depth);
  if (!right.ok()) return right;
  // For example, AND with a true left operand and a false right one gives false, or true when the
  // operator is negated.
  return NegateIfNeeded(*right, op.is_negative());
}

}  // namespace

std::string TypeMismatchError::Error() const {
  // Joins the path elements with "." and stops at the first Append that reports false, keeping
  // what was built so far. Path ["a","b"] with req_type "string" gives the taken text of "a.b"
  // followed by " is not a string type".
  filter_internal::QuotedText path;
  for (std::size_t i = 0; i < field_path.size(); ++i) {
    if (i > 0 && !path.Append(".")) break;
    if (!path.Append(field_path[i])) break;
  }
  return path.Take() + " is not a " + req_type + " type";
}

std::string UnsupportedOperatorError::Error() const { return op + " is not supported for " + type + " type"; }

Result<bool> Filter(const api::Filtering* filtering, TestedValue value) {
  // A missing filter matches every value.
  if (filtering == nullptr) return true;
  if (value.record() != nullptr) {
    // A record with a matcher answers for the whole tree, so none of the evaluation below runs for
    // it, not even the depth and field-path checks.
    if (const Matcher* matcher = value.record()->matcher()) return matcher->Match(*filtering);
  }
  return FilterRoot(*filtering, value);
}

Result<bool> Filter(const api::LogicalOperator& op, TestedValue value) { return FilterOperator(op, value, 1); }

Result<bool> Filter(const api::StringCondition& condition, TestedValue value) {
  // Only the first path element is looked up; the rest of the path counts only for the length
  // check and the error texts.
  if (std::optional<Error> error = FieldPathError(condition.field_path())) return *std::move(error);
  // scratch is declared before field in the same scope, so whatever FieldByFieldPath writes there
  // stays alive while field and text are read.
  std::string scratch;
  const MemberValue field = FieldByFieldPath(value, condition.field_path(0), &scratch).DereferenceValue();
  // The kind is checked after dereferencing and before the operator is looked at, so any field
  // other than text is a type mismatch, whatever the operator.
  if (field.kind() != Kind::kText) return TypeMismatch("string", condition.field_path());
  const std::string_view text = field.text();
  const std::string_view operand = condition.value();
  bool result = false;
  switch (condition.type()) {
    case api::StringCondition::EQ:
      result = text == operand;
      break;
    case api::StringCondition::MATCH: {
      const filter_internal::PatternRef pattern = filter_internal::ThreadCachedPattern(operand);
      // A pattern that does not compile is returned as an error, not counted as a non-match.
      if (!pattern->ok()) return Error(pattern->error());
      // UNANCHORED over the whole text means the pattern may match anywhere in it, so "b" matches
      // "abc".
      result = pattern->re().Match(re2::StringPiece(text.data(), text.size()), 0, text.size(), RE2::UNANCHORED,
                                   nullptr, 0);
      break;
    }
    // string_view compares as unsigned bytes, lexicographically.
    case api::StringCondition::GT:
      result = text > operand;
      break;
    case api::StringCondition::GE:
      result = text >= operand;
      break;
    case api::StringCondition::LT:
      result = text < operand;
      break;
    case api::StringCondition::LE:
      result = text <= operand;
      break;
    case api::StringCondition::IEQ:
      result = filter_internal::EqualLowered(text, operand);
      break;
    default:
      // Any other operator value, including one outside the enum, is reported as unsupported for
      // the string type.
      return Unsupported("string", condition.type());
  }
  return NegateIfNeeded(result, condition.is_negative());
}

Result<bool> Filter(const api::NumberCondition& condition, TestedValue value) {
  if (std::optional<Error> error = FieldPathError(condition.field_path())) return *std::move(error);
  std::string scratch;
  const MemberValue field = FieldByFieldPath(value, condition.field_path(0), &scratch).DereferenceValue();
  if (field.kind() != Kind::kNumber) return TypeMismatch("number", condition.field_path());
  // Both sides are doubles with IEEE comparisons, so a NaN on either side fails every operator,
  // and the negated condition is then true.
  const double a = field.number();
  const double b = condition.value();
  bool result = false;
  switch (condition.type()) {
    case api::NumberCondition::EQ:
      result = a == b;
      break;
    case api::NumberCondition::GT:
      result = a > b;
      break;
    case api::NumberCondition::GE:
      result = a >= b;
      break;
    case api::NumberCondition::LT:
      result = a < b;
      break;
    case api::NumberCondition::LE:
      result = a <= b;
      break;
    default:
      return Unsupported("number", condition.type());
  }
  return NegateIfNeeded(result, condition.is_negative());
}

Result<bool> Filter(const api::NullCondition& condition, TestedValue value) {
  if (std::optional<Error> error = FieldPathError(condition.field_path())) return *std::move(error);
  std::string scratch;
  // Not dereferenced: the null check needs the reference itself, and its absent() tells whether it
  // holds nothing.
  const MemberValue field = FieldByFieldPath(value, condition.field_path(0), &scratch);
  if (field.kind() != Kind::kReference) return TypeMismatch("nullable", condition.field_path());
  // An absent value matches the plain condition; a present value matches only the negated one.
  return NegateIfNeeded(field.absent(), condition.is_negative());
}

Result<bool> Filter(const api::StringArrayCondition& condition, TestedValue value) {
  if (std::optional<Error> error = FieldPathError(condition.field_path())) return *std::move(error);
  std::string scratch;
  const MemberValue field = FieldByFieldPath(value, condition.field_path(0), &scratch).DereferenceValue();
  if (field.kind() != Kind::kText) return TypeMismatch("string", condition.field_path());
  // The kind is checked before the operator, so a field that is not text reports a type mismatch
  // even when the operator is not IN.
  if (condition.type() != api::StringArrayCondition::IN) return Unsupported("[]string", condition.type());
  return NegateIfNeeded(StringInSlice(field.text(), condition.values()), condition.is_negative());
}

Result<bool> Filter(const api::NumberArrayCondition& condition, TestedValue value) {
  if (std::optional<Error> error = FieldPathError(condition.field_path())) return *std::move(error);
  std::string scratch;
  const MemberValue field = FieldByFieldPath(value, condition.field_path(0), &scratch).DereferenceValue();
  if (field.kind() != Kind::kNumber) return TypeMismatch("number", condition.field_path());
  // IN is the only operator accepted; any other is unsupported.
  if (condition.type() != api::NumberArrayCondition::IN) return Unsupported("number", condition.type());
  return NegateIfNeeded(FloatInSlice(field.number(), condition.values()), condition.is_negative());
}

}  // namespace brovin::query
