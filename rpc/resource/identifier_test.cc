/*
 * Tests building and splitting identifier text, the one-line and JSON forms, and that reading JSON
 * accepts any text.
 */
#include "rpc/resource/identifier.h"

#include <string>

#include <gtest/gtest.h>

namespace brovin::resource {
namespace {

using ::tolva::rpc::Identifier;

Identifier Id(std::string app, std::string type, std::string id) {
  Identifier out;
  out.set_application_name(std::move(app));
  out.set_resource_type(std::move(type));
  out.set_resource_id(std::move(id));
  return out;
}

}  // namespace

// Declared in brovin::resource next to Parts so GoogleTest finds it and prints a failing Parts as
// {app|type|id}.
void PrintTo(const Parts& p, std::ostream* os) {
  *os << "{" << p.application_name << "|" << p.resource_type << "|" << p.resource_id << "}";
}

namespace {

Parts PartsOf(const Identifier& id) { return {id.application_name(), id.resource_type(), id.resource_id()}; }

TEST(IdentifierTest, BuildString) {
  struct Case {
    Parts in;
    std::string text;
  };
  // The multi-byte sequences at the part ends here are trimmed as white space, but the blank
  // inside "b c" stays.
  const Case cases[] = {
      {{"app", "user", "42"}, "app/user/42"},
      {{"", " user ", "42"}, "user/42"},
      {{"app", "", "42"}, "app/42"},
      {{"", "", ""}, ""},
      {{" \t", "\n", "\xe3\x80\x80"}, ""},
      {{"\xc2\xa0" "a\xe2\x80\x83", "b c", "\xc2\x85" "d\v"}, "a/b c/d"},
      {{"\xc2\xa1x", "y\xff", "z"}, "\xc2\xa1x/y\xff/z"},  // not white space, not UTF-8: kept
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildString(c.in.application_name, c.in.resource_type, c.in.resource_id), c.text);
  }
}

TEST(IdentifierTest, ParseString) {
  // "//a/b/c/d//" loses its outer slashes and keeps "c/d" as the id, and " a / b " shows that
  // splitting does not trim.
  const std::pair<std::string, Parts> cases[] = {
      {"app/user/42", {"app", "user", "42"}},
      {"user/42", {"", "user", "42"}},
      {"42", {"", "", "42"}},
      {"", {"", "", ""}},
      {"///", {"", "", ""}},
      {"//a/b/c/d//", {"a", "b", "c/d"}},
      {"a//b", {"a", "", "b"}},
      {" a / b ", {"", " a ", " b "}},
  };
  for (const auto& [text, parts] : cases) EXPECT_EQ(ParseString(text), parts) << text;
}

TEST(IdentifierTest, TextForms) {
  const Identifier id = Id("app", "user", "4\n2");
  EXPECT_EQ(MarshalText(id), "app/user/4\n2");
  EXPECT_EQ(String(&id), "app/user/4 2");
  EXPECT_EQ(MarshalJSON(id), R"("app/user/4\n2")");
  EXPECT_EQ(String(nullptr), "<nil>");
  EXPECT_EQ(MarshalText(Identifier()), "");
}

TEST(IdentifierTest, JSONRoundTrip) {
  struct Case {
    Identifier in;
    std::string json;
    Parts back;
  };
  // Reading fills from the right, so "app/42" comes back with "app" as the type. An id that is
  // just "null" writes the same JSON as the empty identifier and reads back empty.
  const Case cases[] = {
      {Id("app", "user", "42"), R"("app/user/42")", {"app", "user", "42"}},
      {Id("", " user ", "42"), R"("user/42")", {"", "user", "42"}},
      {Id("app", "", "42"), R"("app/42")", {"", "app", "42"}},
      {Id("", "", ""), R"("null")", {"", "", ""}},
      {Id("", "", "null"), R"("null")", {"", "", ""}},
      {Id("", "", "a\"b\\c"), R"("a\"b\\c")", {"", "", "a\"b\\c"}},
      {Id("", "", "\"quoted\""), R"("\"quoted\"")", {"", "", "\"quoted\""}},
      {Id("", "t", "<x>\ty"), "\"t/<x>\\ty\"", {"", "t", "<x>\ty"}},
  };
  for (const Case& c : cases) {
    const std::string json = MarshalJSON(c.in);
    EXPECT_EQ(json, c.json);
    Identifier back = Id("old", "old", "old");
    UnmarshalJSON(back, json);
    EXPECT_EQ(PartsOf(back), c.back) << json;
  }
}

TEST(IdentifierTest, ReadsAnyText) {
  // A lone quote is too short to be a JSON string, so trimming removes it. ""a/b"" fails to parse
  // and loses its outer quotes. "a\qb" has a bad escape and keeps its backslash. The raw control
  // byte passes because a quoted text with no quote or backslash inside is taken without parsing.
  const std::pair<std::string, Parts> cases[] = {
      {"null", {"", "", ""}},
      {R"("")", {"", "", ""}},
      {"", {"", "", ""}},
      {R"(")", {"", "", ""}},
      {"42", {"", "", "42"}},
      {R"(""a/b"")", {"", "a", "b"}},
      {R"("a\u002fb")", {"", "a", "b"}},
      {R"("a\qb")", {"", "", "a\\qb"}},  // no JSON string: taken as it stands
      {R"({"x":1})", {"", "", "{\"x\":1}"}},
      {"\"a\x01\"", {"", "", "a\x01"}},
  };
  for (const auto& [json, parts] : cases) {
    Identifier id = Id("old", "old", "old");
    UnmarshalJSON(id, json);
    EXPECT_EQ(PartsOf(id), parts) << json;
  }
}

}  // namespace
}  // namespace brovin::resource
