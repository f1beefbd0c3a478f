#include "tools/protoc-gen-orm/record_model.h"

#include <algorithm>
#include <set>

#include "orm/options.pb.h"
#include "tools/protoc-gen-orm/column_name.h"

namespace brovin::ormgen {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;

// Members of every row type besides its fields.
const std::set<std::string>& ReservedRowNames() {
  static const auto* names = new std::set<std::string>{"TableName", "VisitColumns"};
  return *names;
}

bool IsCppKeyword(const std::string& name) {
  static const auto* keywords = new std::set<std::string>{
      "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case",
      "catch", "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const",
      "consteval", "constexpr", "constinit", "const_cast", "continue", "co_await", "co_return",
      "co_yield", "decltype", "default", "delete", "do", "double", "dynamic_cast", "else", "enum",
      "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int",
      "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq", "nullptr", "operator", "or",
      "or_eq", "private", "protected", "public", "register", "reinterpret_cast", "requires", "return",
      "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct", "switch",
      "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename",
      "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq"};
  return keywords->count(name) > 0;
}

std::string Where(const FieldDescriptor& field) {
  return field.file()->name() + ": " + field.containing_type()->name() + "." + field.name() + ": ";
}

bool Fail(const FieldDescriptor& field, const std::string& what, std::string* error) {
  *error = Where(field) + what;
  return false;
}

// Classifies one field. Returns false with an error for shapes that have no
// conversion; sets *has_column to false for a repeated field without a column.
bool Classify(const FieldDescriptor& field, const ormopt::ColumnOptions& opt, bool* has_column, Kind* kind,
              std::string* error) {
  *has_column = true;
  if (opt.ignore()) {
    if (!opt.type().empty() || opt.primary_key() || opt.auto_increment() || !opt.index().empty()) {
      return Fail(field, "a column option with ignore: true takes no other setting", error);
    }
    *has_column = false;
    return true;
  }
  if (field.is_map()) return Fail(field, "map fields have no column; remove the field from the record", error);
  if (field.is_repeated()) {
    if (field.options().HasExtension(ormopt::column)) {
      return Fail(field, "a repeated field cannot have a column; store it in a message with a \"blob\" column",
                  error);
    }
    *has_column = false;
    return true;
  }
  if (field.containing_oneof() != nullptr) {
    return Fail(field, "fields of a oneof (or proto3 optional) have no column; declare a plain field", error);
  }
  switch (field.type()) {
    case FieldDescriptor::TYPE_MESSAGE: {
      const std::string& name = field.message_type()->full_name();
      if (name == "utils.UUID") {
        *kind = Kind::kUuid;
      } else if (name == "google.protobuf.Timestamp") {
        *kind = Kind::kTime;
      } else if (name == "google.protobuf.Duration") {
        *kind = Kind::kDuration;
      } else if (opt.type() == "blob" || opt.type() == "tinyblob") {
        *kind = Kind::kMessage;
      } else {
        return Fail(field,
                    "message field of type " + name +
                        " needs a column option with type \"blob\" or \"tinyblob\" (it is stored encoded)",
                    error);
      }
      return true;
    }
    case FieldDescriptor::TYPE_ENUM: *kind = Kind::kEnum; return true;
    case FieldDescriptor::TYPE_BYTES: *kind = Kind::kBytes; return true;
    case FieldDescriptor::TYPE_STRING: *kind = Kind::kString; return true;
    case FieldDescriptor::TYPE_INT32: *kind = Kind::kInt32; return true;
    case FieldDescriptor::TYPE_INT64: *kind = Kind::kInt64; return true;
    case FieldDescriptor::TYPE_FLOAT: *kind = Kind::kFloat; return true;
    case FieldDescriptor::TYPE_BOOL: *kind = Kind::kBool; return true;
    default:
      return Fail(field,
                  std::string("fields of type ") + field.type_name() +
                      " have no column conversion; use string, int32, int64, float, bool, bytes, an enum or a "
                      "supported message",
                  error);
  }
}

std::string CppPackage(const std::string& package) {
  if (package.empty()) return "";
  std::string out = "::";
  for (char c : package) {
    if (c == '.') {
      out += "::";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

bool IsRecord(const Descriptor& message) {
  return message.options().HasExtension(ormopt::record) && message.options().GetExtension(ormopt::record).ormable();
}

bool BuildRecordModel(const Descriptor& message, RecordModel* model, std::string* error) {
  model->message = &message;
  model->table = TableName(message.name());
  model->columns.clear();
  model->conversion_order.clear();
  for (int i = 0; i < message.field_count(); ++i) {
    const FieldDescriptor& field = *message.field(i);
    const ormopt::ColumnOptions& opt = field.options().GetExtension(ormopt::column);
    bool has_column = true;
    ColumnModel col;
    if (!Classify(field, opt, &has_column, &col.kind, error)) return false;
    if (!has_column) continue;
    col.field = &field;
    col.row_field = RowFieldName(field.name());
    col.column = ColumnName(col.row_field);
    col.type = opt.type();
    if (col.type.empty() && col.kind == Kind::kUuid) col.type = "binary(16)";
    if (col.type.empty() && col.kind == Kind::kBytes) col.type = "bytea";
    col.primary_key = opt.primary_key();
    col.auto_increment = opt.auto_increment();
    col.index = opt.index();
    if (col.auto_increment && col.kind != Kind::kInt64 && col.kind != Kind::kInt32) {
      return Fail(field, "auto_increment needs an int32 or int64 field", error);
    }
    if (ReservedRowNames().count(col.row_field) > 0 || IsCppKeyword(col.row_field)) {
      return Fail(field, "row field name " + col.row_field + " is reserved; rename the field", error);
    }
    for (const ColumnModel& other : model->columns) {
      if (other.row_field == col.row_field || other.column == col.column) {
        return Fail(field, "row field " + col.row_field + " (column \"" + col.column + "\") clashes with field " +
                               other.field->name(), error);
      }
    }
    model->columns.push_back(std::move(col));
  }
  // Row fields are listed by name; conversions keep the declaration order.
  std::vector<size_t> by_name(model->columns.size());
  for (size_t i = 0; i < by_name.size(); ++i) by_name[i] = i;
  std::sort(by_name.begin(), by_name.end(),
            [&](size_t a, size_t b) { return model->columns[a].row_field < model->columns[b].row_field; });
  std::vector<ColumnModel> sorted;
  sorted.reserve(by_name.size());
  model->conversion_order.assign(by_name.size(), 0);
  for (size_t pos = 0; pos < by_name.size(); ++pos) {
    sorted.push_back(std::move(model->columns[by_name[pos]]));
    model->conversion_order[by_name[pos]] = pos;
  }
  model->columns = std::move(sorted);
  return true;
}

std::string CppNamespace(const google::protobuf::FileDescriptor& file) { return CppPackage(file.package()); }

std::string QualifiedCppName(const Descriptor& message) {
  std::string local = message.name();
  for (const Descriptor* outer = message.containing_type(); outer != nullptr; outer = outer->containing_type()) {
    local = outer->name() + "_" + local;
  }
  return CppNamespace(*message.file()) + "::" + local;
}

std::string QualifiedCppName(const google::protobuf::EnumDescriptor& type) {
  std::string local = type.name();
  for (const Descriptor* outer = type.containing_type(); outer != nullptr; outer = outer->containing_type()) {
    local = outer->name() + "_" + local;
  }
  return CppNamespace(*type.file()) + "::" + local;
}

std::string CppFieldName(const FieldDescriptor& field) {
  std::string name = field.name();
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (IsCppKeyword(name)) name += '_';
  return name;
}

}  // namespace brovin::ormgen
