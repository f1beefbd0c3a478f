/*
 * Checks AppendJSONString and JSONStringSize against a table of texts, confirms each expected
 * literal is accepted by nlohmann::json, and round-trips one valid text to show it comes back byte
 * for byte.
 */
#include "util/json_text.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace brovin::util {
namespace {

TEST(JSONTextTest, Escapes) {
  struct Case {
    std::string text;
    bool html;
    std::string want;
  };
  // \x7f is expected as a raw byte, not escaped; "a\xff" "b\xc3" is split because a hex escape
  // would otherwise take in the following hex digit b.
  const Case cases[] = {
      {"", false, R"("")"},
      {"plain text", true, R"("plain text")"},
      {"a\"b\\c", false, R"("a\"b\\c")"},
      {"\n\r\t\b\f", false, R"("\n\r\t\b\f")"},
      {std::string("\x00\x01\x1f\x7f", 4), false, "\"\\u0000\\u0001\\u001f\x7f\""},
      {"<b>&", true, R"("\u003cb\u003e\u0026")"},
      {"<b>&", false, R"("<b>&")"},
      {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", true, "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""},
      {"\xe2\x80\xa8\xe2\x80\xa9", false, R"("\u2028\u2029")"},
      {"a\xff" "b\xc3", false, "\"a\xef\xbf\xbd" "b\xef\xbf\xbd\""},
      {"\xed\xa0\x80", false, "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},  // a surrogate is no UTF-8
  };
  for (const Case& c : cases) {
    // Starting from "x" checks that the call appends and leaves what is already in `out`
    // unchanged.
    std::string out = "x";
    AppendJSONString(out, c.text, c.html);
    EXPECT_EQ(out, "x" + c.want);
    EXPECT_EQ(JSONStringSize(c.text, c.html), c.want.size());
    // What is written is JSON that reads back as the (repaired) text.
    EXPECT_TRUE(nlohmann::json::accept(c.want)) << c.want;
  }
}

TEST(JSONTextTest, ValidTextReadsBackUnchanged) {
  const std::string text = "a\"\\\n<>&\x01 \xc3\xa9 \xe2\x80\xa8";
  std::string out;
  AppendJSONString(out, text, true);
  EXPECT_EQ(nlohmann::json::parse(out).get<std::string>(), text);
}

}  // namespace
}  // namespace brovin::util
