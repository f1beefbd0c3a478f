// The record output on schemas written to a temporary folder.
#include "tools/protoc-gen-orm/orm_generator.h"

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tools/protoc-gen-orm/plugin_test_fixture.h"

namespace brovin::ormgen {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Shares PluginTest's temporary folder and in-process protoc; each test starts from an empty
// folder.
class OrmGeneratorTest : public PluginTest {};

// Common preamble for the records: proto3, the package t.v1 that becomes the C++ namespace
// ::t::v1, the ormopt options, and the UUID, Timestamp and Duration types that get row types of
// their own.
constexpr char kHeader[] = R"pb(syntax = "proto3";
package t.v1;
import "orm/options.proto";
import "utils/uuid.proto";
import "google/protobuf/timestamp.proto";
import "google/protobuf/duration.proto";
)pb";

// One record with one field per supported shape, plus a message without the record option. The
// expected header shows each mapping side by side: the enum as int32, Timestamp and Duration as
// optionals, and the message field with a blob-like type as an optional string.
TEST_F(OrmGeneratorTest, RecordRowTypeAndConversions) {
  WriteProto("rec.proto", std::string(kHeader) + R"pb(
message Inner { int32 a = 1; }
enum Color { RED = 0; }
message Thing {
  option (ormopt.record) = {ormable: true};
  utils.UUID id = 1 [(ormopt.column) = {type: "binary(16)", primary_key: true}];
  google.protobuf.Timestamp when = 2;
  google.protobuf.Duration took = 3;
  Color color = 4;
  Inner inner = 5 [(ormopt.column) = {type: "tinyblob"}];
  bytes raw = 6;
  string HAICLevel = 7;
  int64 seq = 8 [(ormopt.column) = {primary_key: true, auto_increment: true}];
  float ratio = 9;
  bool ok = 10;
  repeated Color colors = 11 [(ormopt.column) = {ignore: true}];
  utils.UUID parent_id = 12 [(ormopt.column) = {type: "binary(16)", index: "idx_parent"}];
  int32 template = 13;
}
message NotARecord { int32 x = 1; }
)pb");
  ASSERT_EQ(Run("rec.proto"), 0) << stderr_;
  // Row fields are named by RowFieldName and sorted by that name, not by field number. Numbers and
  // bools start as zero or false, while strings, UUIDs and optionals are default-constructed.
  const std::string h = Output("rec.orm.pb.h");
  // Fields sorted by name; the ignored repeated field has no column.
  EXPECT_THAT(h, HasSubstr("struct ThingORM {\n"
                           "  std::int32_t Color = 0;\n"
                           "  std::string HAICLevel;\n"
                           "  ::brovin::gormtype::UUID Id;\n"
                           "  std::optional<std::string> Inner;\n"
                           "  bool Ok = false;\n"
                           "  ::brovin::gormtype::UUID ParentId;\n"
                           "  float Ratio = 0;\n"
                           "  std::string Raw;\n"
                           "  std::int64_t Seq = 0;\n"
                           "  std::int32_t Template = 0;\n"
                           "  std::optional<std::int64_t> Took;\n"
                           "  std::optional<::brovin::orm::Time> When;\n"));
  // TableName("Thing") gives "things".
  EXPECT_THAT(h, HasSubstr("return \"things\";"));
  // Each column: name, quoted identifier, row field, kind, type, key,
  // auto-increment, index.
  EXPECT_THAT(h, HasSubstr("{\"haic_level\", \"`haic_level`\", \"HAICLevel\", ::brovin::orm::Kind::kString, \"\", "
                           "false, false, \"\"}"));
  // The id column takes its type "binary(16)" and its primary key from the column option; the
  // quoted identifier is QuotedIdentifier of the column name.
  EXPECT_THAT(h, HasSubstr("{\"id\", \"`id`\", \"Id\", ::brovin::orm::Kind::kUuid, \"binary(16)\", true, false, "
                           "\"\"}"));
  EXPECT_THAT(h, HasSubstr("{\"parent_id\", \"`parent_id`\", \"ParentId\", ::brovin::orm::Kind::kUuid, "
                           "\"binary(16)\", false, false, \"idx_parent\"}"));
  // raw has no column option, yet its type reads "bytea", the type a bytes field gets without one.
  EXPECT_THAT(h, HasSubstr("{\"raw\", \"`raw`\", \"Raw\", ::brovin::orm::Kind::kBytes, \"bytea\", false, false, "
                           "\"\"}"));
  // A key and auto-increment without a type leave the type empty.
  EXPECT_THAT(h, HasSubstr("{\"seq\", \"`seq`\", \"Seq\", ::brovin::orm::Kind::kInt64, \"\", true, true, \"\"}"));
  EXPECT_THAT(h, HasSubstr("{\"inner\", \"`inner`\", \"Inner\", ::brovin::orm::Kind::kMessage, \"tinyblob\", "
                           "false, false, \"\"}"));
  // NotARecord lacks the record option, so it gets no row type.
  EXPECT_THAT(h, Not(HasSubstr("NotARecordORM")));
  // The ignored repeated field leaves no trace in the row type, nor in the conversions checked
  // below.
  EXPECT_THAT(h, Not(HasSubstr("Colors")));

  const std::string cc = Output("rec.orm.pb.cc");
  // Conversions run in declaration order; a C++ keyword field uses protoc's
  // accessor name.
  const size_t id = cc.find("row.Id");
  const size_t when = cc.find("row.When");
  const size_t took = cc.find("row.Took");
  // "template" is a C++ keyword, so protoc names its accessor template_() and the conversion must
  // use that name.
  const size_t tmpl = cc.find("row.Template = pb.template_();");
  ASSERT_NE(id, std::string::npos);
  ASSERT_NE(tmpl, std::string::npos);
  // The found positions prove the order id, when, took, then template. This is declaration order,
  // unlike the sorted row fields.
  EXPECT_LT(id, when);
  EXPECT_LT(when, took);
  EXPECT_LT(took, tmpl);
  // The enum column holds an int32, so ToPB casts it back to the enum type, whose namespace comes
  // from the package t.v1.
  EXPECT_THAT(cc, HasSubstr("pb.set_color(static_cast<::t::v1::Color>(row.Color));"));
  // The hook and filter headers are included only when present, so a schema needs neither.
  EXPECT_THAT(cc, HasSubstr("#if __has_include(\"rec.orm_hooks.h\")"));
  EXPECT_THAT(cc, HasSubstr("#if __has_include(\"rec_filters.h\")\n#include \"rec_filters.h\"\n#endif\n"));
  EXPECT_THAT(cc, Not(HasSubstr("colors")));
  // The file's table of records, for generic code.
  EXPECT_THAT(cc, HasSubstr("#include \"orm/record_table.h\""));
  // Each record appears with its full protobuf name and its pair of types, and the file entry
  // pairs the schema path with that array.
  EXPECT_THAT(cc, HasSubstr("constexpr ::brovin::orm::RecordType kOrmRecordTypes[] = {\n"
                            "  ::brovin::orm::internal::MakeRecordType<Thing, ThingORM>(\"t.v1.Thing\"),\n"
                            "};\n"
                            "constexpr ::brovin::orm::RecordFile kOrmRecordFile{\"rec.proto\", kOrmRecordTypes};\n"));
  // The file's table is handed over by registering a node named kOrmRecordFileNode.
  EXPECT_THAT(cc, HasSubstr("::brovin::orm::internal::RegisterRecordFile(kOrmRecordFileNode);"));
}

