/*
 * Turns one RecordModel into C++ text through a protobuf Printer. EmitHeader prints the row
 * struct, its kColumns table, VisitColumns and the ToORM/ToPB declarations, and EmitSource prints
 * their definitions. Each column's substitution variables come from ColumnVars, so the struct, the
 * table and the conversion statements name the same row field, accessor and types. Row fields and
 * kColumns follow model_.columns, sorted by name, while conversions follow conversion_order. The
 * emitter holds a reference to the model, which must outlive it.
 */
#include "tools/protoc-gen-orm/record_emitter.h"

#include <map>
#include <string>

#include "tools/protoc-gen-orm/column_name.h"

namespace brovin::ormgen {
namespace {

using google::protobuf::io::Printer;
using Vars = std::map<std::string, std::string>;

// Time, Duration and Message rows are std::optional, matching the conversions below that assign
// them only when the record field is set.
const char* RowType(Kind kind) {
  switch (kind) {
    case Kind::kUuid: return "::brovin::gormtype::UUID";
    case Kind::kTime: return "std::optional<::brovin::orm::Time>";
    case Kind::kDuration: return "std::optional<std::int64_t>";
    case Kind::kEnum: return "std::int32_t";
    case Kind::kMessage: return "std::optional<std::string>";
    case Kind::kBytes: return "std::string";
    case Kind::kString: return "std::string";
    case Kind::kInt32: return "std::int32_t";
    case Kind::kInt64: return "std::int64_t";
    case Kind::kFloat: return "float";
    case Kind::kBool: return "bool";
  }
  return "";
}

// Numeric and bool row fields get an explicit zero so a default-built row holds no indeterminate
// value; other kinds get no initializer.
const char* Initializer(Kind kind) {
  switch (kind) {
    case Kind::kEnum:
    case Kind::kInt32:
    case Kind::kInt64: return " = 0";
    case Kind::kFloat: return " = 0";
    case Kind::kBool: return " = false";
    default: return "";
  }
}

// The text is printed after ::brovin::orm::Kind::, so each must be an enumerator name there.
const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::kUuid: return "kUuid";
    case Kind::kTime: return "kTime";
    case Kind::kDuration: return "kDuration";
    case Kind::kEnum: return "kEnum";
    case Kind::kMessage: return "kMessage";
    case Kind::kBytes: return "kBytes";
    case Kind::kString: return "kString";
    case Kind::kInt32: return "kInt32";
    case Kind::kInt64: return "kInt64";
    case Kind::kFloat: return "kFloat";
    case Kind::kBool: return "kBool";
  }
  return "";
}

// A C++ string literal for text taken from a schema option.
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[static_cast<unsigned char>(c) >> 4];
      out += kHex[static_cast<unsigned char>(c) & 0xf];
      // A hex escape takes every hex digit after it, so splitting the literal keeps the next
      // character out: byte 0x01 then 'a' becomes \x01""a, not \x01a.
      out += "\"\"";  // end the hex escape
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The column, quoted, column_type and index values are already literals and print bare, while F is
// wrapped in quotes by the kColumns template; the enum key exists only for enumerations, the one
// kind whose template uses it.
Vars ColumnVars(const ColumnModel& col) {
  Vars v;
  v["F"] = col.row_field;
  v["f"] = CppFieldName(*col.field);
  v["proto_field"] = col.field->name();
  v["type"] = RowType(col.kind);
  v["init"] = Initializer(col.kind);
  v["kind"] = KindName(col.kind);
  v["column"] = Quote(col.column);
  v["quoted"] = Quote(QuotedIdentifier(col.column));
  v["column_type"] = Quote(col.type);
  v["pk"] = col.primary_key ? "true" : "false";
  v["ai"] = col.auto_increment ? "true" : "false";
  v["index"] = Quote(col.index);
  if (col.kind == Kind::kEnum) v["enum"] = QualifiedCppName(*col.field->enum_type());
  return v;
}

}  // namespace

