#include "robot-libs/protobuf/utf8.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/empty.pb.h>
#include <google/protobuf/field_mask.pb.h>
#include <google/protobuf/struct.pb.h>
#include <google/protobuf/text_format.h>
#include <google/protobuf/wrappers.pb.h>
#include <gtest/gtest.h>

namespace brovin::protobuf {
namespace {

using google::protobuf::DescriptorPool;
using google::protobuf::DynamicMessageFactory;
using google::protobuf::Message;
using google::protobuf::TextFormat;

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

// A message of a proto3 type built at run time in a pool of its own, over the
// compiled-in types, that goes away with it. `file` is the whole file, or
// `types` lists its messages (DescriptorProto text) below a head that names
// it scratch.proto; `text` is the message in text format.
class Scratch {
 public:
  Scratch(const std::string& types, const std::string& type, const std::string& text)
      : Scratch(File(types), type, text) {}

  Scratch(const google::protobuf::FileDescriptorProto& file, const std::string& type, const std::string& text) {
    if (pool_.BuildFile(file) == nullptr) ADD_FAILURE() << file.DebugString();
    const google::protobuf::Descriptor* descriptor = pool_.FindMessageTypeByName(type);
    if (descriptor == nullptr) {
      ADD_FAILURE() << "no type " << type;
      message_ = std::make_unique<google::protobuf::Empty>();
      return;
    }
    message_.reset(factory_.GetPrototype(descriptor)->New());
    if (!TextFormat::ParseFromString(text, message_.get())) ADD_FAILURE() << text;
  }

  const Message& message() const { return *message_; }

 private:
  static google::protobuf::FileDescriptorProto File(const std::string& types) {
    google::protobuf::FileDescriptorProto file;
    const std::string head = R"pb(name: "scratch.proto"
                                  package: "scratch"
                                  syntax: "proto3"
                                  dependency: "google/protobuf/wrappers.proto")pb";
    if (!TextFormat::ParseFromString(head + types, &file)) ADD_FAILURE() << types;
    return file;
  }

  DescriptorPool pool_{DescriptorPool::generated_pool()};
  DynamicMessageFactory factory_;
  std::unique_ptr<Message> message_;  // destroyed before the factory and the pool
};

// The same type name in pool after pool, once holding bytes, once text: a
// new pool's types tend to land where the last pool's were, and what was
// learnt about the old type must not be taken for the new one.
TEST(UTF8Test, TypesOfDestroyedPoolsLeaveNothingBehind) {
  constexpr char kBytes[] = R"pb(message_type {
                                   name: "T"
                                   field { name: "s" number: 1 type: TYPE_BYTES label: LABEL_OPTIONAL }
                                 })pb";
  constexpr char kText[] = R"pb(message_type {
                                  name: "T"
                                  field { name: "s" number: 1 type: TYPE_STRING label: LABEL_OPTIONAL }
                                })pb";
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    {
      const Scratch bytes(kBytes, "scratch.T", R"pb(s: "\303\050")pb");
      EXPECT_EQ(InvalidUTF8Field(bytes.message()), nullptr);
    }
    const Scratch text(kText, "scratch.T", R"pb(s: "\303\050")pb");
    const google::protobuf::FieldDescriptor* field = InvalidUTF8Field(text.message());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field, text.message().GetDescriptor()->FindFieldByName("s"));
    const util::Status status = CheckUTF8(text.message());
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().ToString(), "proto: field scratch.T.s contains invalid UTF-8");
  }
}

// Types built at run time that nest one another and compiled-in types, with
// a cycle; and a compiled-in type used through a dynamic message.
TEST(UTF8Test, FindsInvalidTextInTypesBuiltAtRunTime) {
  constexpr char kTypes[] = R"pb(
    message_type {
      name: "Leaf"
      field { name: "s" number: 1 type: TYPE_STRING label: LABEL_OPTIONAL }
    }
    message_type {
      name: "Inner"
      field { name: "b" number: 1 type: TYPE_BYTES label: LABEL_OPTIONAL }
      field { name: "leaf" number: 2 type: TYPE_MESSAGE type_name: ".scratch.Leaf" label: LABEL_OPTIONAL }
    }
    message_type {
      name: "Names"
      field {
        name: "names"
        number: 1
        type: TYPE_MESSAGE
        type_name: ".google.protobuf.StringValue"
        label: LABEL_REPEATED
      }
    }
    message_type {
      name: "Outer"
      field { name: "inner" number: 1 type: TYPE_MESSAGE type_name: ".scratch.Inner" label: LABEL_REPEATED }
      field { name: "named" number: 2 type: TYPE_MESSAGE type_name: ".scratch.Names" label: LABEL_OPTIONAL }
      field { name: "raw" number: 3 type: TYPE_BYTES label: LABEL_OPTIONAL }
    }
    message_type {
      name: "Blob"
      field { name: "b" number: 1 type: TYPE_BYTES label: LABEL_OPTIONAL }
      field { name: "v" number: 2 type: TYPE_MESSAGE type_name: ".google.protobuf.BytesValue" label: LABEL_OPTIONAL }
      field { name: "next" number: 3 type: TYPE_MESSAGE type_name: ".scratch.Blob" label: LABEL_OPTIONAL }
    })pb";
  struct Case {
    const char* what;
    const char* type;
    const char* text;
    std::string field;
  };
  const Case cases[] = {
      {"valid text", "scratch.Outer", R"pb(inner { leaf { s: "ok" } } named { names { value: "\303\251" } })pb", ""},
      {"nested type of the same pool", "scratch.Outer", R"pb(inner { b: "\377" } inner { leaf { s: "\303\050" } })pb",
       "scratch.Leaf.s"},
      {"compiled-in type", "scratch.Outer", R"pb(named { names { value: "a" } names { value: "\377" } })pb",
       "google.protobuf.StringValue.value"},
      {"bytes only", "scratch.Outer", R"pb(raw: "\377" inner { b: "\377" })pb", ""},
      {"cycle of bytes", "scratch.Blob", R"pb(b: "\377" v { value: "\377" } next { next { b: "\377" } })pb", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Scratch scratch(kTypes, c.type, c.text);
    const google::protobuf::FieldDescriptor* field = InvalidUTF8Field(scratch.message());
    if (c.field.empty()) {
      EXPECT_EQ(field, nullptr) << field->full_name();
    } else {
      ASSERT_NE(field, nullptr);
      EXPECT_EQ(field->full_name(), c.field);
    }
  }

  DynamicMessageFactory factory;
  std::unique_ptr<Message> m(factory.GetPrototype(google::protobuf::Struct::descriptor())->New());
  ASSERT_TRUE(TextFormat::ParseFromString(R"pb(fields { key: "k" value { string_value: "\377" } })pb", m.get()));
  const google::protobuf::FieldDescriptor* field = InvalidUTF8Field(*m);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->full_name(), "google.protobuf.Value.string_value");
}