// A nested record's row type joins the outer names with an underscore. Its table name comes from
// its own name alone: "In" gives "ins".
TEST_F(OrmGeneratorTest, NestedRecordInAFileWithoutPackage) {
  WriteProto("nopkg.proto", "syntax = \"proto3\";\nimport \"orm/options.proto\";\n"
                            "message Outer {\n  message In {\n    option (ormopt.record) = {ormable: true};\n"
                            "    E e = 1;\n  }\n  enum E { A = 0; }\n}\n");
  ASSERT_EQ(Run("nopkg.proto"), 0) << stderr_;
  const std::string h = Output("nopkg.orm.pb.h");
  EXPECT_THAT(h, HasSubstr("struct Outer_InORM {"));
  EXPECT_THAT(h, HasSubstr("return \"ins\";"));
  // Without a package nothing is placed in a namespace, and the enum type is named from the global
  // scope as ::Outer_E.
  EXPECT_THAT(h, Not(HasSubstr("namespace")));
  EXPECT_THAT(Output("nopkg.orm.pb.cc"), HasSubstr("pb.set_e(static_cast<::Outer_E>(row.E));"));
}

// The include guard comes from the file path in upper case, and the source still includes its
// header although no struct is written.
TEST_F(OrmGeneratorTest, FileWithoutRecordsStillGetsBothFiles) {
  WriteProto("plain.proto", "syntax = \"proto3\";\npackage p;\nmessage M { int32 x = 1; }\n");
  ASSERT_EQ(Run("plain.proto"), 0) << stderr_;
  const std::string h = Output("plain.orm.pb.h");
  EXPECT_THAT(h, HasSubstr("#ifndef BROVIN_GEN_PLAIN_ORM_PB_H_"));
  EXPECT_THAT(h, Not(HasSubstr("struct")));
  EXPECT_THAT(Output("plain.orm.pb.cc"), HasSubstr("#include \"plain.orm.pb.h\""));
}

