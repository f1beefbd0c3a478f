// The error-detail, field-error and resource-identifier schemas as the
// generated pool sees them.

#include <zlib.h>

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>

#include "resource.pb.h"
#include "rpc/errdetails/errdetails.pb.h"
#include "rpc/errfields/errfields.pb.h"
#include "schemas/schema_info.h"
#include "tests/schema_checks.h"

namespace brovin::schemas {
namespace {

namespace pb = google::protobuf;
using ::testing::ElementsAre;

TEST(RpcSchemaTest, FilesHaveTheirCounts) {
  // Each row goes to the shared ExpectSchemaFile. All three files are in package "tolva.rpc", and
  // errfields differs from the others only by 3 in the fourth value.
  const test::SchemaFileExpectation files[] = {
      {"resource.proto", "tolva.rpc", {}, 1, 0, 0},
      {"rpc/errdetails/errdetails.proto", "tolva.rpc", {}, 1, 0, 0},
      {"rpc/errfields/errfields.proto", "tolva.rpc", {}, 3, 0, 0},
  };
  for (const auto& file : files) test::ExpectSchemaFile(file);
}

TEST(RpcSchemaTest, FieldsHaveTheirNumbersTypesAndJsonNames) {
  // One field: its message's full name, field name, number, type and JSON name.
  struct Row {
    const char* message;
    const char* field;
    int number;
    pb::FieldDescriptor::Type type;
    const char* json_name;
  };
  const Row rows[] = {
      {"tolva.rpc.Identifier", "application_name", 1, pb::FieldDescriptor::TYPE_STRING, "applicationName"},
      {"tolva.rpc.Identifier", "resource_type", 2, pb::FieldDescriptor::TYPE_STRING, "resourceType"},
      {"tolva.rpc.Identifier", "resource_id", 3, pb::FieldDescriptor::TYPE_STRING, "resourceId"},
      {"tolva.rpc.TargetInfo", "code", 1, pb::FieldDescriptor::TYPE_INT32, "code"},
      {"tolva.rpc.TargetInfo", "message", 2, pb::FieldDescriptor::TYPE_STRING, "message"},
      {"tolva.rpc.TargetInfo", "target", 3, pb::FieldDescriptor::TYPE_STRING, "target"},
      {"tolva.rpc.FieldInfo", "fields", 1, pb::FieldDescriptor::TYPE_MESSAGE, "fields"},
      {"tolva.rpc.FieldInfo.FieldsEntry", "key", 1, pb::FieldDescriptor::TYPE_STRING, "key"},
      {"tolva.rpc.FieldInfo.FieldsEntry", "value", 2, pb::FieldDescriptor::TYPE_MESSAGE, "value"},
      {"tolva.rpc.StringListValue", "values", 1, pb::FieldDescriptor::TYPE_STRING, "values"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.message) + "." + row.field);
    // Looked up by full name in the generated pool. The synthesized map entry is nested, as
    // "tolva.rpc.FieldInfo.FieldsEntry".
    const pb::Descriptor* message = pb::DescriptorPool::generated_pool()->FindMessageTypeByName(row.message);
    // ASSERT returns from the test, so the first missing message or field skips the rows after it.
    ASSERT_NE(message, nullptr);
    const pb::FieldDescriptor* field = message->FindFieldByName(row.field);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->number(), row.number);
    EXPECT_EQ(field->type(), row.type);
    // The JSON name is the lowerCamel form of the snake_case name, e.g. resource_id gives
    // resourceId.
    EXPECT_EQ(field->json_name(), row.json_name);
  }
  // values is field 0 of StringListValue and must be repeated.
  EXPECT_EQ(::tolva::rpc::StringListValue::descriptor()->field(0)->label(), pb::FieldDescriptor::LABEL_REPEATED);
  EXPECT_TRUE(::tolva::rpc::FieldInfo::descriptor()->field(0)->is_map());
  // The map value is field 1 of the entry, and its type must be the very StringListValue
  // descriptor.
  EXPECT_EQ(::tolva::rpc::FieldInfo::descriptor()->field(0)->message_type()->field(1)->message_type(),
            ::tolva::rpc::StringListValue::descriptor());
  // Declaration order: FieldInfo, StringListValue, then the map entry.
  const pb::FileDescriptor* errfields = test::FindSchemaFile("rpc/errfields/errfields.proto");
  ASSERT_NE(errfields, nullptr);
  // The nested map entry is not a top-level message of the file, so only indices 0 and 1 are
  // checked.
  EXPECT_EQ(errfields->message_type(0)->name(), "FieldInfo");
  EXPECT_EQ(errfields->message_type(1)->name(), "StringListValue");
}

TEST(RpcSchemaTest, IdentifierIsRegisteredWithItsCompressedFile) {
  const pb::Descriptor* identifier = pb::DescriptorPool::generated_pool()->FindMessageTypeByName("tolva.rpc.Identifier");
  ASSERT_NE(identifier, nullptr);
  EXPECT_EQ(identifier, ::tolva::rpc::Identifier::descriptor());
  EXPECT_EQ(identifier->file()->name(), "resource.proto");
  // {0}: Identifier is the first top-level message of its file.
  EXPECT_THAT(IndexPath(*identifier), ElementsAre(0));
  const std::string& gz = CompressedDescriptor(*identifier->file());
  // Two bytes are needed before the magic can be read.
  ASSERT_GE(gz.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(gz[0]), 0x1f);  // gzip magic
  EXPECT_EQ(static_cast<unsigned char>(gz[1]), 0x8b);
  // The uncompressed bytes are the registered descriptor of "resource.proto".
  std::string raw(64 * 1024, '\0');
  z_stream stream{};
  // 15 is the window size; adding 16 makes zlib expect and decode the gzip header and trailer.
  ASSERT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
  stream.avail_in = static_cast<uInt>(gz.size());
  stream.next_out = reinterpret_cast<Bytef*>(raw.data());
  stream.avail_out = static_cast<uInt>(raw.size());
  ASSERT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
  // Trims the buffer to the bytes actually produced.
  raw.resize(stream.total_out);
  inflateEnd(&stream);
  pb::FileDescriptorProto proto;
  // The inflated bytes must parse as a FileDescriptorProto before its name, package and message
  // are compared.
  ASSERT_TRUE(proto.ParseFromString(raw));
  EXPECT_EQ(proto.name(), "resource.proto");
  EXPECT_EQ(proto.package(), "tolva.rpc");
  ASSERT_EQ(proto.message_type_size(), 1);
  EXPECT_EQ(proto.message_type(0).name(), "Identifier");
}

}  // namespace
}  // namespace brovin::schemas
