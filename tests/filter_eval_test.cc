// Filter evaluation against schema messages and plain records: tables of
// (value, filter, expected result or error text).

#include "query/filter_eval.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <gtest/gtest.h>
#include <google/protobuf/text_format.h>

#include "bench/alloc_counter.h"
#include "filtertest/subject.pb.h"

namespace brovin::query {
namespace {

namespace api = varnhelm::api;

// The expected outcome: a result, or an error with this exact text.
struct Outcome {
  // When ok is false an error is expected and result is ignored; error is compared as exact text.
  bool ok;
  bool result;
  std::string error;
};
Outcome Gives(bool result) { return {true, result, ""}; }
Outcome Fails(std::string text) { return {false, false, std::move(text)}; }

// A text that does not parse is reported as a test failure, but the message parsed so far is still
// returned and the case goes on.
template <typename M>
M ParseText(const std::string& text) {
  M message;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
  return message;
}

// On expected success the ASSERT stops before the value is read from a failed result; on expected
// error, a result that succeeded is printed so the wrong value shows.
void ExpectOutcome(const util::Result<bool>& got, const Outcome& want) {
  if (want.ok) {
    ASSERT_TRUE(got.ok()) << got.error().ToString();
    EXPECT_EQ(*got, want.result);
  } else {
    ASSERT_FALSE(got.ok()) << "gave " << *got;
    EXPECT_EQ(got.error().ToString(), want.error);
  }
}

// The default value for message cases. It leaves the optional fields nickname and level unset,
// which the null and absent-field cases rely on. big is the largest uint64, and choice_text is set
// inside the choice oneof. A case that gives its own subject replaces this text entirely: with
// "name: 'b'" no other field is set.
constexpr char kSubject[] = R"pb(
  name: "abc"
  display_name: "Ada"
  count: 2
  big: 18446744073709551615
  delta: -5
  ratio: 0.5
  score: 3.25
  color: GREEN
  active: true
  blob: "xyz"
  inner { label: "in" }
  tags: "t1"
  attrs { key: "k" value: "v" }
  choice_text: "pick"
  small: 7
)pb";

// subject defaults to kSubject; only cases that need a different value give one.
struct MessageCase {
  const char* name;
  const char* filter;         // a Filtering in text form
  Outcome want;
  const char* subject = kSubject;  // a filtertest.Subject in text form
};

// Operators default to AND and evaluate left first. When the left side decides an AND or an OR,
// the right side is never looked at, even when it is empty or invalid. Negation applies to the
// result afterwards, and an error from either side passes through negation unchanged. An operator
// type other than AND or OR yields the right side's value. Only the first field path element is
// looked up, but error texts carry the whole dotted path. Names match the schema or JSON name
// exactly, and pattern and ordering operators compare bytes.
const MessageCase kMessageCases[] = {
    // The root.
    {"EmptyRoot", "", Fails("<nil> type does not implement FilteringExpression")},
    {"RootNormalCondition", R"(normal_condition { field_path: "name" })",
     Fails("varnhelm::api::Filtering_NormalCondition type does not implement FilteringExpression")},
    {"RootNormalArrayCondition", R"(normal_array_condition { field_path: "name" })",
     Fails("varnhelm::api::Filtering_NormalArrayCondition type does not implement FilteringExpression")},

    // Logical operators. T and F are conditions that are true and false.
#define T_ "string_condition { field_path: 'name' value: 'abc' }"
#define F_ "string_condition { field_path: 'name' value: 'x' }"
#define BAD_ "string_condition { field_path: 'count' }"
    {"AndTrueTrue", "operator { left_" T_ " right_" T_ " }", Gives(true)},
    {"AndTrueFalse", "operator { left_" T_ " right_" F_ " }", Gives(false)},
    {"OrFalseTrue", "operator { type: OR left_" F_ " right_" T_ " }", Gives(true)},
    {"OrFalseFalse", "operator { type: OR left_" F_ " right_" F_ " }", Gives(false)},
    {"NegatedAnd", "operator { is_negative: true left_" T_ " right_" T_ " }", Gives(false)},
    {"NegatedOr", "operator { type: OR is_negative: true left_" F_ " right_" F_ " }", Gives(true)},
    {"AndFalseSkipsEmptyRight", "operator { left_" F_ " }", Gives(false)},
    {"NegatedAndFalseSkipsRight", "operator { is_negative: true left_" F_ " right_normal_condition {} }", Gives(true)},
    {"AndTrueReachesEmptyRight", "operator { left_" T_ " }", Fails("<nil> type does not implement FilteringExpression")},
    {"AndTrueReachesNormalRight", "operator { left_" T_ " right_normal_condition {} }",
     Fails("varnhelm::api::LogicalOperator_RightNormalCondition type does not implement FilteringExpression")},
    {"OrTrueNegatedSkipsRight", "operator { type: OR is_negative: true left_" T_ " right_" BAD_ " }", Gives(false)},
    {"EmptyLeft", "operator { right_" T_ " }", Fails("<nil> type does not implement FilteringExpression")},
    {"NormalArrayLeft", "operator { left_normal_array_condition {} right_" T_ " }",
     Fails("varnhelm::api::LogicalOperator_LeftNormalArrayCondition type does not implement FilteringExpression")},
    {"LeftErrorNotNegated", "operator { is_negative: true left_" BAD_ " right_" T_ " }",
     Fails("count is not a string type")},
    {"RightErrorNotNegated", "operator { is_negative: true left_" T_ " right_" BAD_ " }",
     Fails("count is not a string type")},
    {"OtherTypeGivesRight", "operator { type: 7 left_" F_ " right_" T_ " }", Gives(true)},
    {"OtherTypeNegated", "operator { type: 7 is_negative: true left_" T_ " right_" T_ " }", Gives(false)},
    {"OtherTypeLeftError", "operator { type: 7 left_" BAD_ " right_" T_ " }", Fails("count is not a string type")},
    {"NestedOperators",
     "operator { type: OR left_operator { left_" T_ " right_" F_ " } right_operator { left_" T_ " right_" T_ " } }",
     Gives(true)},
    {"EveryConditionKindInOperands",
     "operator { left_null_condition { field_path: 'nickname' } right_operator { "
     "left_number_array_condition { field_path: 'count' values: 2 } right_operator { "
     "left_string_array_condition { field_path: 'name' values: 'abc' } "
     "right_number_condition { field_path: 'count' value: 2 } } } }",
     Gives(true)},
#undef T_
#undef F_
#undef BAD_

    // String conditions and field lookup.
    {"StringEq", R"(string_condition { field_path: "name" value: "abc" })", Gives(true)},
    {"StringEqOtherText", R"(string_condition { field_path: "name" value: "abcd" })", Gives(false)},
    {"StringEqNegated", R"(string_condition { field_path: "name" value: "abc" is_negative: true })", Gives(false)},
    {"OnlyFirstPathElementLooksUp", R"(string_condition { field_path: ["name", "x"] value: "abc" })", Gives(true)},
    {"WholePathInError", R"(string_condition { field_path: ["count", "x"] })", Fails("count.x is not a string type")},
    {"SchemaName", R"(string_condition { field_path: "display_name" value: "Ada" })", Gives(true)},
    {"JsonName", R"(string_condition { field_path: "displayName" value: "Ada" })", Gives(true)},
    {"NamesCompareExactly", R"(string_condition { field_path: "DisplayName" value: "Ada" })",
     Fails("DisplayName is not a string type")},
    {"MissingField", R"(string_condition { field_path: "nope" })", Fails("nope is not a string type")},
    {"EmptyFieldPath", R"(string_condition { value: "abc" })", Fails("field path is empty")},
    {"AbsentOptionalString", R"(string_condition { field_path: "nickname" })", Fails("nickname is not a string type")},
    {"PresentOptionalString", R"(string_condition { field_path: "nickname" value: "Bo" })", Gives(true),
     "nickname: 'Bo'"},
    {"OneofGroupIsNotText", R"(string_condition { field_path: "choice" value: "pick" })",
     Fails("choice is not a string type")},
    {"OneofMemberNotFound", R"(string_condition { field_path: "choice_text" value: "pick" })",
     Fails("choice_text is not a string type")},
    {"BytesAreNotText", R"(string_condition { field_path: "blob" value: "xyz" })", Fails("blob is not a string type")},
    {"ListIsNotText", R"(string_condition { field_path: "tags" value: "t1" })", Fails("tags is not a string type")},
    {"MessageIsNotText", R"(string_condition { field_path: "inner" })", Fails("inner is not a string type")},
    {"UnsupportedStringOp", R"(string_condition { field_path: "name" type: 9 })",
     Fails("9 is not supported for string type")},
    {"MismatchBeforeOperator", R"(string_condition { field_path: "count" type: 9 })",
     Fails("count is not a string type")},
    {"MatchAnywhere", R"(string_condition { field_path: "name" type: MATCH value: "b" })", Gives(true)},
    {"MatchAnchored", R"(string_condition { field_path: "name" type: MATCH value: "^b" })", Gives(false)},
    {"MatchBadPatternNotNegated",
     R"(string_condition { field_path: "name" type: MATCH value: "(" is_negative: true })",
     Fails("missing ): (")},
    {"GtComparesBytesNotLengths", R"(string_condition { field_path: "name" type: GT value: "abc" })", Gives(true),
     "name: 'b'"},
    {"GtEqualIsFalse", R"(string_condition { field_path: "name" type: GT value: "abc" })", Gives(false)},
    {"GeEqual", R"(string_condition { field_path: "name" type: GE value: "abc" })", Gives(true)},
    {"PrefixIsLess", R"(string_condition { field_path: "name" type: LT value: "abcd" })", Gives(true)},
    {"LeEqual", R"(string_condition { field_path: "name" type: LE value: "abc" })", Gives(true)},
    {"LtFalse", R"(string_condition { field_path: "name" type: LT value: "ab" })", Gives(false)},
    {"HighBytesAreGreater", R"(string_condition { field_path: "name" type: GT value: "z" })", Gives(true),
     "name: '\\303\\244'"},
    {"IeqUnicode", R"(string_condition { field_path: "name" type: IEQ value: "äbc" })", Gives(true),
     "name: 'ÄBC'"},
    {"IeqDotlessCapitalI", R"(string_condition { field_path: "name" type: IEQ value: "i" })", Gives(true),
     "name: 'İ'"},
    {"IeqIsLowerCaseNotFolding", R"(string_condition { field_path: "name" type: IEQ value: "ς" })", Gives(false),
     "name: 'Σ'"},
    {"IeqDifferentText", R"(string_condition { field_path: "name" type: IEQ value: "ABD" })", Gives(false)},

    // Number conditions.
    {"NumberEq", R"(number_condition { field_path: "count" value: 2 })", Gives(true)},
    {"EnumCountsAsNumber", R"(number_condition { field_path: "color" value: 2 })", Gives(true)},
    {"Uint64AsNearestDouble", R"(number_condition { field_path: "big" value: 18446744073709551615 })", Gives(true)},
    {"Sint64Lt", R"(number_condition { field_path: "delta" type: LT value: 0 })", Gives(true)},
    {"FloatExact", R"(number_condition { field_path: "ratio" value: 0.5 })", Gives(true)},
    {"Uint32Ge", R"(number_condition { field_path: "small" type: GE value: 7 })", Gives(true)},
    {"DoubleGt", R"(number_condition { field_path: "score" type: GT value: 3.25 })", Gives(false)},
    {"DoubleLe", R"(number_condition { field_path: "score" type: LE value: 3.25 })", Gives(true)},
    {"NumberNegated", R"(number_condition { field_path: "count" type: GT value: 1 is_negative: true })",
     Gives(false)},
    {"NanFieldIsNotEqual", R"(number_condition { field_path: "score" value: nan })", Gives(false),
     "score: nan"},
    {"NanValueNotGreaterOrEqual", R"(number_condition { field_path: "score" type: GE value: nan })",
     Gives(false)},
    {"NanNegatedAfterwards", R"(number_condition { field_path: "score" type: LT value: nan is_negative: true })",
     Gives(true)},
    {"AbsentOptionalNumber", R"(number_condition { field_path: "level" })", Fails("level is not a number type")},
    {"PresentOptionalNumber", R"(number_condition { field_path: "level" value: 0 })", Gives(true), "level: 0"},
    {"TextIsNotNumber", R"(number_condition { field_path: "name" type: 9 })", Fails("name is not a number type")},
    {"BoolIsNotNumber", R"(number_condition { field_path: "active" value: 1 })",
     Fails("active is not a number type")},
    {"UnsupportedNumberOp", R"(number_condition { field_path: "count" type: 9 })",
     Fails("9 is not supported for number type")},

    // Null conditions.
    {"NullOnAbsentOptional", R"(null_condition { field_path: "nickname" })", Gives(true)},
    {"NullOnAbsentOptionalNegated", R"(null_condition { field_path: "nickname" is_negative: true })", Gives(false)},
    {"NullOnPresentOptional", R"(null_condition { field_path: "level" })", Gives(false), "level: 0"},
    {"NullOnPresentMessage", R"(null_condition { field_path: "inner" })", Gives(false)},
    {"NullOnAbsentMessage", R"(null_condition { field_path: "inner" })", Gives(true), "name: 'abc'"},
    {"NullOnText", R"(null_condition { field_path: "name" })", Fails("name is not a nullable type")},
    {"NullOnList", R"(null_condition { field_path: "tags" })", Fails("tags is not a nullable type")},
    {"NullOnMap", R"(null_condition { field_path: "attrs" })", Fails("attrs is not a nullable type")},
    {"NullOnOneof", R"(null_condition { field_path: "choice" })", Fails("choice is not a nullable type")},
    {"NullOnMissing", R"(null_condition { field_path: ["nope", "x"] })", Fails("nope.x is not a nullable type")},
    {"NullEmptyFieldPath", R"(null_condition {})", Fails("field path is empty")},

    // Array conditions.
    {"StringIn", R"(string_array_condition { field_path: "name" values: ["x", "abc"] })", Gives(true)},
    {"StringNotIn", R"(string_array_condition { field_path: "name" values: ["x", "ABC"] })", Gives(false)},
    {"StringInNegated", R"(string_array_condition { field_path: "name" values: "abc" is_negative: true })",
     Gives(false)},
    {"StringInDoesNotSearchLists", R"(string_array_condition { field_path: "tags" values: "t1" })",
     Fails("tags is not a string type")},
    {"UnsupportedStringArrayOp", R"(string_array_condition { field_path: "name" type: 1 })",
     Fails("1 is not supported for []string type")},
    {"NumberIn", R"(number_array_condition { field_path: "count" values: [1, 2] })", Gives(true)},
    {"NumberNotIn", R"(number_array_condition { field_path: "count" values: [1, 3] })", Gives(false)},
    {"NanIsInNothing", R"(number_array_condition { field_path: "score" values: nan })", Gives(false),
     "score: nan"},
    {"NumberInOnText", R"(number_array_condition { field_path: "name" values: 1 })",
     Fails("name is not a number type")},
    {"UnsupportedNumberArrayOp", R"(number_array_condition { field_path: "count" type: 1 })",
     Fails("1 is not supported for number type")},
};

// gtest prints parameters with this, so a failing case shows its name instead of raw bytes.
void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

class MessageFilterTest : public testing::TestWithParam<MessageCase> {};

TEST_P(MessageFilterTest, Evaluates) {
  const MessageCase& c = GetParam();
  const auto subject = ParseText<filtertest::Subject>(c.subject);
  const auto filter = ParseText<api::Filtering>(c.filter);
  // Filter takes the filter by pointer and the message by reference.
  ExpectOutcome(Filter(&filter, subject), c.want);
  // Evaluation leaves the filter and the value as they were.
  EXPECT_EQ(filter.SerializeAsString(), ParseText<api::Filtering>(c.filter).SerializeAsString());
  EXPECT_EQ(subject.SerializeAsString(), ParseText<filtertest::Subject>(c.subject).SerializeAsString());
}

// The case name becomes the test name, so names in the table must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MessageFilterTest, testing::ValuesIn(kMessageCases),
                         [](const testing::TestParamInfo<MessageCase>& p) { return p.param.name; });

// A null filter accepts any value, even an empty message.
TEST(FilterTest, AbsentFilteringPassesEverything) {
  ExpectOutcome(Filter(nullptr, filtertest::Subject()), Gives(true));
}

// Each condition and operator type can be passed to Filter directly instead of being wrapped in a
// Filtering.
TEST(FilterTest, ConditionsAndOperatorsEvaluateOnTheirOwn) {
  const auto subject = ParseText<filtertest::Subject>(kSubject);
  ExpectOutcome(Filter(ParseText<api::StringCondition>("field_path: 'name' value: 'abc'"), subject), Gives(true));
  ExpectOutcome(Filter(ParseText<api::NumberCondition>("field_path: 'count' value: 3"), subject), Gives(false));
  ExpectOutcome(Filter(ParseText<api::NullCondition>("field_path: 'name'"), subject),
                Fails("name is not a nullable type"));
  ExpectOutcome(Filter(ParseText<api::StringArrayCondition>("field_path: 'name' values: 'abc'"), subject),
                Gives(true));
  ExpectOutcome(Filter(ParseText<api::NumberArrayCondition>("field_path: 'count' values: 2"), subject),
                Gives(true));
  ExpectOutcome(Filter(ParseText<api::LogicalOperator>("type: OR left_null_condition { field_path: 'nickname' }"),
                       subject),
                Gives(true));
}

// A chain of `depth` ORs, each the left operand of the one above, whose
// innermost left operand is true.
api::Filtering NestedOperators(int depth) {
  // Tracing depth 3: the root OR plus two more from the loop gives three nested ORs. Depth must be
  // at least 1. The innermost left condition is true, and every right operand is empty; the OR
  // short-circuits, so no empty right is ever reached and only the depth can fail.
  api::Filtering filter;
  api::LogicalOperator* op = filter.mutable_operator_();
  op->set_type(api::LogicalOperator::OR);
  for (int i = 1; i < depth; ++i) {
    op = op->mutable_left_operator();
    op->set_type(api::LogicalOperator::OR);
  }
  op->mutable_left_string_condition()->add_field_path("name");
  op->mutable_left_string_condition()->set_value("abc");
  return filter;
}

TEST(FilterTest, BoundsOperatorNesting) {
  const auto subject = ParseText<filtertest::Subject>(kSubject);
  // Exactly kMaxOperatorDepth operators still evaluate; one more is refused with the text below,
  // and so is a far deeper chain.
  ExpectOutcome(Filter(NestedOperators(kMaxOperatorDepth), subject), Gives(true));
  ExpectOutcome(Filter(NestedOperators(kMaxOperatorDepth + 1), subject),
                Fails("logical operators nested deeper than 100"));
  ExpectOutcome(Filter(NestedOperators(5000), subject), Fails("logical operators nested deeper than 100"));
}

// A condition of each kind with the path left out, the field its first path
// element names to pass, and the type its mismatch names.
struct PathCase {
  // kind is only used for the trace, and filter lacks a field path. path returns the mutable field
  // path of that case's condition, so one loop can fill it for all five condition kinds. type is
  // the word the mismatch text uses.
  const char* kind;
  const char* filter;  // a Filtering in text form
  google::protobuf::RepeatedPtrField<std::string>* (*path)(api::Filtering&);
  const char* field;
  const char* type;
};

// Each field makes its condition true on kSubject; for the null case, nickname is unset there.
const PathCase kPathCases[] = {
    {"string", "string_condition { value: 'abc' }",
     [](api::Filtering& f) { return f.mutable_string_condition()->mutable_field_path(); }, "name", "string"},
    {"number", "number_condition { value: 2 }",
     [](api::Filtering& f) { return f.mutable_number_condition()->mutable_field_path(); }, "count", "number"},
    {"null", "null_condition {}",
     [](api::Filtering& f) { return f.mutable_null_condition()->mutable_field_path(); }, "nickname", "nullable"},
    {"string array", "string_array_condition { values: 'abc' }",
     [](api::Filtering& f) { return f.mutable_string_array_condition()->mutable_field_path(); }, "name", "string"},
    {"number array", "number_array_condition { values: 2 }",
     [](api::Filtering& f) { return f.mutable_number_array_condition()->mutable_field_path(); }, "count",
     "number"},
};

// `first` followed by copies of `rest`, `size` elements in all.
std::vector<std::string> Path(const std::string& first, int size, const std::string& rest) {
  // size must be at least 1, or path[0] is out of range. Example: Path("nope", 3, "x") is {"nope",
  // "x", "x"}.
  std::vector<std::string> path(size, rest);
  path[0] = first;
  return path;
}

// The condition of `c` on `path`.
api::Filtering WithPath(const PathCase& c, const std::vector<std::string>& path) {
  auto filter = ParseText<api::Filtering>(c.filter);
  // Assign replaces the whole path, since each case text has no path of its own.
  c.path(filter)->Assign(path.begin(), path.end());
  return filter;
}

TEST(FilterTest, BoundsFieldPathLength) {
  const auto subject = ParseText<filtertest::Subject>(kSubject);
  for (const PathCase& c : kPathCases) {
    SCOPED_TRACE(c.kind);
    // Up to the limit, only the first element looks up, and a mismatch names
    // and carries the whole path.
    ExpectOutcome(Filter(WithPath(c, Path(c.field, kMaxFieldPathElements, "x")), subject), Gives(true));
    const std::vector<std::string> missing = Path("nope", kMaxFieldPathElements, "x");
    const util::Result<bool> mismatch = Filter(WithPath(c, missing), subject);
    std::string dotted_xs;
    // The expected text has one ".x" for each of the kMaxFieldPathElements - 1 trailing elements.
    for (int i = 1; i < kMaxFieldPathElements; ++i) dotted_xs += ".x";
    ExpectOutcome(mismatch, Fails("nope" + dotted_xs + " is not a " + c.type + " type"));
    ASSERT_FALSE(mismatch.ok());
    ASSERT_NE(mismatch.error().detail<TypeMismatchError>(), nullptr);
    // The error detail keeps the path as sent, element by element, not only its text.
    EXPECT_EQ(mismatch.error().detail<TypeMismatchError>()->field_path, missing);

    // One more fails before the lookup, even when the first element would
    // pass.
    ExpectOutcome(Filter(WithPath(c, Path(c.field, kMaxFieldPathElements + 1, "x")), subject),
                  Fails("field path has more than 100 elements"));
    // A hostile path costs a few allocations, not a copy of it: its elements
    // are too long for the short string buffer, so a copy would allocate for
    // each.
    const api::Filtering hostile = WithPath(c, Path("nope", 200000, "an-element-of-a-hostile-path"));
    // Counts allocations only across the Filter call. The hostile filter is built beforehand so
    // its own allocations are not counted.
    const long before = bench::AllocationCount();
    const util::Result<bool> refused = Filter(hostile, subject);
    EXPECT_LT(bench::AllocationCount() - before, 20);
    ExpectOutcome(refused, Fails("field path has more than 100 elements"));
  }
}

TEST(FilterTest, MatchPatternsAreReusedAcrossValues) {
  const auto filter = ParseText<api::Filtering>(R"(string_condition { field_path: "name" type: MATCH value: "^a.c$" })");
  // The expected value holds for names that are three characters long, start with a and end with
  // c: true for abc and axc, false for abd and xabc.
  for (const char* name : {"abc", "axc", "abd", "xabc"}) {
    filtertest::Subject subject;
    subject.set_name(name);
    ExpectOutcome(Filter(filter, subject), Gives(name[0] == 'a' && name[2] == 'c' && name[3] == '\0'));
  }
}

// Many threads with more patterns than any cache keeps: every answer right.
TEST(FilterTest, MatchFromManyThreads) {
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  // Four threads each evaluate 300 filters. n runs over 0 to 149, and the pattern uses n % 75, so
  // there are 75 distinct patterns. A name matches only when its number equals the pattern's: n =
  // 80 gives name "80x" against "^5x$", which is false, hence the expected value n < 75.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &wrong] {
      filtertest::Subject subject;
      for (int i = 0; i < 300; ++i) {
        const int n = (i * 13 + t * 7) % 150;
        subject.set_name(std::to_string(n) + "x");
        api::Filtering filter;
        filter.mutable_string_condition()->add_field_path("name");
        filter.mutable_string_condition()->set_type(api::StringCondition::MATCH);
        std::string pattern = "^";
        pattern += std::to_string(n % 75);
        pattern += "x$";
        filter.mutable_string_condition()->set_value(pattern);
        const util::Result<bool> got = Filter(filter, subject);
        // gtest assertions are not made on worker threads; wrong answers are counted and checked
        // once after join.
        if (!got.ok() || *got != (n < 75)) wrong.fetch_add(1);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(ErrorTextTest, TypesFormatTheirTexts) {
  // Path elements are joined with dots, so an empty first element leaves a leading dot.
  EXPECT_EQ((TypeMismatchError{"string", {"a", "b"}}.Error()), "a.b is not a string type");
  EXPECT_EQ((TypeMismatchError{"nullable", {"", "x"}}.Error()), ".x is not a nullable type");
  EXPECT_EQ((UnsupportedOperatorError{"[]string", "1"}.Error()), "1 is not supported for []string type");
}

// A text quotes at most the first 1024 bytes of a request's path, cut before
// any UTF-8 sequence that would run past them.
TEST(ErrorTextTest, MismatchQuotesABoundedPrefix) {
  // 1020 bytes, so four more reach the 1024-byte bound exactly.
  const std::string a1020(1020, 'a');
  struct Case {
    const char* name;
    std::vector<std::string> path;
    std::string quote;  // the text before " is not a string type"
  };
  // One byte over the bound keeps 1024 bytes and adds "...". In the third case, 1000 a's plus the
  // dot make 1001 bytes, leaving room for 23 b's. With 1023 a's, the dot separator is the 1024th
  // byte, which gives "....". a1020 + "abc" fills 1023 bytes, so a two-byte character starting at
  // byte 1024 is dropped whole.
  const Case cases[] = {
      {"exactly the bound", {a1020 + "abcd"}, a1020 + "abcd"},
      {"one byte more", {a1020 + "abcde"}, a1020 + "abcd..."},
      {"cut in the second of many elements", {std::string(1000, 'a'), std::string(100, 'b'), "c"},
       std::string(1000, 'a') + "." + std::string(23, 'b') + "..."},
      {"cut right after a separator", {std::string(1023, 'a'), "b"}, std::string(1023, 'a') + "...."},
      {"two-byte character across the bound", {a1020 + "abcä"}, a1020 + "abc..."},
      {"three-byte character across the bound", {a1020 + "ab€"}, a1020 + "ab..."},
      {"four-byte character, one byte in", {a1020 + "abc😀"}, a1020 + "abc..."},
      {"four-byte character, three bytes in", {a1020 + "a😀"}, a1020 + "a..."},
      {"four-byte character ending at the bound", {a1020 + "😀b"}, a1020 + "😀..."},
      {"two-byte character ending at the bound", {a1020 + "abä", "x"}, a1020 + "abä..."},
      // Bytes that start no valid sequence split nothing.
      {"stray continuation bytes", {a1020 + std::string(8, '\x80')}, a1020 + std::string(4, '\x80') + "..."},
      {"sequence cut short", {a1020 + "abc\xe2\x82z"}, a1020 + "abc\xe2..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // TypeMismatchError formats the path on its own, without any filter or value.
    EXPECT_EQ((TypeMismatchError{"string", c.path}.Error()), c.quote + " is not a string type");
  }
}

TEST(ErrorTextTest, HugeElementQuotedByItsPrefix) {
  const auto subject = ParseText<filtertest::Subject>(kSubject);
  api::Filtering filter;
  // A single element over a mebibyte long. The quote keeps its first 1024 bytes: "name" and 1020
  // x's.
  filter.mutable_number_condition()->add_field_path("name" + std::string(1 << 20, 'x'));
  const util::Result<bool> got = Filter(filter, subject);
  ExpectOutcome(got, Fails("name" + std::string(1020, 'x') + "... is not a number type"));
  ASSERT_FALSE(got.ok());
  // The detail keeps what the request sent.
  ASSERT_NE(got.error().detail<TypeMismatchError>(), nullptr);
  // The detail keeps the full element even though the text is cut.
  EXPECT_EQ(got.error().detail<TypeMismatchError>()->field_path,
            std::vector<std::string>{filter.number_condition().field_path(0)});
}

// RE2's text for a pattern that does not compile quotes the pattern.
TEST(ErrorTextTest, BadPatternQuotedByItsPrefix) {
  const auto subject = ParseText<filtertest::Subject>(kSubject);
  api::Filtering filter;
  filter.mutable_string_condition()->add_field_path("name");
  filter.mutable_string_condition()->set_type(api::StringCondition::MATCH);
  // Light enough to reach RE2, which quotes the whole pattern.
  std::string pattern = "(";
  // The pattern is 4001 bytes of ASCII: "(" then 1000 copies of "a{0}". The byte cut at 1024
  // therefore never splits a character.
  for (int i = 0; i < 1000; ++i) pattern += "a{0}";
  filter.mutable_string_condition()->set_value(pattern);
  // The expected text is RE2's message cut to its first 1024 bytes, followed by "...".
  ExpectOutcome(Filter(filter, subject), Fails(("missing ): " + pattern).substr(0, 1024) + "..."));
}

// A caller can tell which condition failed without parsing the text.
TEST(ErrorTextTest, ConditionErrorsCarryTheirFields) {
  const auto subject = ParseText<filtertest::Subject>(kSubject);
  const util::Result<bool> mismatch =
      Filter(ParseText<api::Filtering>(R"(string_condition { field_path: ["count", "x"] })"), subject);
  ASSERT_FALSE(mismatch.ok());
  const TypeMismatchError* type = mismatch.error().detail<TypeMismatchError>();
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->req_type, "string");
  EXPECT_EQ(type->field_path, (std::vector<std::string>{"count", "x"}));
  // A mismatch carries only its own detail type; asking for the other type gives null.
  EXPECT_EQ(mismatch.error().detail<UnsupportedOperatorError>(), nullptr);

  const util::Result<bool> unsupported =
      Filter(ParseText<api::Filtering>(R"(number_condition { field_path: "count" type: 9 })"), subject);
  ASSERT_FALSE(unsupported.ok());
  const UnsupportedOperatorError* op = unsupported.error().detail<UnsupportedOperatorError>();
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->type, "number");
  // op holds the operator number as text, here "9".
  EXPECT_EQ(op->op, "9");
}

// A plain record of a service's own, read through the adapter.
struct Person {
  // Defaults are what the record cases see when they give no setup.
  std::string name = "Ann";
  std::uint8_t age = 2;
  std::optional<std::string> nick;
  const Person* boss = nullptr;
  std::variant<std::monostate, std::string, int> extra;
  bool vip = true;
  std::string untagged = "u";
  std::string blank = "b";
  std::string shadowed = "second";
  filtertest::Color color = filtertest::GREEN;
  std::vector<std::string> tags{"t1"};
};

class PersonRecord : public Record {
 public:
  // Keeps a reference, so the Person must outlive the record. In RecordFilterTest the record is a
  // temporary that lives until Filter returns.
  explicit PersonRecord(const Person& p) : p_(p) {}
  // Must match the cases in member: indexes 0 to 9 are explicit and 10 falls to default, which
  // also answers any larger index.
  std::size_t member_count() const override { return 11; }
  RecordMember member(std::size_t i) const override {
    switch (i) {
      // The key is the tag text before the comma. Shadowed at index 8 also has the key "name", but
      // "name" finds Ann, so the member at index 0 is the one used.
      case 0: return {"Name", "name,omitempty", MemberValue::Of(p_.name)};
      case 1: return {"Age", "age", MemberValue::Of(p_.age)};
      case 2: return {"Nick", "nick", MemberValue::Of(p_.nick)};
      case 3: return {"Boss", "boss", MemberValue::Of(p_.boss)};
      case 4: return {"Extra", "extra", MemberValue::Of(p_.extra)};
      case 5: return {"Vip", "vip", MemberValue::Of(p_.vip)};
      // With no tag the member name is the key; a tagged member's name is not.
      case 6: return {"Untagged", std::nullopt, MemberValue::Of(p_.untagged)};
      // A tag of ",omitempty" gives an empty key, so the field path "" finds this member.
      case 7: return {"Blank", ",omitempty", MemberValue::Of(p_.blank)};
      case 8: return {"Shadowed", "name", MemberValue::Of(p_.shadowed)};
      case 9: return {"Color", "color", MemberValue::Of(p_.color)};
      default: return {"Tags", "tags", MemberValue::Of(p_.tags)};
    }
  }

 private:
  const Person& p_;
};

struct RecordCase {
  const char* name;
  const char* filter;
  Outcome want;
  // When set, it changes the default Person before evaluation.
  void (*setup)(Person&) = nullptr;
};

// The boss target stored by setup functions; a namespace-scope object, so its address stays valid
// for every case.
const Person kBoss;

// On records, uint8 and enum members count as numbers and bool does not. Vectors are not text.
// Optionals and pointers are nullable and are followed to their target. Variants are followed too,
// but are never nullable, and an empty one matches no type.
const RecordCase kRecordCases[] = {
    {"JsonKeyBeforeComma", R"(string_condition { field_path: "name" value: "Ann" })", Gives(true)},
    {"MemberNameUnusedWhenTagged", R"(string_condition { field_path: "Name" })", Fails("Name is not a string type")},
    {"MemberNameWhenUntagged", R"(string_condition { field_path: "Untagged" value: "u" })", Gives(true)},
    {"EmptyJsonKey", R"(string_condition { field_path: "" value: "b" })", Gives(true)},
    {"Uint8Member", R"(number_condition { field_path: "age" value: 2 })", Gives(true)},
    {"EnumMember", R"(number_array_condition { field_path: "color" values: 2 })", Gives(true)},
    {"BoolMember", R"(number_condition { field_path: "vip" })", Fails("vip is not a number type")},
    {"VectorMember", R"(string_array_condition { field_path: "tags" values: "t1" })",
     Fails("tags is not a string type")},
    {"AbsentOptional", R"(null_condition { field_path: "nick" })", Gives(true)},
    {"AbsentOptionalAsText", R"(string_condition { field_path: "nick" })", Fails("nick is not a string type")},
    {"PresentOptional", R"(string_condition { field_path: "nick" type: IEQ value: "BO" })", Gives(true),
     [](Person& p) { p.nick = "bo"; }},
    {"NullPointer", R"(null_condition { field_path: "boss" })", Gives(true)},
    {"PointerToRecord", R"(null_condition { field_path: "boss" is_negative: true })", Gives(true),
     [](Person& p) { p.boss = &kBoss; }},
    {"PointerToRecordIsNotText", R"(string_condition { field_path: "boss" })", Fails("boss is not a string type"),
     [](Person& p) { p.boss = &kBoss; }},
    {"HolderIsFollowed", R"(string_condition { field_path: "extra" type: MATCH value: "^x" })", Gives(true),
     [](Person& p) { p.extra = "xy"; }},
    {"HolderOfNumber", R"(number_condition { field_path: "extra" type: LT value: 0 })", Gives(true),
     [](Person& p) { p.extra = -1; }},
    {"EmptyHolder", R"(number_condition { field_path: "extra" })", Fails("extra is not a number type")},
    {"HolderIsNotNullable", R"(null_condition { field_path: "extra" })", Fails("extra is not a nullable type")},
    {"MissingMember", R"(string_condition { field_path: "nope" })", Fails("nope is not a string type")},
    {"RootOperator",
     R"(operator { type: OR left_string_condition { field_path: "name" value: "x" }
                   right_number_condition { field_path: "age" type: GE value: 2 } })",
     Gives(true)},
};

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class RecordFilterTest : public testing::TestWithParam<RecordCase> {};