RecordEmitter::RecordEmitter(const RecordModel& model) : model_(model) {
  std::string qualified = QualifiedCppName(*model.message);
  // QualifiedCppName joins nested names with '_' and puts "::" before the local name, so
  // "::pkg::Outer_Inner" gives "Outer_Inner".
  record_ = qualified.substr(qualified.rfind("::") + 2);
  row_ = record_ + "ORM";
}

void RecordEmitter::EmitHeader(Printer& p) const {
  Vars v{{"Row", row_},
         {"Record", record_},
         {"full_name", model_.message->full_name()},
         {"table", Quote(model_.table)},
         {"n", std::to_string(model_.columns.size())}};
  p.Print(v,
          "// Row of table $table$ for the record $full_name$.\n"
          "struct $Row$ {\n");
  p.Indent();
  // An int64 field DeviceId prints as "std::int64_t DeviceId = 0;".
  for (const ColumnModel& col : model_.columns) p.Print(ColumnVars(col), "$type$ $F$$init$;\n");
  p.Print(v,
          "\n"
          "static constexpr std::string_view TableName() { return $table$; }\n"
          "\n"
          "// The columns, in the order of the row fields above.\n"
          "static constexpr std::array<::brovin::orm::Column, $n$> kColumns = {{\n");
  p.Indent();
  // Entries keep the field order above, so kColumns[i] describes the i-th row field, which
  // VisitColumns relies on.
  for (const ColumnModel& col : model_.columns) {
    p.Print(ColumnVars(col),
            "{$column$, $quoted$, \"$F$\", ::brovin::orm::Kind::$kind$, $column_type$, $pk$, $ai$, $index$},\n");
  }
  p.Outdent();
  p.Print("}};\n"
          "\n"
          "// Calls f(kColumns[i], field i) for every column, in kColumns order.\n");
  // The names declared here begin with a lower-case letter, which no row
  // field name does: they cannot hide a row field.
  for (const char* qualifier : {" const", ""}) {
    // Printed twice, const and non-const, so a visitor can read a const row or change a mutable
    // one.
    p.Print("template <typename visitor_type>\n"
            "void VisitColumns(visitor_type&& f)$q$ {\n",
            "q", qualifier);
    p.Indent();
    for (size_t i = 0; i < model_.columns.size(); ++i) {
      p.Print("f(kColumns[$i$], $F$);\n", "i", std::to_string(i), "F", model_.columns[i].row_field);
    }
    p.Outdent();
    p.Print("}\n");
  }
  // Closes the indentation opened before the fields; Indent and Outdent must stay paired.
  p.Outdent();
  p.Print(v,
          "};\n"
          "\n"
          "// Builds the row of the record (the source is never changed). On an\n"
          "// error the row is returned as far as it was built.\n"
          "::brovin::orm::Conversion<$Row$> ToORM(const $Record$& pb,\n"
          "    const ::brovin::orm::Context& ctx = ::brovin::orm::Context());\n"
          "// Builds the record of the row (the source is never changed). On an\n"
          "// error the message is returned as far as it was built.\n"
          "::brovin::orm::Conversion<$Record$> ToPB(const $Row$& row,\n"
          "    const ::brovin::orm::Context& ctx = ::brovin::orm::Context());\n"
          "\n");
}

void RecordEmitter::EmitSource(Printer& p) const {
  EmitToORM(p);
  EmitToPB(p);
}