constexpr int kWidth = 200;

std::string Numbered(const char* name, int i) {
  std::string numbered = name;
  numbered += std::to_string(i);
  return numbered;
}

// scratch.Root holds `t_<i>` of type T<i> for every i < kWidth, then the
// string `s`; every T<i> holds `n_<j>` of type T<j> for every j. With `deep`,
// T<kWidth - 1> also holds `deep` of type Deep, whose string is `text`, and
// every T can hold text; without, none can.
google::protobuf::FileDescriptorProto WideFile(bool deep) {
  using google::protobuf::FieldDescriptorProto;
  google::protobuf::FileDescriptorProto file;
  file.set_name("scratch.proto");
  file.set_package("scratch");
  file.set_syntax("proto3");
  // A string field when `of_type` is empty.
  const auto add = [](google::protobuf::DescriptorProto* type, const std::string& name, const std::string& of_type) {
    FieldDescriptorProto* field = type->add_field();
    field->set_name(name);
    field->set_number(type->field_size());
    field->set_label(FieldDescriptorProto::LABEL_OPTIONAL);
    field->set_type(of_type.empty() ? FieldDescriptorProto::TYPE_STRING : FieldDescriptorProto::TYPE_MESSAGE);
    if (!of_type.empty()) field->set_type_name(".scratch." + of_type);
  };
  google::protobuf::DescriptorProto* root = file.add_message_type();
  root->set_name("Root");
  for (int i = 0; i < kWidth; ++i) {
    add(root, Numbered("t_", i), Numbered("T", i));
    google::protobuf::DescriptorProto* t = file.add_message_type();
    t->set_name(Numbered("T", i));
    for (int j = 0; j < kWidth; ++j) add(t, Numbered("n_", j), Numbered("T", j));
  }
  add(root, "s", "");
  if (deep) {
    add(file.mutable_message_type(kWidth), "deep", "Deep");
    google::protobuf::DescriptorProto* type = file.add_message_type();
    type->set_name("Deep");
    add(type, "text", "");
  }
  return file;
}

// A walk learns once per type whether it can hold text, however many fields
// lead to the type. A run-time pool's types are answered anew at every walk,
// so the walk over 200 types that each refer to all 200 must not scan them
// again for every field of the root.
TEST(UTF8Test, AWalkScansEachTypeOnce) {
  struct Case {
    const char* what;
    bool deep;
    const char* text;
    std::string field;
  };
  const Case cases[] = {
      {"valid text", false, R"pb(s: "ok")pb", ""},
      {"root's text", false, R"pb(t_7 {} s: "\377")pb", "scratch.Root.s"},
      {"deep text", true, R"pb(t_0 { n_199 { deep { text: "\377" } } } s: "ok")pb", "scratch.Deep.text"},
      {"root's text, deep text possible", true, R"pb(t_3 { n_5 {} } s: "\377")pb", "scratch.Root.s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const google::protobuf::FileDescriptorProto file = WideFile(c.deep);
    const Scratch scratch(file, "scratch.Root", c.text);
    const std::size_t before = internal::TypesScanned();
    const google::protobuf::FieldDescriptor* field = InvalidUTF8Field(scratch.message());
    EXPECT_LE(internal::TypesScanned() - before, static_cast<std::size_t>(file.message_type_size()));
    if (c.field.empty()) {
      EXPECT_EQ(field, nullptr) << field->full_name();
    } else {
      ASSERT_NE(field, nullptr);
      EXPECT_EQ(field->full_name(), c.field);
    }
  }
}

// Compiled-in types outlive every check, so a thread learns about them once:
// its second check of the same type scans none.
TEST(UTF8Test, CompiledInTypesAreScannedOncePerThread) {
  std::thread([] {
    google::protobuf::Struct m;
    (*m.mutable_fields())["k"].mutable_list_value()->add_values()->set_string_value("\377");
    std::size_t before = internal::TypesScanned();
    EXPECT_NE(InvalidUTF8Field(m), nullptr);
    // Struct, its map entry, Value and ListValue.
    EXPECT_LE(internal::TypesScanned() - before, 4u);
    before = internal::TypesScanned();
    EXPECT_NE(InvalidUTF8Field(m), nullptr);
    EXPECT_EQ(internal::TypesScanned() - before, 0u);
  }).join();
}

}  // namespace
}  // namespace brovin::protobuf