TEST_P(RecordFilterTest, Evaluates) {
  const RecordCase& c = GetParam();
  Person person;
  // A fresh Person per case, so one case's setup never leaks into another.
  if (c.setup != nullptr) c.setup(person);
  ExpectOutcome(Filter(ParseText<api::Filtering>(c.filter), PersonRecord(person)), c.want);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordFilterTest, testing::ValuesIn(kRecordCases),
                         [](const testing::TestParamInfo<RecordCase>& p) { return p.param.name; });

// What each C++ member type counts as, before and after following it.
TEST(MemberValueTest, OfMapsTypesToKinds) {
  using K = MemberValue::Kind;
  const std::string text = "t";
  const char* c_string = "c";
  const char* null_c_string = nullptr;
  const int number = -3;
  const int* null_int = nullptr;
  const int* const* to_null_int = &null_int;
  const std::optional<float> some_float = 1.5f;
  const std::unique_ptr<std::string> owned = std::make_unique<std::string>("o");
  const std::shared_ptr<int> shared_null;
  const std::variant<std::monostate, int, std::string> empty_variant;
  const std::variant<std::monostate, int, std::string> int_variant = 4;
  const std::variant<std::monostate, const int*> null_pointer_variant = null_int;
  const std::vector<int> list{1};
  struct Nested {
    int x;
  } nested{1};
  struct Case {
    const char* name;
    MemberValue value;
    K kind;
    // absent is checked only for kReference and kHolder; followed is the kind after
    // DereferenceValue.
    bool absent;  // for references and holders
    K followed;
  };
  // A pointer to a null pointer is not itself absent, yet following it ends at kNone. A variant
  // holding a null pointer behaves the same way, while an empty variant is absent.
  const Case cases[] = {
      {"string", MemberValue::Of(text), K::kText, false, K::kText},
      {"string_view", MemberValue::Of(std::string_view("v")), K::kText, false, K::kText},
      {"c string", MemberValue::Of(c_string), K::kReference, false, K::kText},
      {"null c string", MemberValue::Of(null_c_string), K::kReference, true, K::kNone},
      {"bool", MemberValue::Of(true), K::kOther, false, K::kOther},
      {"int8", MemberValue::Of(std::int8_t{-1}), K::kNumber, false, K::kNumber},
      {"uint64", MemberValue::Of(std::uint64_t{1} << 63), K::kNumber, false, K::kNumber},
      {"enum", MemberValue::Of(filtertest::RED), K::kNumber, false, K::kNumber},
      {"pointer", MemberValue::Of(&number), K::kReference, false, K::kNumber},
      {"pointer to absent pointer", MemberValue::Of(to_null_int), K::kReference, false, K::kNone},
      {"optional", MemberValue::Of(some_float), K::kReference, false, K::kNumber},
      {"empty optional", MemberValue::Of(std::optional<int>()), K::kReference, true, K::kNone},
      {"unique_ptr", MemberValue::Of(owned), K::kReference, false, K::kText},
      {"null shared_ptr", MemberValue::Of(shared_null), K::kReference, true, K::kNone},
      {"empty variant", MemberValue::Of(empty_variant), K::kHolder, true, K::kNone},
      {"variant", MemberValue::Of(int_variant), K::kHolder, false, K::kNumber},
      {"variant holding a null pointer", MemberValue::Of(null_pointer_variant), K::kHolder, false, K::kNone},
      {"vector", MemberValue::Of(list), K::kOther, false, K::kOther},
      {"nested record", MemberValue::Of(nested), K::kOther, false, K::kOther},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value.kind(), c.kind);
    if (c.kind == K::kReference || c.kind == K::kHolder) {
      EXPECT_EQ(c.value.absent(), c.absent);
    }
    EXPECT_EQ(c.value.DereferenceValue().kind(), c.followed);
  }
  EXPECT_EQ(MemberValue::Of(int_variant).DereferenceValue().number(), 4);
  EXPECT_EQ(MemberValue::Of(owned).DereferenceValue().text(), "o");
  // 2^63 is exactly representable as a double, so the equality is exact.
  EXPECT_EQ(MemberValue::Of(std::uint64_t{1} << 63).number(), 9223372036854775808.0);
  EXPECT_EQ(MemberValue::Of(std::int8_t{-1}).number(), -1.0);
}

