/*
 * Tests that AddField keeps order, that MarshalJSON writes exact bytes sorted by name, that
 * UnmarshalJSON merges into existing entries, round trips, and that bad JSON fails and leaves
 * `info` as it was.
 */
#include "rpc/errfields/field_info_json.h"

#include <string>

#include <gtest/gtest.h>

namespace brovin::errfields {
namespace {

using ::tolva::rpc::FieldInfo;

TEST(FieldInfoJSONTest, AddFieldKeepsTheOrderAdded) {
  FieldInfo info;
  AddField(info, "name", "empty");
  AddField(info, "name", "too short");
  AddField(info, "age", "too young");
  ASSERT_EQ(info.fields().size(), 2u);
  EXPECT_EQ(info.fields().at("name").values_size(), 2);
  EXPECT_EQ(info.fields().at("name").values(0), "empty");
  EXPECT_EQ(info.fields().at("name").values(1), "too short");
  // Texts keep the order they were added in, while names are written sorted, so "age" comes first.
  EXPECT_EQ(MarshalJSON(info), R"({"age":["too young"],"name":["empty","too short"]})");
}

TEST(FieldInfoJSONTest, WritesExactBytes) {
  FieldInfo empty;
  EXPECT_EQ(MarshalJSON(empty), "{}");
  FieldInfo info;
  (*info.mutable_fields())["none"];  // an entry without texts
  AddField(info, "<b>", "a & \"b\"");
  AddField(info, "B", "x");
  AddField(info, "a", "");
  // "none" has no texts and writes [], while "a" holds one empty text and writes [""]; the order
  // "<b>", "B", "a", "none" is plain byte order.
  EXPECT_EQ(MarshalJSON(info), R"({"\u003cb\u003e":["a \u0026 \"b\""],"B":["x"],"a":[""],"none":[]})");
  // Sorted by the names as they are, before escaping ('<' sorts before 'B').
  // More entries than fit the small ordering buffer.
  FieldInfo many;
  std::string want = "{";
  // Twenty-six entries exceed the 16 slots of MarshalJSON's stack array, so its vector path runs;
  // `want` is built in the same a-to-z order.
  for (char c = 'a'; c <= 'z'; ++c) {
    AddField(many, std::string(1, c), "t");
    want += std::string(want.size() > 1 ? "," : "") + "\"" + c + "\":[\"t\"]";
  }
  EXPECT_EQ(MarshalJSON(many), want + "}");
}

TEST(FieldInfoJSONTest, ReadAppendsToExistingEntries) {
  FieldInfo info;
  AddField(info, "a", "w");
  ASSERT_TRUE(UnmarshalJSON(info, R"({"b":["x"],"a":["y","z"],"c":[],"d":null,"e":[null]})").ok());
  // "w" stays ahead of the read "y" and "z"; "c" and "d" add nothing, while "e" gets one empty
  // text for its null.
  EXPECT_EQ(MarshalJSON(info), R"({"a":["w","y","z"],"b":["x"],"e":[""]})");
  ASSERT_TRUE(UnmarshalJSON(info, "null").ok());
  EXPECT_EQ(MarshalJSON(info), R"({"a":["w","y","z"],"b":["x"],"e":[""]})");
}

TEST(FieldInfoJSONTest, RepeatedMemberReplacesTheEarlierOne) {
  FieldInfo info;
  ASSERT_TRUE(UnmarshalJSON(info, R"({"a":["x"],"b":["y"],"a":["z"],"b":null})").ok());
  // "a" keeps only its later list, and "b" ends with no entry because its last value is null.
  EXPECT_EQ(MarshalJSON(info), R"({"a":["z"]})");
}

TEST(FieldInfoJSONTest, RoundTrip) {
  FieldInfo info;
  AddField(info, "f\xe2\x80\xa8", "<x>\n");
  AddField(info, "", "q\"");
  AddField(info, "f\xe2\x80\xa8", "second");
  FieldInfo back;
  ASSERT_TRUE(UnmarshalJSON(back, MarshalJSON(info)).ok());
  // The two JSON texts are compared, which also covers the empty field name; the check on the
  // first text shows that order within a field survives.
  EXPECT_EQ(MarshalJSON(back), MarshalJSON(info));
  EXPECT_EQ(back.fields().at("f\xe2\x80\xa8").values(0), "<x>\n");
}

TEST(FieldInfoJSONTest, WrongJSONFailsAndChangesNothing) {
  const std::pair<std::string, std::string> cases[] = {
      {R"({"a":["x"],"b":"y"})", R"(json: cannot unmarshal string into a text list (member "b"))"},
      {R"({"a":["x"],"b":[1]})", R"(json: cannot unmarshal number into a text (member "b"))"},
      {R"({"a":[["x"]]})", R"(json: cannot unmarshal array into a text (member "a"))"},
      {R"([])", "json: cannot unmarshal array into an object of text lists"},
      {R"(5)", "json: cannot unmarshal number into an object of text lists"},
      {R"({"a":)", "[json.exception.parse_error.101]"},
      // A syntax error anywhere wins over a value of the wrong shape.
      {R"({"a":5,"b":["x"])", "[json.exception.parse_error.101]"},
  };
  for (const auto& [json, error] : cases) {
    FieldInfo info;
    AddField(info, "a", "w");
    util::Status status = UnmarshalJSON(info, json);
    ASSERT_FALSE(status.ok()) << json;
    EXPECT_EQ(status.error().ToString().substr(0, error.size()), error) << status.error().ToString();
    // "a" still holds only "w" even when "a":["x"] was read before the failure, because the merge
    // runs only after a clean read.
    EXPECT_EQ(MarshalJSON(info), R"({"a":["w"]})");
  }
}

}  // namespace
}  // namespace brovin::errfields
