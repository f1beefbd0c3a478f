#include "robot-libs/protobuf/utf8.h"

#include <functional>
#include <memory>
#include <string>

#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/field_mask.pb.h>
#include <google/protobuf/struct.pb.h>
#include <google/protobuf/wrappers.pb.h>
#include <gtest/gtest.h>

namespace brovin::protobuf {
namespace {

using google::protobuf::Message;

std::unique_ptr<Message> Text(const std::string& text) {
  auto m = std::make_unique<google::protobuf::StringValue>();
  m->set_value(text);
  return m;
}

// Every place a string can sit in a message, with protobuf's well-known
// types: the field that the check names, or "" when the message encodes.
TEST(UTF8Test, FindsTheFieldHoldingInvalidText) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<Message>()> make;
    std::string field;
  };
  const Case cases[] = {
      {"valid text", [] { return Text("Zone \xe6\xb8\x85\xe6\xb4\x81 \xf0\x9f\x98\x80"); }, ""},
      {"lone byte", [] { return Text("Zone \xff"); }, "google.protobuf.StringValue.value"},
      {"cut short", [] { return Text("Zone \xe6\xb8"); }, "google.protobuf.StringValue.value"},
      {"overlong", [] { return Text(std::string("\xc0\x80", 2)); }, "google.protobuf.StringValue.value"},
      {"surrogate", [] { return Text("\xed\xa0\x80"); }, "google.protobuf.StringValue.value"},
      {"repeated string",
       [] {
         auto m = std::make_unique<google::protobuf::FieldMask>();
         m->add_paths("a");
         m->add_paths("b\xff");
         return m;
       },
       "google.protobuf.FieldMask.paths"},
      {"map key",
       [] {
         auto m = std::make_unique<google::protobuf::Struct>();
         (*m->mutable_fields())["k\xff"];
         return m;
       },
       "google.protobuf.Struct.FieldsEntry.key"},
      {"map value, oneof member",
       [] {
         auto m = std::make_unique<google::protobuf::Struct>();
         (*m->mutable_fields())["k"].set_string_value("\xff");
         return m;
       },
       "google.protobuf.Value.string_value"},
      {"nested repeated message",
       [] {
         auto m = std::make_unique<google::protobuf::Struct>();
         auto* list = (*m->mutable_fields())["k"].mutable_list_value();
         list->add_values()->set_string_value("ok");
         list->add_values()->mutable_struct_value()->mutable_fields()->insert({"z", {}});
         list->add_values()->set_string_value("\x80");
         return m;
       },
       "google.protobuf.Value.string_value"},
      {"bytes hold anything",
       [] {
         auto m = std::make_unique<google::protobuf::BytesValue>();
         m->set_value("\xff\xfe");
         return m;
       },
       ""},
      {"proto2 string",
       [] {
         auto m = std::make_unique<google::protobuf::FileDescriptorProto>();
         m->set_name("\xff");
         m->add_message_type()->set_name("\xfe");
         return m;
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<Message> m = c.make();
    const google::protobuf::FieldDescriptor* field = InvalidUTF8Field(*m);
    const util::Status status = CheckUTF8(*m);
    if (c.field.empty()) {
      EXPECT_EQ(field, nullptr) << field->full_name();
      EXPECT_TRUE(status.ok());
    } else {
      ASSERT_NE(field, nullptr);
      EXPECT_EQ(field->full_name(), c.field);
      ASSERT_FALSE(status.ok());
      EXPECT_EQ(status.error().ToString(), "proto: field " + c.field + " contains invalid UTF-8");
    }
  }
}

}  // namespace
}  // namespace brovin::protobuf
