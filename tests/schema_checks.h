#ifndef BROVIN_TESTS_SCHEMA_CHECKS_H_
#define BROVIN_TESTS_SCHEMA_CHECKS_H_

// Table-driven checks of schema files as the generated descriptor pool sees
// them. A test lists one SchemaFileExpectation per file and calls
// ExpectSchemaFile for each row.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/message.h>
#include <google/protobuf/text_format.h>
#include <google/protobuf/unknown_field_set.h>

#include "utils/service_version.pb.h"

namespace brovin::test {

struct SchemaFileExpectation {
  std::string path;
  std::string package;
  std::vector<std::string> dependencies;  // import paths, in order
  int messages;    // every message of the file: nested and map entries included
  int enums;       // every enumeration, nested ones included
  int services;
  int extensions = 0;
};

inline int CountMessages(const google::protobuf::Descriptor& message) {
  int n = 1;
  for (int i = 0; i < message.nested_type_count(); ++i) n += CountMessages(*message.nested_type(i));
  return n;
}

inline int CountEnums(const google::protobuf::Descriptor& message) {
  int n = message.enum_type_count();
  for (int i = 0; i < message.nested_type_count(); ++i) n += CountEnums(*message.nested_type(i));
  return n;
}

inline const google::protobuf::FileDescriptor* FindSchemaFile(const std::string& path) {
  return google::protobuf::DescriptorPool::generated_pool()->FindFileByName(path);
}

inline void ExpectSchemaFile(const SchemaFileExpectation& want) {
  SCOPED_TRACE(want.path);
  const google::protobuf::FileDescriptor* file = FindSchemaFile(want.path);
  ASSERT_NE(file, nullptr) << "not in the generated pool";
  EXPECT_EQ(file->syntax(), google::protobuf::FileDescriptor::SYNTAX_PROTO3);
  EXPECT_EQ(file->package(), want.package);
  std::vector<std::string> deps;
  for (int i = 0; i < file->dependency_count(); ++i) deps.push_back(file->dependency(i)->name());
  EXPECT_EQ(deps, want.dependencies);
  int messages = 0;
  int enums = file->enum_type_count();
  for (int i = 0; i < file->message_type_count(); ++i) {
    messages += CountMessages(*file->message_type(i));
    enums += CountEnums(*file->message_type(i));
  }
  EXPECT_EQ(messages, want.messages);
  EXPECT_EQ(enums, want.enums);
  EXPECT_EQ(file->service_count(), want.services);
  EXPECT_EQ(file->extension_count(), want.extensions);
}

// Every value of `full_name` as (name, number) pairs, in declaration order.
inline std::vector<std::pair<std::string, int>> EnumValues(const std::string& full_name) {
  std::vector<std::pair<std::string, int>> values;
  const auto* type = google::protobuf::DescriptorPool::generated_pool()->FindEnumTypeByName(full_name);
  if (type == nullptr) return values;
  for (int i = 0; i < type->value_count(); ++i) values.emplace_back(type->value(i)->name(), type->value(i)->number());
  return values;
}

// How a method declaration ends, from its descriptor: see MethodSignatures.
inline std::string OptionBody(const google::protobuf::MethodDescriptorProto& method) {
  if (!method.has_options()) return ";";
  return method.options().ByteSizeLong() == 0 ? " {}" : " {...}";
}

// Every method of service `full_name`, in declaration order, written as its
// declaration: "rpc Name(stream pkg.In) returns (stream pkg.Out);". A method
// declared with an option body keeps an options record in its descriptor, even
// an empty one; its line ends in " {}" when that record is empty and in
// " {...}" when it sets options, instead of ";". Empty for an unknown service.
inline std::vector<std::string> MethodSignatures(const std::string& full_name) {
  std::vector<std::string> out;
  const auto* service = google::protobuf::DescriptorPool::generated_pool()->FindServiceByName(full_name);
  if (service == nullptr) return out;
  for (int i = 0; i < service->method_count(); ++i) {
    const google::protobuf::MethodDescriptor& method = *service->method(i);
    google::protobuf::MethodDescriptorProto proto;
    method.CopyTo(&proto);
    out.push_back("rpc " + method.name() + "(" + (method.client_streaming() ? "stream " : "") +
                  method.input_type()->full_name() + ") returns (" + (method.server_streaming() ? "stream " : "") +
                  method.output_type()->full_name() + ")" + OptionBody(proto));
  }
  return out;
}

// The `utils.service_version` option of service `full_name` ("" when unset),
// or "<no service>" when the pool has no such service.
inline std::string ServiceVersionOf(const std::string& full_name) {
  const auto* service = google::protobuf::DescriptorPool::generated_pool()->FindServiceByName(full_name);
  if (service == nullptr) return "<no service>";
  return service->options().GetExtension(utils::service_version);
}

// The field numbers of an encoded message, in wire order (repeats kept), or
// {-1} when `wire` is not a valid encoding.
inline std::vector<int> WireFieldNumbers(const std::string& wire) {
  google::protobuf::UnknownFieldSet fields;
  if (!fields.ParseFromString(wire)) return {-1};
  std::vector<int> numbers;
  for (int i = 0; i < fields.field_count(); ++i) numbers.push_back(fields.field(i).number());
  return numbers;
}

// Lower-case hex of `bytes`, the bytes separated by single spaces:
// "0a 02 68 69". Tests write expected encodings in this form.
inline std::string SpacedHex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// The bytes that SpacedHex wrote as `hex` ("0a 02 ..."; lower-case digits).
inline std::string FromSpacedHex(const std::string& hex) {
  auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 3) out += static_cast<char>(nibble(hex[i]) * 16 + nibble(hex[i + 1]));
  return out;
}

// A new message of the generated type `full_name`, or null when the pool has
// no such message.
inline std::unique_ptr<google::protobuf::Message> NewMessage(const std::string& full_name) {
  const auto* type = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(full_name);
  if (type == nullptr) return nullptr;
  return std::unique_ptr<google::protobuf::Message>(
      google::protobuf::MessageFactory::generated_factory()->GetPrototype(type)->New());
}

// `full_name` filled from its text form; fails the test when the type is
// unknown or the text does not parse.
inline std::unique_ptr<google::protobuf::Message> FromText(const std::string& full_name, const std::string& text) {
  std::unique_ptr<google::protobuf::Message> message = NewMessage(full_name);
  EXPECT_TRUE(message != nullptr) << full_name << " not in the generated pool";
  if (message == nullptr) return nullptr;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, message.get())) << full_name << ": " << text;
  return message;
}

}  // namespace brovin::test

#endif  // BROVIN_TESTS_SCHEMA_CHECKS_H_