// Each case writes bad.proto anew with a record R holding just that field. protoc must exit
// non-zero and print an error that starts with the file and R.<field>.
TEST_F(OrmGeneratorTest, UnknownFieldShapesFailWithTheirPlace) {
  struct Case {
    const char* field;
    const char* error;
  };
  // The tag cases show how the column type is read after a ';'. For the default:(...) case,
  // "unique" is named as the unknown tag, not the part before it. An empty tag, "default:" without
  // a value and "Default:0" in another case are refused.
  const Case cases[] = {
      {"double d = 1;", "bad.proto: R.d: fields of type double have no column conversion"},
      {"uint32 u = 1;", "bad.proto: R.u: fields of type uint32 have no column conversion"},
      {"map<string, int32> m = 1;", "bad.proto: R.m: map fields have no column"},
      {"Inner inner = 1;",
       "bad.proto: R.inner: message field of type t.v1.Inner needs a column option with type \"blob\" or \"tinyblob\""},
      {"Inner inner = 1 [(ormopt.column) = {type: \"text\"}];",
       "bad.proto: R.inner: message field of type t.v1.Inner needs a column option"},
      {"oneof o { int32 a = 1; }", "bad.proto: R.a: fields of a oneof (or proto3 optional) have no column"},
      {"optional int32 a = 1;", "bad.proto: R.a: fields of a oneof (or proto3 optional) have no column"},
      {"repeated int32 r = 1 [(ormopt.column) = {type: \"blob\"}];", "bad.proto: R.r: a repeated field cannot have a column"},
      {"string s = 1 [(ormopt.column) = {auto_increment: true}];", "bad.proto: R.s: auto_increment needs an int32 or int64"},
      {"string table_name = 1;", "bad.proto: R.table_name: row field name TableName is reserved"},
      // A slip that would lose data silently fails the build instead.
      {"repeated int32 r = 1;", "bad.proto: R.r: a repeated field has no column and would be lost"},
      {"repeated Inner r = 1;", "bad.proto: R.r: a repeated field has no column and would be lost"},
      {"utils.UUID u = 1 [(ormopt.column) = {type: \"binary(16);index:idx_u\"}];",
       "bad.proto: R.u: unknown tag \"index:idx_u\" in column type \"binary(16);index:idx_u\""},
      {"utils.UUID u = 1 [(ormopt.column) = {type: \"binary(16);default:(UUID_TO_BIN(UUID()));unique\"}];",
       "bad.proto: R.u: unknown tag \"unique\" in column type"},
      {"utils.UUID u = 1 [(ormopt.column) = {type: \"binary(16);\"}];", "bad.proto: R.u: unknown tag \"\" in column type"},
      {"utils.UUID u = 1 [(ormopt.column) = {type: \"binary(16);default:\"}];",
       "bad.proto: R.u: unknown tag \"default:\" in column type"},
      {"utils.UUID u = 1 [(ormopt.column) = {type: \"binary(16);Default:0\"}];",
       "bad.proto: R.u: unknown tag \"Default:0\" in column type"},
      {"repeated int32 r = 1 [(ormopt.column) = {ignore: true, type: \"blob\"}];",
       "bad.proto: R.r: a column option with ignore: true takes no other setting"},
      // Names the preprocessor or the C++ implementation would take.
      {"int32 EOF = 1;", "bad.proto: R.EOF: row field name EOF is a macro of the C++ standard library; rename the "
                         "field"},
      {"int32 NULL = 1;", "bad.proto: R.NULL: row field name NULL is a macro of the C++ standard library"},
      {"int32 INT_MAX = 1;", "bad.proto: R.INT_MAX: row field name INT_MAX is a macro of the C++ standard library"},
      {"int32 UINT64_C = 1;", "bad.proto: R.UINT64_C: row field name UINT64_C is a macro of the C++ standard library"},
      {"int32 PRIdLEAST32 = 1;", "bad.proto: R.PRIdLEAST32: row field name PRIdLEAST32 is a macro of the C++ standard "
                                 "library"},
      {"string assert = 1;", "bad.proto: R.assert: accessor name assert is a macro of the C++ standard library"},
      {"string stderr = 1;", "bad.proto: R.stderr: accessor name stderr is a macro of the C++ standard library"},
      {"int32 GOOGLE_LOG = 1;", "bad.proto: R.GOOGLE_LOG: row field name GOOGLE_LOG has the prefix of a library's "
                                "macros; rename the field"},
      {"int32 _IOFBF = 1;", "bad.proto: R._IOFBF: row field name _IOFBF is reserved to the C++ implementation; "
                            "rename the field"},
      {"int32 a___b = 1;", "bad.proto: R.a___b: row field name A__B is reserved to the C++ implementation"},
      {"string visit_columns = 1;", "bad.proto: R.visit_columns: row field name VisitColumns is reserved"},
      // The row type carries these texts as literals, which a NUL would cut.
      {"utils.UUID u = 1 [(ormopt.column) = {type: \"binary(16)\\000;x\"}];",
       "bad.proto: R.u: column type \"binary(16)\\000;x\" holds control character 0x00"},
      {"int32 n = 1 [(ormopt.column) = {index: \"idx\\nx\"}];",
       "bad.proto: R.n: index name \"idx\\nx\" holds control character 0x0a"},
  };
  for (const Case& c : cases) {
    // The same two checks run for every case, so SCOPED_TRACE adds the field text to any failure
    // in this iteration.
    SCOPED_TRACE(c.field);
    // WriteProto truncates the file, so each case sees only its own field.
    WriteProto("bad.proto", std::string(kHeader) + "message Inner { int32 a = 1; }\nmessage R {\n"
                            "  option (ormopt.record) = {ormable: true};\n  " + c.field + "\n}\n");
    EXPECT_NE(Run("bad.proto"), 0);
    EXPECT_THAT(stderr_, HasSubstr(c.error));
  }
}

