// The collection-query schema and its OpenAPI option schema as the generated
// pool sees them, and the wire behaviour of its oneofs.

#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <google/protobuf/descriptor.h>

#include "protoc-gen-openapiv2/options/annotations.pb.h"
#include "query/collection_operators.pb.h"
#include "tests/schema_checks.h"

namespace brovin::query {
namespace {

namespace pb = google::protobuf;
namespace oa = grpc::gateway::protoc_gen_openapiv2::options;
using ::testing::ElementsAre;
using ::testing::Pair;

// The path under which the query schema is looked up with test::FindSchemaFile. Every test that
// uses it asserts that the descriptor is found, so a path that no longer matches the registered
// file name stops those tests at their first ASSERT_NE.
constexpr char kQueryFile[] = "query/collection_operators.proto";
constexpr char kOpenApiFile[] = "protoc-gen-openapiv2/options/annotations.proto";

// Each row goes whole to test::ExpectSchemaFile. For the query file the message count is 18, not
// 16, because the two map entry types checked below count as messages; the OpenAPI row carries one
// value more than the query row.
TEST(QuerySchemaTest, FilesHaveTheirCounts) {
  const test::SchemaFileExpectation files[] = {
      {kQueryFile, "varnhelm.api", {kOpenApiFile}, 18, 8, 0},
      {kOpenApiFile, "grpc.gateway.protoc_gen_openapiv2.options", {"google/protobuf/descriptor.proto"}, 2, 1, 0, 1},
  };
  for (const auto& file : files) test::ExpectSchemaFile(file);
}

// Walks the top-level messages in index order and records each one's nested enums by full name, so
// the enum list follows message order first and then declaration order within each message. Nested
// message types are not walked, so the map entries do not appear among the sixteen names.
TEST(QuerySchemaTest, MessagesAndEnumsKeepTheirIndexOrder) {
  const pb::FileDescriptor* file = test::FindSchemaFile(kQueryFile);
  ASSERT_NE(file, nullptr);
  std::vector<std::string> messages;
  std::vector<std::string> enums;
  for (int i = 0; i < file->message_type_count(); ++i) {
    const pb::Descriptor* message = file->message_type(i);
    messages.push_back(message->name());
    for (int e = 0; e < message->enum_type_count(); ++e) enums.push_back(message->enum_type(e)->full_name());
  }
  EXPECT_THAT(messages, ElementsAre("SortCriteria", "Sorting", "FieldSelection", "Field", "Filtering",
                                    "LogicalOperator", "NormalCondition", "StringCondition", "NumberCondition",
                                    "NullCondition", "NormalArrayCondition", "StringArrayCondition",
                                    "NumberArrayCondition", "Pagination", "PageInfo", "Searching"));
  EXPECT_THAT(enums, ElementsAre("varnhelm.api.SortCriteria.Order", "varnhelm.api.LogicalOperator.Type",
                                 "varnhelm.api.NormalCondition.Type", "varnhelm.api.StringCondition.Type",
                                 "varnhelm.api.NumberCondition.Type", "varnhelm.api.NormalArrayCondition.Type",
                                 "varnhelm.api.StringArrayCondition.Type", "varnhelm.api.NumberArrayCondition.Type"));
  // The two map entries follow the sixteen messages.
  ASSERT_EQ(varnhelm::api::FieldSelection::descriptor()->nested_type_count(), 1);
  // Each of FieldSelection and Field must hold exactly one nested type, its map entry, before
  // nested_type(0) is read below.
  ASSERT_EQ(varnhelm::api::Field::descriptor()->nested_type_count(), 1);
  const pb::Descriptor* entries[] = {varnhelm::api::FieldSelection::descriptor()->nested_type(0),
                                     varnhelm::api::Field::descriptor()->nested_type(0)};
  EXPECT_EQ(entries[0]->full_name(), "varnhelm.api.FieldSelection.FieldsEntry");
  EXPECT_EQ(entries[1]->full_name(), "varnhelm.api.Field.SubsEntry");
  // Both map entries take Field as their value type. FieldSelection.fields therefore maps keys to
  // Field, and Field.subs nests Field inside itself.
  for (const pb::Descriptor* entry : entries) {
    EXPECT_TRUE(entry->options().map_entry());
    EXPECT_EQ(entry->FindFieldByNumber(1)->name(), "key");
    EXPECT_EQ(entry->FindFieldByNumber(2)->message_type(), varnhelm::api::Field::descriptor());
  }
}

// One expected field. message is the short name; the test adds "varnhelm.api." when it looks the
// message up.
struct FieldRow {
  const char* message;
  const char* field;
  int number;
  const char* json_name;
  const char* oneof;  // "" when the field is in no oneof
};

// Checks the number, JSON name and real oneof of each row. It then compares the row count with the
// file's own field count, so a field added to the schema without a row here fails the test.
TEST(QuerySchemaTest, FieldsHaveTheirNumbersJsonNamesAndOneofs) {
  const FieldRow rows[] = {
      {"SortCriteria", "tag", 1, "tag", ""},
      {"SortCriteria", "order", 2, "order", ""},
      {"Sorting", "criterias", 1, "criterias", ""},
      {"FieldSelection", "fields", 1, "fields", ""},
      {"Field", "name", 1, "name", ""},
      {"Field", "subs", 2, "subs", ""},
      {"Filtering", "operator", 1, "operator", "root"},
      {"Filtering", "string_condition", 2, "stringCondition", "root"},
      {"Filtering", "number_condition", 3, "numberCondition", "root"},
      {"Filtering", "null_condition", 4, "nullCondition", "root"},
      {"Filtering", "string_array_condition", 5, "stringArrayCondition", "root"},
      {"Filtering", "number_array_condition", 6, "numberArrayCondition", "root"},
      {"Filtering", "normal_condition", 7, "normalCondition", "root"},
      {"Filtering", "normal_array_condition", 8, "normalArrayCondition", "root"},
      {"LogicalOperator", "left_operator", 1, "leftOperator", "left"},
      {"LogicalOperator", "left_string_condition", 2, "leftStringCondition", "left"},
      {"LogicalOperator", "left_number_condition", 3, "leftNumberCondition", "left"},
      {"LogicalOperator", "left_null_condition", 4, "leftNullCondition", "left"},
      {"LogicalOperator", "left_string_array_condition", 11, "leftStringArrayCondition", "left"},
      {"LogicalOperator", "left_number_array_condition", 12, "leftNumberArrayCondition", "left"},
      {"LogicalOperator", "left_normal_condition", 15, "leftNormalCondition", "left"},
      {"LogicalOperator", "left_normal_array_condition", 17, "leftNormalArrayCondition", "left"},
      {"LogicalOperator", "right_operator", 5, "rightOperator", "right"},
      {"LogicalOperator", "right_string_condition", 6, "rightStringCondition", "right"},
      {"LogicalOperator", "right_number_condition", 7, "rightNumberCondition", "right"},
      {"LogicalOperator", "right_null_condition", 8, "rightNullCondition", "right"},
      {"LogicalOperator", "right_string_array_condition", 13, "rightStringArrayCondition", "right"},
      {"LogicalOperator", "right_number_array_condition", 14, "rightNumberArrayCondition", "right"},
      {"LogicalOperator", "right_normal_condition", 16, "rightNormalCondition", "right"},
      {"LogicalOperator", "right_normal_array_condition", 18, "rightNormalArrayCondition", "right"},
      {"LogicalOperator", "type", 9, "type", ""},
      {"LogicalOperator", "is_negative", 10, "isNegative", ""},
      {"NormalCondition", "field_path", 1, "fieldPath", ""},
      {"NormalCondition", "value", 2, "value", ""},
      {"NormalCondition", "type", 3, "type", ""},
      {"NormalCondition", "is_negative", 4, "isNegative", ""},
      {"StringCondition", "field_path", 1, "fieldPath", ""},
      {"StringCondition", "value", 2, "value", ""},
      {"StringCondition", "type", 3, "type", ""},
      {"StringCondition", "is_negative", 4, "isNegative", ""},
      {"NumberCondition", "field_path", 1, "fieldPath", ""},
      {"NumberCondition", "value", 2, "value", ""},
      {"NumberCondition", "type", 3, "type", ""},
      {"NumberCondition", "is_negative", 4, "isNegative", ""},
      {"NullCondition", "field_path", 1, "fieldPath", ""},
      {"NullCondition", "is_negative", 2, "isNegative", ""},
      {"NormalArrayCondition", "field_path", 1, "fieldPath", ""},
      {"NormalArrayCondition", "values", 2, "values", ""},
      {"NormalArrayCondition", "type", 3, "type", ""},
      {"NormalArrayCondition", "is_negative", 4, "isNegative", ""},
      {"StringArrayCondition", "field_path", 1, "fieldPath", ""},
      {"StringArrayCondition", "values", 2, "values", ""},
      {"StringArrayCondition", "type", 3, "type", ""},
      {"StringArrayCondition", "is_negative", 4, "isNegative", ""},
      {"NumberArrayCondition", "field_path", 1, "fieldPath", ""},
      {"NumberArrayCondition", "values", 2, "values", ""},
      {"NumberArrayCondition", "type", 3, "type", ""},
      {"NumberArrayCondition", "is_negative", 4, "isNegative", ""},
      {"Pagination", "page_token", 1, "pageToken", ""},
      {"Pagination", "offset", 2, "offset", ""},
      {"Pagination", "limit", 3, "limit", ""},
      {"PageInfo", "page_token", 1, "pageToken", ""},
      {"PageInfo", "size", 2, "size", ""},
      {"PageInfo", "offset", 3, "offset", ""},
      {"Searching", "query", 1, "query", ""},
  };
  const pb::DescriptorPool* pool = pb::DescriptorPool::generated_pool();
  int seen = 0;
  for (const FieldRow& row : rows) {
    // Labels any failure in this iteration with the field, e.g. "LogicalOperator.left_operator".
    SCOPED_TRACE(std::string(row.message) + "." + row.field);
    const pb::Descriptor* message = pool->FindMessageTypeByName(std::string("varnhelm.api.") + row.message);
    ASSERT_NE(message, nullptr);
    const pb::FieldDescriptor* field = message->FindFieldByName(row.field);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->number(), row.number);
    EXPECT_EQ(field->json_name(), row.json_name);
    // real_containing_oneof skips the synthetic oneof that a proto3 optional field gets, so only
    // declared oneofs such as root, left and right are reported.
    const pb::OneofDescriptor* oneof = field->real_containing_oneof();
    // A field outside any oneof maps to "", the same marker the table uses.
    EXPECT_EQ(oneof == nullptr ? "" : oneof->name(), row.oneof);
    // seen is only reached when both lookups succeed. An ASSERT failure above ends the test before
    // the total is compared.
    ++seen;
  }
  // No field of the file is left out of the table.
  const pb::FileDescriptor* file = test::FindSchemaFile(kQueryFile);
  ASSERT_NE(file, nullptr);
  int fields = 0;
  // Sums field_count over top-level messages only. The key and value fields of the two map entries
  // are not counted, and the table lists none of them: 65 rows against 65 fields.
  for (int i = 0; i < file->message_type_count(); ++i) fields += file->message_type(i)->field_count();
  EXPECT_EQ(fields, seen);
  // Declaration order of LogicalOperator: the left members, the right members, then type and is_negative.
  const pb::Descriptor* op = varnhelm::api::LogicalOperator::descriptor();
  std::vector<int> numbers;
  for (int i = 0; i < op->field_count(); ++i) numbers.push_back(op->field(i)->number());
  // field(i) follows declaration order, not number order. This pins that 11, 12, 15 and 17 were
  // declared among the left members, and 13, 14, 16 and 18 among the right ones.
  EXPECT_THAT(numbers, ElementsAre(1, 2, 3, 4, 11, 12, 15, 17, 5, 6, 7, 8, 13, 14, 16, 18, 9, 10));
  // Proto3 packs repeated scalar fields by default; NumberArrayCondition.values is the numeric
  // repeated field checked here.
  EXPECT_TRUE(varnhelm::api::NumberArrayCondition::descriptor()->FindFieldByName("values")->is_packed());
}

TEST(QuerySchemaTest, EnumsHaveTheirValues) {
  using Values = std::vector<std::pair<std::string, int>>;
  // Shared by NormalCondition and StringCondition, whose Type enums hold the same names with the
  // same numbers.
  const Values text_kinds = {{"EQ", 0}, {"MATCH", 1}, {"GT", 2}, {"GE", 3}, {"LT", 4}, {"LE", 5}, {"IEQ", 6}};
  const Values in_only = {{"IN", 0}};
  const std::pair<const char*, Values> rows[] = {
      {"varnhelm.api.SortCriteria.Order", {{"ASC", 0}, {"DESC", 1}}},
      {"varnhelm.api.LogicalOperator.Type", {{"AND", 0}, {"OR", 1}}},
      {"varnhelm.api.NormalCondition.Type", text_kinds},
      {"varnhelm.api.StringCondition.Type", text_kinds},
      {"varnhelm.api.NumberCondition.Type", {{"EQ", 0}, {"GT", 1}, {"GE", 2}, {"LT", 3}, {"LE", 4}}},
      {"varnhelm.api.NormalArrayCondition.Type", in_only},
      {"varnhelm.api.StringArrayCondition.Type", in_only},
      {"varnhelm.api.NumberArrayCondition.Type", in_only},
  };
  // test::EnumValues gives name and number pairs in declaration order. The streamed name labels
  // the failing enum.
  for (const auto& [name, values] : rows) EXPECT_EQ(test::EnumValues(name), values) << name;
  // The same number names different comparisons in the text and number kinds.
  EXPECT_EQ(varnhelm::api::StringCondition::Type_Name(varnhelm::api::StringCondition::GT), "GT");
  EXPECT_EQ(varnhelm::api::StringCondition::Type_Name(static_cast<varnhelm::api::StringCondition::Type>(2)), "GT");
  EXPECT_EQ(varnhelm::api::NumberCondition::Type_Name(static_cast<varnhelm::api::NumberCondition::Type>(2)), "GE");
}

TEST(QuerySchemaTest, FiveMessagesCarryTheOpenApiSchemaOption) {
  const pb::FieldDescriptor* option =
      pb::DescriptorPool::generated_pool()->FindExtensionByName(
          "grpc.gateway.protoc_gen_openapiv2.options.openapiv2_schema");
  ASSERT_NE(option, nullptr);
  // The option is an extension of MessageOptions under number 1042. Both are checked, so reading
  // it from another options type or under another number fails.
  EXPECT_EQ(option->number(), 1042);
  EXPECT_EQ(option->containing_type()->full_name(), "google.protobuf.MessageOptions");
  // Pins the number behind JSONSchema::STRING, the single type element expected on each of the
  // five messages below.
  EXPECT_EQ(oa::JSONSchema::STRING, 7);

  // The five messages that must carry the option, with their descriptions. Every other message of
  // the file must carry none.
  const std::pair<const char*, const char*> rows[] = {
      {"Sorting", "tolva.api.sorting"},       {"FieldSelection", "tolva.api.field_selection"},
      {"Filtering", "tolva.api.filtering"},   {"Pagination", "tolva.api.paging"},
      {"Searching", "tolva.api.search_by"},
  };
  const pb::FileDescriptor* file = test::FindSchemaFile(kQueryFile);
  ASSERT_NE(file, nullptr);
  for (int i = 0; i < file->message_type_count(); ++i) {
    const pb::Descriptor* message = file->message_type(i);
    SCOPED_TRACE(message->name());
    const pb::MessageOptions& options = message->options();
    const char* want = nullptr;
    // A linear search over the five rows; want stays null for any message that is not listed.
    for (const auto& [name, description] : rows)
      if (message->name() == name) want = description;
    if (want == nullptr) {
      EXPECT_FALSE(options.HasExtension(oa::openapiv2_schema));
      continue;
    }
    ASSERT_TRUE(options.HasExtension(oa::openapiv2_schema));
    const oa::JSONSchema& schema = options.GetExtension(oa::openapiv2_schema).json_schema();
    EXPECT_EQ(schema.description(), want);
    // type() is a repeated field; it must hold exactly one element, STRING.
    EXPECT_THAT(schema.type(), ElementsAre(oa::JSONSchema::STRING));
  }
}

// A proto3 message with no oneof member set writes zero bytes. Parsing zero bytes leaves every
// oneof at its NOT_SET case.
TEST(QuerySchemaTest, EmptyOneofsEncodeAsEmptyMessages) {
  varnhelm::api::Filtering filtering;
  varnhelm::api::LogicalOperator op;
  EXPECT_EQ(filtering.SerializeAsString(), "");
  EXPECT_EQ(op.SerializeAsString(), "");
  ASSERT_TRUE(filtering.ParseFromString(""));
  ASSERT_TRUE(op.ParseFromString(""));
  EXPECT_EQ(filtering.root_case(), varnhelm::api::Filtering::ROOT_NOT_SET);
  EXPECT_EQ(op.left_case(), varnhelm::api::LogicalOperator::LEFT_NOT_SET);
  EXPECT_EQ(op.right_case(), varnhelm::api::LogicalOperator::RIGHT_NOT_SET);
}

// Parsing two concatenated encodings merges them. For a oneof, the member read later replaces the
// earlier one, so field 2 wins although field 17 comes first on the wire.
TEST(QuerySchemaTest, LastOneofMemberReadWins) {
  // Field 17 (left_normal_array_condition), then field 2 (left_string_condition).
  varnhelm::api::LogicalOperator first;
  first.mutable_left_normal_array_condition()->add_values("a");
  varnhelm::api::LogicalOperator second;
  second.mutable_left_string_condition()->set_value("b");
  varnhelm::api::LogicalOperator op;
  ASSERT_TRUE(op.ParseFromString(first.SerializeAsString() + second.SerializeAsString()));
  EXPECT_EQ(op.left_case(), varnhelm::api::LogicalOperator::kLeftStringCondition);
  EXPECT_EQ(op.left_string_condition().value(), "b");
}

// Sets members of both LogicalOperator oneofs and the two plain fields, then round-trips the whole
// Filtering.
TEST(QuerySchemaTest, NormalConditionsTravelLikeOtherMembers) {
  varnhelm::api::Filtering filtering;
  auto* op = filtering.mutable_operator_();
  op->mutable_left_normal_condition()->add_field_path("name");
  op->mutable_left_normal_condition()->set_type(varnhelm::api::NormalCondition::IEQ);
  op->mutable_right_normal_array_condition()->add_values("x");
  op->set_type(varnhelm::api::LogicalOperator::OR);
  op->set_is_negative(true);
  varnhelm::api::Filtering decoded;
  ASSERT_TRUE(decoded.ParseFromString(filtering.SerializeAsString()));
  // Byte-identical re-encoding shows that nothing was lost or reordered on decode, since fields
  // are written in a fixed order.
  EXPECT_EQ(decoded.SerializeAsString(), filtering.SerializeAsString());
  EXPECT_EQ(decoded.operator_().left_case(), varnhelm::api::LogicalOperator::kLeftNormalCondition);
  EXPECT_EQ(decoded.operator_().right_case(), varnhelm::api::LogicalOperator::kRightNormalArrayCondition);
  EXPECT_EQ(decoded.operator_().left_normal_condition().type(), varnhelm::api::NormalCondition::IEQ);
}

}  // namespace
}  // namespace brovin::query
