// The member setters of the filter tree's oneofs.

#include "query/filter_setters.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <google/protobuf/duration.pb.h>
#include <google/protobuf/dynamic_message.h>

namespace brovin::query {
namespace {

namespace api = varnhelm::api;
namespace pb = google::protobuf;

TEST(SetRootTest, HoldsEachEvaluableKindItself) {
  api::Filtering filter;
  // Each call remembers the raw address before the pointer is moved in, then checks both the oneof
  // case and that the held submessage is that same object, so a setter that copied the message
  // would fail the last check.
  auto set = [&](auto node, api::Filtering::RootCase want) {
    const pb::Message* raw = node.get();
    ASSERT_TRUE(SetRoot(filter, std::move(node)).ok());
    EXPECT_EQ(filter.root_case(), want);
    const pb::Reflection& r = *filter.GetReflection();
    // The member is read through reflection over Filtering's first oneof, so one check serves all
    // six kinds without naming their accessors.
    const pb::FieldDescriptor* set_field = r.GetOneofFieldDescriptor(filter, api::Filtering::descriptor()->oneof_decl(0));
    EXPECT_EQ(&r.GetMessage(filter, set_field), raw) << "copied instead of held";
  };
  set(std::make_unique<api::LogicalOperator>(), api::Filtering::kOperator);
  set(std::make_unique<api::StringCondition>(), api::Filtering::kStringCondition);
  set(std::make_unique<api::NumberCondition>(), api::Filtering::kNumberCondition);
  set(std::make_unique<api::NullCondition>(), api::Filtering::kNullCondition);
  set(std::make_unique<api::StringArrayCondition>(), api::Filtering::kStringArrayCondition);
  set(std::make_unique<api::NumberArrayCondition>(), api::Filtering::kNumberArrayCondition);

  // A null pointer clears the root oneof and still succeeds.
  ASSERT_TRUE(SetRoot(filter, nullptr).ok());
  EXPECT_EQ(filter.root_case(), api::Filtering::ROOT_NOT_SET);
}

// Left and right are separate oneofs: setting one never changes the other's case, and a later set
// on the same side replaces its earlier member.
TEST(SetLeftRightTest, SetTheirOwnOneof) {
  api::LogicalOperator op;
  auto cond = std::make_unique<api::StringCondition>();
  cond->set_value("v");
  ASSERT_TRUE(SetLeft(op, std::move(cond)).ok());
  ASSERT_TRUE(SetRight(op, std::make_unique<api::LogicalOperator>()).ok());
  EXPECT_EQ(op.left_case(), api::LogicalOperator::kLeftStringCondition);
  EXPECT_EQ(op.left_string_condition().value(), "v");
  EXPECT_EQ(op.right_case(), api::LogicalOperator::kRightOperator);
  // Replacing the right operator with a number array condition switches that case directly, with
  // no clear in between.
  ASSERT_TRUE(SetRight(op, std::make_unique<api::NumberArrayCondition>()).ok());
  EXPECT_EQ(op.right_case(), api::LogicalOperator::kRightNumberArrayCondition);
  // Clearing the left side with null leaves the right side's case as it was.
  ASSERT_TRUE(SetLeft(op, nullptr).ok());
  EXPECT_EQ(op.left_case(), api::LogicalOperator::LEFT_NOT_SET);
  EXPECT_EQ(op.right_case(), api::LogicalOperator::kRightNumberArrayCondition);
}

// Each refused call must return an error with the exact text and leave both messages as they were
// before.
TEST(SettersTest, RefuseOtherTypesAndChangeNothing) {
  api::Filtering filter;
  filter.mutable_null_condition()->set_is_negative(true);
  api::LogicalOperator op;
  op.mutable_left_null_condition();
  op.mutable_right_null_condition();
  // The serialized bytes taken here are compared at the end, so any partial write by a refused
  // call shows up as a difference.
  const std::string filter_before = filter.SerializeAsString();
  const std::string op_before = op.SerializeAsString();

  struct Case {
    util::Status status;
    std::string want;
  };
  // The message built from StringCondition's descriptor carries an accepted full name without
  // being the generated class, and its expected error shows that a matching name alone is not
  // accepted.
  pb::DynamicMessageFactory factory;
  std::unique_ptr<pb::Message> dynamic(factory.GetPrototype(api::StringCondition::descriptor())->New());
  // All eight statuses are computed while the array is built, so every call has run, in order,
  // before any is checked; the map entry is named without the _DoNotUse suffix of its class.
  Case cases[] = {
      {SetRoot(filter, std::make_unique<api::NormalCondition>()),
       "Filtering.Root cannot be assigned to type varnhelm::api::NormalCondition"},
      {SetRoot(filter, std::make_unique<api::NormalArrayCondition>()),
       "Filtering.Root cannot be assigned to type varnhelm::api::NormalArrayCondition"},
      {SetRoot(filter, std::make_unique<api::Filtering>()),
       "Filtering.Root cannot be assigned to type varnhelm::api::Filtering"},
      {SetLeft(op, std::make_unique<api::NormalCondition>()),
       "Filtering.Left cannot be assigned to type varnhelm::api::NormalCondition"},
      {SetLeft(op, std::make_unique<api::SortCriteria>()),
       "Filtering.Left cannot be assigned to type varnhelm::api::SortCriteria"},
      {SetRight(op, std::make_unique<pb::Duration>()),
       "Filtering.Right cannot be assigned to type google::protobuf::Duration"},
      {SetRight(op, std::make_unique<api::FieldSelection_FieldsEntry_DoNotUse>()),
       "Filtering.Right cannot be assigned to type varnhelm::api::FieldSelection_FieldsEntry"},
      {SetRight(op, std::move(dynamic)),
       "Filtering.Right cannot be assigned to type varnhelm::api::StringCondition"},
  };
  // ASSERT_FALSE stops at the first accepted call, because reading its error would make no sense.
  for (const Case& c : cases) {
    ASSERT_FALSE(c.status.ok()) << c.want;
    EXPECT_EQ(c.status.error().ToString(), c.want);
  }
  EXPECT_EQ(filter.SerializeAsString(), filter_before);
  EXPECT_EQ(op.SerializeAsString(), op_before);
}

}  // namespace
}  // namespace brovin::query