// The generated code declares names of its own beside the row fields
// (VisitColumns' template parameter was F, the row field of `f`); fields
// bearing the names of the generated code's locals and parameters compile.
TEST_F(OrmGeneratorTest, RowTypeCompilesWhateverItsFieldNames) {
  // Field names equal to identifiers of the generated code (f, std, pb, row, out, ctx and others)
  // must neither shadow nor clash with them.
  WriteProto("names.proto", std::string(kHeader) + R"pb(
message Names {
  option (ormopt.record) = {ormable: true};
  int32 f = 1;
  string std = 2;
  int64 pb = 3;
  bool row = 4;
  float out = 5;
  int32 ctx = 6;
  string visitor_type = 7;
  int32 k_columns = 8;
  int32 names_o_r_m = 9;
}
)pb");
  // With cpp set, the message code is written too, so its headers exist when CompileOutput checks
  // the row source.
  ASSERT_EQ(RunAll({"names.proto"}, "", /*cpp=*/true), 0) << stderr_;
  EXPECT_THAT(Output("names.orm.pb.h"), HasSubstr("  std::int32_t F = 0;\n"));
  EXPECT_EQ(CompileOutput("names.orm.pb.cc"), 0) << stderr_;
}

// proto3 already refuses such pairs by their JSON names; proto2 does not.
TEST_F(OrmGeneratorTest, ColumnNameClash) {
  // seg_id gives row field SegId and SegID stays SegID, yet ColumnName maps both to "seg_id".
  // proto2 lets the pair through, so the generator must catch it.
  WriteProto("clash.proto", "syntax = \"proto2\";\npackage p;\nimport \"orm/options.proto\";\n"
                            "message R {\n  option (ormopt.record) = {ormable: true};\n"
                            "  optional int32 seg_id = 1;\n  optional int32 SegID = 2;\n}\n");
  EXPECT_NE(Run("clash.proto"), 0);
  EXPECT_THAT(stderr_, HasSubstr("clash.proto: R.SegID: row field SegID (column \"seg_id\") clashes with field seg_id"));
}

TEST_F(OrmGeneratorTest, RejectsParameters) {
  WriteProto("plain.proto", "syntax = \"proto3\";\npackage p;\n");
  // "lite" is passed as lite:<folder>; it goes through the base GenerateAll to Generate and is
  // refused as an unknown option.
  EXPECT_NE(Run("plain.proto", "lite"), 0);
  EXPECT_THAT(stderr_, HasSubstr("Unknown generator option: lite"));
}

}  // namespace
}  // namespace brovin::ormgen
