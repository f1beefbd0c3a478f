/*
 * Checks the exact JSON bytes written for TargetInfo, how code names are read, round trips over
 * the named codes and just beyond them, and that JSON of the wrong shape or syntax fails and
 * leaves the message as it was.
 */
#include "rpc/errdetails/target_info_json.h"

#include <string>

#include <gtest/gtest.h>

namespace brovin::errdetails {
namespace {

using ::tolva::rpc::TargetInfo;

// Builds a TargetInfo from its three fields so each case fits on one line.
TargetInfo Info(std::int32_t code, std::string message, std::string target) {
  TargetInfo info;
  info.set_code(code);
  info.set_message(std::move(message));
  info.set_target(std::move(target));
  return info;
}

TEST(TargetInfoJSONTest, WritesExactBytes) {
  const std::pair<TargetInfo, std::string> cases[] = {
      {Info(5, "gone", ""), R"({"code":"NOT_FOUND","message":"gone"})"},
      {Info(0, "", ""), R"({"code":"OK"})"},
      {Info(12, "", "x"), R"({"code":"NOT_IMPLEMENTED","target":"x"})"},
      {Info(16, "m", "t"), R"({"code":"UNAUTHENTICATED","message":"m","target":"t"})"},
      {Info(99, "", ""), R"({"code":"99"})"},
      {Info(-1, "", ""), R"({"code":"-1"})"},
      {Info(17, "", ""), R"({"code":"17"})"},
      {Info(3, "<b> & \"q\"\n", "a\\b"), R"({"code":"INVALID_ARGUMENT","message":"\u003cb\u003e \u0026 \"q\"\n","target":"a\\b"})"},
  };
  for (const auto& [info, json] : cases) EXPECT_EQ(MarshalJSON(&info), json);
  EXPECT_EQ(MarshalJSON(nullptr), R"({"code":"OK"})");
}

TEST(TargetInfoJSONTest, ReadsCodeNames) {
  // "99" reads as 2 because reading looks up names and never parses numbers, and " OK" reads as 2
  // because the name is not trimmed. In the multi-byte cases only the two sequences UpperASCII
  // maps can form a name, and they must still spell one after mapping; any other non-ASCII byte
  // gives 2.
  const std::pair<std::string, std::int32_t> cases[] = {
      {R"({"code":"NOT_FOUND"})", 5},
      {R"({"code":"not_found"})", 5},
      {R"({"code":"not_implemented"})", 12},
      {R"({"code":"NOT_IMPLEMENTED"})", 12},
      {R"({"code":"Unimplemented"})", 12},
      {R"({"code":"OK"})", 0},
      {R"({"code":""})", 0},
      {R"({"code":null})", 0},
      {R"({})", 0},
      {"null", 0},
      {R"({"code":"bogus"})", 2},
      {R"({"code":"99"})", 2},
      {R"({"code":" OK"})", 2},
      // Unicode upper-case mapping: dotless i and long s map to I and S.
      {"{\"code\":\"unauthenticated\"}", 16},
      {"{\"code\":\"unauthent\xc4\xb1\x63\x61ted\"}", 16},
      {"{\"code\":\"\xc5\xbfomething\"}", 2},
      {"{\"code\":\"cancelled\xc5\xbf\"}", 2},
      {"{\"code\":\"ALREADY_EXI\xc5\xbfTS\"}", 6},
      {"{\"code\":\"D\xc3\xa4TA_LOSS\"}", 2},
  };
  for (const auto& [json, code] : cases) {
    // Starting from code 9 and "old" texts shows that all three fields are replaced, even those
    // the JSON leaves out.
    TargetInfo info = Info(9, "old", "old");
    util::Status status = UnmarshalJSON(info, json);
    ASSERT_TRUE(status.ok()) << json << ": " << status.error().ToString();
    EXPECT_EQ(info.code(), code) << json;
    EXPECT_EQ(info.message(), "") << json;
    EXPECT_EQ(info.target(), "") << json;
  }
}

TEST(TargetInfoJSONTest, RoundTrip) {
  // Codes 0 to 16 come back as themselves, 12 by way of NOT_IMPLEMENTED; the rest are written as
  // decimal text such as "-2" or "17", which reads back as 2.
  for (std::int32_t code = -2; code <= 18; ++code) {
    const TargetInfo info = Info(code, "<m>\xe2\x80\xa8", "t\"");
    TargetInfo back;
    ASSERT_TRUE(UnmarshalJSON(back, MarshalJSON(&info)).ok());
    EXPECT_EQ(back.code(), code >= 0 && code <= 16 ? code : 2) << code;
    EXPECT_EQ(back.message(), info.message());
    EXPECT_EQ(back.target(), info.target());
  }
}

TEST(TargetInfoJSONTest, ReadsMembersAndIgnoresOthers) {
  TargetInfo info;
  ASSERT_TRUE(UnmarshalJSON(info, R"({"message":"m","target":null,"other":"x","code":"INTERNAL"})").ok());
  // The debug text lists only the fields that are set: the null target reads as empty and "other"
  // is skipped.
  EXPECT_EQ(info.ShortDebugString(), R"(code: 13 message: "m")");
  // The last of a repeated member counts.
  ASSERT_TRUE(UnmarshalJSON(info, R"({"message":"a","target":"t","message":"b","target":null})").ok());
  EXPECT_EQ(info.ShortDebugString(), R"(message: "b")");
}

TEST(TargetInfoJSONTest, WrongJSONFailsAndChangesNothing) {
  // The unclosed object with a numeric code reports the syntax error, not the wrong shape. The
  // nested object under "code" gives one failure naming "code", and its contents are not examined.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"code":5})", R"(json: cannot unmarshal number into a text (member "code"))"},
      {R"({"other":[1]})", R"(json: cannot unmarshal array into a text (member "other"))"},
      {R"({"message":true})", R"(json: cannot unmarshal boolean into a text (member "message"))"},
      {R"(["a"])", "json: cannot unmarshal array into an object of texts"},
      {R"("OK")", "json: cannot unmarshal string into an object of texts"},
      {"", "[json.exception.parse_error.101]"},
      {"{", "[json.exception.parse_error.101]"},
      {R"({"code":"OK"} x)", "[json.exception.parse_error.101]"},
      {R"({"code":5,"message":"m")", "[json.exception.parse_error.101]"},
      {R"({"code":{"a":[1,{}]}})", R"(json: cannot unmarshal object into a text (member "code"))"},
  };
  for (const auto& [json, error] : cases) {
    TargetInfo info = Info(9, "old", "old");
    util::Status status = UnmarshalJSON(info, json);
    ASSERT_FALSE(status.ok()) << json;
    // Only a prefix of the error text is compared, so a longer message that starts the same way
    // still matches.
    EXPECT_EQ(status.error().ToString().substr(0, error.size()), error) << status.error().ToString();
    EXPECT_EQ(info.ShortDebugString(), R"(code: 9 message: "old" target: "old")");
  }
}

}  // namespace
}  // namespace brovin::errdetails