// A record that answers for itself.
class SelfMatchingRecord : public PersonRecord, public Matcher {
 public:
  SelfMatchingRecord(const Person& p, util::Result<bool> answer) : PersonRecord(p), answer_(std::move(answer)) {}
  // Returning itself as the matcher makes Filter hand the whole Filtering to Match instead of
  // reading members.
  const Matcher* matcher() const override { return this; }
  // Records the filter's address so the test can tell it was passed on by reference.
  util::Result<bool> Match(const api::Filtering& filtering) const override {
    seen = &filtering;
    return answer_;
  }
  // Mutable because Match is const.
  mutable const api::Filtering* seen = nullptr;

 private:
  util::Result<bool> answer_;
};

TEST(RecordMatcherTest, MatcherAnswersUnchanged) {
  const Person person;
  const auto filter = ParseText<api::Filtering>(R"(string_condition { field_path: "name" value: "Ann" })");
  SelfMatchingRecord says_no(person, false);
  ExpectOutcome(Filter(filter, says_no), Gives(false));
  // Same address: the caller's own Filtering reached the matcher.
  EXPECT_EQ(says_no.seen, &filter);

  SelfMatchingRecord fails(person, util::Error("matcher broke"));
  // The matcher's error text comes back unchanged.
  ExpectOutcome(Filter(filter, fails), Fails("matcher broke"));
  // An empty root is the matcher's business too.
  ExpectOutcome(Filter(api::Filtering(), fails), Fails("matcher broke"));
  // An absent filter passes before the matcher is asked.
  ExpectOutcome(Filter(nullptr, fails), Gives(true));
  // The conditions on their own read the members.
  ExpectOutcome(Filter(filter.string_condition(), fails), Gives(true));
}

}  // namespace
}  // namespace brovin::query
