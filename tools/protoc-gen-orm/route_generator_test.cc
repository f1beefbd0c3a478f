// The routes output on fixture schemas written to a temporary folder.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tools/protoc-gen-orm/plugin_test_fixture.h"
#include "tools/protoc-gen-orm/route_emitter.h"

namespace brovin::ormgen {
namespace {

using ::testing::HasSubstr;

// Each test writes schema files, runs the plugin's "routes" output over them with RunAll, and
// checks the exit code and stderr_ or the generated cloud/http_routes files.
class RouteGeneratorTest : public PluginTest {
 protected:
  // A file of package `package` whose service S has the given operations.
  void WriteService(const std::string& name, const std::string& package, const std::string& rpcs) {
    WriteProto(name, "syntax = \"proto3\";\npackage " + package +
                         ";\nimport \"google/api/annotations.proto\";\n"
                         "message Req { int32 id = 1; }\nmessage NoFields {}\nmessage Resp {}\n"
                         "service S {\n" + rpcs + "}\n");
  }
};

// Eight of the nine operations carry a rule, and Plain has none and is skipped. Read reuses
// Create's path under GET rather than POST, so the two do not collide.
TEST_F(RouteGeneratorTest, RoutesInFileNameOrderThenDeclarationOrder) {
  WriteService("z/b.proto", "pb", R"pb(
  rpc First(Req) returns (Resp) { option (google.api.http) = {get: "/api/v1/b/first"}; }
)pb");
  WriteService("z/a.proto", "pa.v1", R"pb(
  rpc Create(Req) returns (Resp) { option (google.api.http) = {post: "/api/v1/a/create" body: "*"}; }
  rpc Plain(Req) returns (Resp);
  rpc Read(Req) returns (Resp) { option (google.api.http) = {get: "/api/v1/a/create"}; }
  rpc Empty(NoFields) returns (Resp) { option (google.api.http) = {get: "/api/v1/a/empty"}; }
  rpc Stream(stream Req) returns (stream Resp) { option (google.api.http) = {get: "/api/v1/a/stream"}; }
  rpc Do(Req) returns (Resp) { option (google.api.http) = {post: "/api/v1/a/do"}; }
  rpc Odd(Req) returns (Resp) { option (google.api.http) = {delete: "/api/q\"t/b\\s/\303\251"}; }
  rpc Short(Req) returns (Resp) { option (google.api.http) = {patch: "/x"}; }
)pb");
  // protoc is given b before a: the table orders the files itself.
  ASSERT_EQ(RunAll({"z/b.proto", "z/a.proto"}, "routes"), 0) << stderr_;
  // a.proto gives seven routes and b.proto gives one, so the count is 8.
  EXPECT_THAT(Output("cloud/http_routes.h"), HasSubstr("inline constexpr std::size_t kHttpRouteCount = 8;\n"));
  const std::string cc = Output("cloud/http_routes.cc");
  // Only the segment counts 1 (/x) and 4 occur, so exactly two op-code lists are written. Each
  // list pairs op 2 with segment indexes 0 to n-1.
  EXPECT_THAT(cc, HasSubstr("constexpr int kOpCodes1[] = {2, 0};\n"
                            "constexpr int kOpCodes4[] = {2, 0, 2, 1, 2, 2, 2, 3};\n\n"));
  // Every text is a "sv" literal, which keeps its length.
  EXPECT_THAT(cc, HasSubstr("using namespace std::string_view_literals;\n"));
  // Create sorts first, as a.proto comes before b.proto and Create is declared first. Its pool is
  // its path split at each slash, in order.
  EXPECT_THAT(cc, HasSubstr("constexpr std::string_view kPool0[] = {\"api\"sv, \"v1\"sv, \"a\"sv, \"create\"sv};\n"));
  // Odd is the sixth route, so its pool is kPool5. CEscape writes the quote and backslash as \"
  // and \\, and the two high bytes as octal escapes, so the literal keeps the path's exact bytes.
  EXPECT_THAT(cc, HasSubstr(
      "constexpr std::string_view kPool5[] = {\"api\"sv, \"q\\\"t\"sv, \"b\\\\s\"sv, \"\\303\\251\"sv};\n"));
  // The filter column: GET with fields yes; no fields, client streaming and
  // body "*" no; POST without body yes.
  EXPECT_THAT(cc, HasSubstr(
      "constinit const std::array<httproute::RouteData, kHttpRouteCount> kHttpRoutes = {{\n"
      "    {\"z/a.proto\"sv, \"/pa.v1.S/Create\"sv, \"POST\"sv, \"/api/v1/a/create\"sv, \"*\"sv, kOpCodes4, kPool0, "
      "\"\", false},\n"
      "    {\"z/a.proto\"sv, \"/pa.v1.S/Read\"sv, \"GET\"sv, \"/api/v1/a/create\"sv, \"\"sv, kOpCodes4, kPool1, \"\", "
      "true},\n"
      "    {\"z/a.proto\"sv, \"/pa.v1.S/Empty\"sv, \"GET\"sv, \"/api/v1/a/empty\"sv, \"\"sv, kOpCodes4, kPool2, \"\", "
      "false},\n"
      "    {\"z/a.proto\"sv, \"/pa.v1.S/Stream\"sv, \"GET\"sv, \"/api/v1/a/stream\"sv, \"\"sv, kOpCodes4, kPool3, \"\", "
      "false},\n"
      "    {\"z/a.proto\"sv, \"/pa.v1.S/Do\"sv, \"POST\"sv, \"/api/v1/a/do\"sv, \"\"sv, kOpCodes4, kPool4, \"\", true},\n"
      "    {\"z/a.proto\"sv, \"/pa.v1.S/Odd\"sv, \"DELETE\"sv, \"/api/q\\\"t/b\\\\s/\\303\\251\"sv, \"\"sv, kOpCodes4, "
      "kPool5, \"\", true},\n"
      "    {\"z/a.proto\"sv, \"/pa.v1.S/Short\"sv, \"PATCH\"sv, \"/x\"sv, \"\"sv, kOpCodes1, kPool6, \"\", true},\n"
      "    {\"z/b.proto\"sv, \"/pb.S/First\"sv, \"GET\"sv, \"/api/v1/b/first\"sv, \"\"sv, kOpCodes4, kPool7, \"\", "
      "true},\n"
      "}};\n"));
}

// An operation without a rule is skipped rather than failed, and the header still declares a
// table, with a count of 0.
TEST_F(RouteGeneratorTest, FilesWithoutRulesGiveAnEmptyTable) {
  WriteService("plain.proto", "p", "  rpc M(Req) returns (Resp);\n");
  ASSERT_EQ(RunAll({"plain.proto"}, "routes"), 0) << stderr_;
  EXPECT_THAT(Output("cloud/http_routes.h"), HasSubstr("kHttpRouteCount = 0;"));
}

TEST_F(RouteGeneratorTest, RulesTheTableCannotCarryFailWithTheirPlace) {
  // Each case is a rule pasted into bad.proto's http option, together with a part of the message
  // that stderr_ must hold.
  struct Case {
    std::string rule;
    const char* error;
  };
  // A slash plus kMaxRoutePathBytes letters makes a path of 4097 bytes, one over the limit.
  const std::string longest(kMaxRoutePathBytes, 'a');
  // Messages quote only the first 128 bytes of a path and then "...". For that reason one
  // over-long case checks the head and another the tail with its byte count. The 300000-byte path
  // checks that the length test comes before the printable check and the segment split. Byte
  // positions count from 0, so the NUL in "/api/v1/a\000b/read" sits at byte 9.
  const Case cases[] = {
      {"get: \"/a/{id}\"", "bad.proto: S.M: path \"/a/{id}\" has a path variable; the route table holds literal "
                           "paths only"},
      {"get: \"/a/{name=x/*}\"", "bad.proto: S.M: path \"/a/{name=x/*}\" has a path variable"},
      {"get: \"/a/*\"", "bad.proto: S.M: path \"/a/*\" has a wildcard; the route table holds literal paths only"},
      {"get: \"/a/**\"", "bad.proto: S.M: path \"/a/**\" has a wildcard"},
      {"post: \"/a/b:run\"", "bad.proto: S.M: path \"/a/b:run\" has a verb suffix"},
      {"custom: {kind: \"HEAD\" path: \"/a\"}",
       "bad.proto: S.M: custom method \"HEAD\" cannot be routed; use get, put, post, delete or patch"},
      {"get: \"/a\" additional_bindings: {get: \"/b\"}",
       "bad.proto: S.M: additional bindings cannot be routed; give the operation one HTTP rule"},
      {"post: \"/a\" body: \"id\"", "bad.proto: S.M: body \"id\" names a field; use body \"*\" or no body"},
      {"get: \"a/b\"", "bad.proto: S.M: path \"a/b\" does not start with \"/\""},
      {"get: \"\"", "bad.proto: S.M: path \"\" does not start with \"/\""},
      {"get: \"/\"", "bad.proto: S.M: path \"/\" has an empty segment"},
      {"get: \"/a//b\"", "bad.proto: S.M: path \"/a//b\" has an empty segment"},
      {"get: \"/a/\"", "bad.proto: S.M: path \"/a/\" has an empty segment"},
      {"body: \"*\"", "bad.proto: S.M: the HTTP rule names no method and path"},
      // A NUL must not end the path early: both would be "/api/v1/a".
      {"get: \"/api/v1/a\\000b/read\"",
       "bad.proto: S.M: path \"/api/v1/a\\000b/read\" holds control character 0x00 at byte 9; a route's path "
       "and body are printable text"},
      {"get: \"/a/b\\tc\"", "bad.proto: S.M: path \"/a/b\\tc\" holds control character 0x09 at byte 4"},
      {"get: \"/a\\177\"", "bad.proto: S.M: path \"/a\\177\" holds control character 0x7f at byte 2"},
      {"post: \"/a\" body: \"*\\000\"", "bad.proto: S.M: body \"*\\000\" holds control character 0x00 at byte 1"},
      {"get: \"/" + longest + "\"", "bad.proto: S.M: path \"/aaaa"},
      {"get: \"/" + longest + "\"", "...\" has 4097 bytes; a route path has at most 4096\n"},
      {"get: \"/" + std::string(300000, 'a') + "\"", "...\" has 300001 bytes; a route path has at most 4096\n"},
  };
  for (const Case& c : cases) {
    // Cuts the rule to 80 characters, so the long-path cases do not flood a failure report.
    SCOPED_TRACE(c.rule.substr(0, 80));
    WriteService("bad.proto", "p",
                 "  rpc M(Req) returns (Resp) { option (google.api.http) = {" + c.rule + "}; }\n");
    // A rule the table cannot carry fails the whole run, not just its operation.
    EXPECT_NE(RunAll({"bad.proto"}, "routes"), 0);
    EXPECT_THAT(stderr_, HasSubstr(c.error));
  }
}

// One slash plus 4095 letters is exactly kMaxRoutePathBytes, the longest path the length check
// passes, since it fails only above the limit. As a single segment, the path uses kOpCodes1.
TEST_F(RouteGeneratorTest, PathOfTheLongestLengthIsCarried) {
  const std::string path = "/" + std::string(kMaxRoutePathBytes - 1, 'a');
  WriteService("a.proto", "pa", "  rpc M(Req) returns (Resp) { option (google.api.http) = {get: \"" + path + "\"}; }\n");
  ASSERT_EQ(RunAll({"a.proto"}, "routes"), 0) << stderr_;
  EXPECT_THAT(Output("cloud/http_routes.cc"), HasSubstr(", \"" + path + "\"sv, \"\"sv, kOpCodes1, kPool0,"));
}

// Routes are keyed by method and path, so M's GET and P's POST on /x/y live side by side.
TEST_F(RouteGeneratorTest, TwoOperationsOnOneMethodAndPathFail) {
  WriteService("a.proto", "pa", R"pb(
  rpc M(Req) returns (Resp) { option (google.api.http) = {get: "/x/y"}; }
  rpc P(Req) returns (Resp) { option (google.api.http) = {post: "/x/y" body: "*"}; }
)pb");
  WriteService("b.proto", "pb", "  rpc N(Req) returns (Resp) { option (google.api.http) = {get: \"/x/y\"}; }\n");
  // protoc gets b.proto first, but CollectRoutes sorts files by name. a.proto's M therefore binds
  // /x/y first, and N is the one reported.
  EXPECT_NE(RunAll({"b.proto", "a.proto"}, "routes"), 0);
  EXPECT_THAT(stderr_, HasSubstr("b.proto: S.N: GET /x/y is bound already by a.proto: S.M"));
}

}  // namespace
}  // namespace brovin::ormgen