void RecordEmitter::EmitToORM(Printer& p) const {
  p.Print("::brovin::orm::Conversion<$Row$> ToORM(const $Record$& pb, const ::brovin::orm::Context& ctx) {\n",
          "Row", row_, "Record", record_);
  p.Indent();
  p.Print("::brovin::orm::Conversion<$Row$> out;\n"
          "$Row$& row = out.value;\n"
          "if (!::brovin::orm::internal::BeforeToORM(pb, ctx, row, out.status)) return out;\n",
          "Row", row_);
  // Walking conversion_order makes the statements follow the record's declaration order, not the
  // sorted row-field order.
  for (size_t index : model_.conversion_order) {
    const ColumnModel& col = model_.columns[index];
    const Vars v = ColumnVars(col);
    switch (col.kind) {
      case Kind::kUuid:
        // An unset UUID is passed as nullptr rather than a default message; a false result returns
        // the row built so far.
        p.Print(v,
                "if (!::brovin::orm::internal::UuidToColumn(pb.has_$f$() ? &pb.$f$() : nullptr, row.$F$, "
                "out.status)) return out;\n");
        break;
      case Kind::kTime:
        // An unset timestamp leaves the optional empty.
        p.Print(v, "if (pb.has_$f$()) row.$F$ = ::brovin::orm::TimeFromProto(pb.$f$());\n");
        break;
      case Kind::kDuration:
        p.Print(v, "if (pb.has_$f$()) row.$F$ = ::brovin::orm::DurationFromProto(pb.$f$());\n");
        break;
      case Kind::kEnum:
        p.Print(v, "row.$F$ = static_cast<std::int32_t>(pb.$f$());\n");
        break;
      case Kind::kMessage:
        // A message is encoded only when set, so an unset one keeps the optional empty.
        p.Print(v,
                "if (pb.has_$f$() && !::brovin::orm::internal::EncodeToColumn(pb.$f$(), row.$F$, out.status)) "
                "return out;\n");
        break;
      default:
        // Bytes, string and the scalar kinds copy straight through the accessor, since the row
        // type matches the proto type.
        p.Print(v, "row.$F$ = pb.$f$();\n");
        break;
    }
  }
  p.Print("::brovin::orm::internal::AfterToORM(pb, ctx, row, out.status);\n"
          "return out;\n");
  p.Outdent();
  p.Print("}\n\n");
}

void RecordEmitter::EmitToPB(Printer& p) const {
  p.Print("::brovin::orm::Conversion<$Record$> ToPB(const $Row$& row, const ::brovin::orm::Context& ctx) {\n",
          "Row", row_, "Record", record_);
  p.Indent();
  p.Print("::brovin::orm::Conversion<$Record$> out;\n"
          "$Record$& pb = out.value;\n"
          "if (!::brovin::orm::internal::BeforeToPB(row, ctx, pb, out.status)) return out;\n",
          "Record", record_);
  for (size_t index : model_.conversion_order) {
    const ColumnModel& col = model_.columns[index];
    const Vars v = ColumnVars(col);
    switch (col.kind) {
      case Kind::kUuid:
        // The UUID is written for every row, so the rebuilt record always has the field set.
        p.Print(v, "::brovin::orm::internal::UuidToProto(row.$F$, *pb.mutable_$f$());\n");
        break;
      case Kind::kTime:
        p.Print(v, "if (row.$F$) ::brovin::orm::TimeToProto(*row.$F$, *pb.mutable_$f$());\n");
        break;
      case Kind::kDuration:
        p.Print(v, "if (row.$F$) ::brovin::orm::DurationToProto(*row.$F$, *pb.mutable_$f$());\n");
        break;
      case Kind::kEnum:
        p.Print(v, "pb.set_$f$(static_cast<$enum$>(row.$F$));\n");
        break;
      case Kind::kMessage:
        // There is no presence check here: DecodeFromColumn gets the optional itself, and a false
        // result returns the message built so far.
        p.Print(v, "if (!::brovin::orm::internal::DecodeFromColumn(row.$F$, *pb.mutable_$f$(), out.status)) "
                   "return out;\n");
        break;
      default:
        p.Print(v, "pb.set_$f$(row.$F$);\n");
        break;
    }
  }
  p.Print("::brovin::orm::internal::AfterToPB(row, ctx, pb, out.status);\n"
          "return out;\n");
  p.Outdent();
  p.Print("}\n\n");
}

}  // namespace brovin::ormgen
