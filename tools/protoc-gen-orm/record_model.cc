#include "tools/protoc-gen-orm/record_model.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <google/protobuf/stubs/strutil.h>

#include "orm/options.pb.h"
#include "tools/protoc-gen-orm/column_name.h"
#include "tools/protoc-gen-orm/printable.h"

namespace brovin::ormgen {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;

// Members of every row type besides its fields. kColumns needs no entry: a
// row field name never begins with a lower-case letter.
const std::set<std::string>& ReservedRowNames() {
  static const auto* names = new std::set<std::string>{"TableName", "VisitColumns"};
  return *names;
}

// The macros of the C++ standard library's C headers (<cassert> to
// <cwctype>), which the generated code includes through <string> and the
// protobuf headers. A row field or accessor of such a name would be replaced
// by the preprocessor. Upper-case names matter for row fields ("EOF"), the
// lower-case ones for accessors (a field "assert" has the accessor assert()).
// Platform extensions (POSIX's PATH_MAX, glibc's SYS_read, ...) are not listed:
// they vary by system, and a clash with one still fails where the generated
// code is compiled.
const std::set<std::string>& StandardMacros() {
  static const auto* names = [] {
    auto* set = new std::set<std::string>{
        // <cassert>, <cstdarg>, <csetjmp>, <cstddef>
        "assert", "va_arg", "va_copy", "va_end", "va_start", "setjmp", "NULL", "offsetof",
        // <cerrno>
        "errno", "E2BIG", "EACCES", "EADDRINUSE", "EADDRNOTAVAIL", "EAFNOSUPPORT", "EAGAIN", "EALREADY", "EBADF",
        "EBADMSG", "EBUSY", "ECANCELED", "ECHILD", "ECONNABORTED", "ECONNREFUSED", "ECONNRESET", "EDEADLK",
        "EDESTADDRREQ", "EDOM", "EEXIST", "EFAULT", "EFBIG", "EHOSTUNREACH", "EIDRM", "EILSEQ", "EINPROGRESS",
        "EINTR", "EINVAL", "EIO", "EISCONN", "EISDIR", "ELOOP", "EMFILE", "EMLINK", "EMSGSIZE", "ENAMETOOLONG",
        "ENETDOWN", "ENETRESET", "ENETUNREACH", "ENFILE", "ENOBUFS", "ENODATA", "ENODEV", "ENOENT", "ENOEXEC",
        "ENOLCK", "ENOLINK", "ENOMEM", "ENOMSG", "ENOPROTOOPT", "ENOSPC", "ENOSR", "ENOSTR", "ENOSYS", "ENOTCONN",
        "ENOTDIR", "ENOTEMPTY", "ENOTRECOVERABLE", "ENOTSOCK", "ENOTSUP", "ENOTTY", "ENXIO", "EOPNOTSUPP",
        "EOVERFLOW", "EOWNERDEAD", "EPERM", "EPIPE", "EPROTO", "EPROTONOSUPPORT", "EPROTOTYPE", "ERANGE", "EROFS",
        "ESPIPE", "ESRCH", "ETIME", "ETIMEDOUT", "ETXTBSY", "EWOULDBLOCK", "EXDEV",
        // <cfenv>
        "FE_ALL_EXCEPT", "FE_DFL_ENV", "FE_DIVBYZERO", "FE_DOWNWARD", "FE_INEXACT", "FE_INVALID", "FE_OVERFLOW",
        "FE_TONEAREST", "FE_TOWARDZERO", "FE_UNDERFLOW", "FE_UPWARD",
        // <cfloat> (the FLT_, DBL_ and LDBL_ families are added below)
        "DECIMAL_DIG", "FLT_EVAL_METHOD", "FLT_RADIX", "FLT_ROUNDS",
        // <climits>
        "CHAR_BIT", "CHAR_MAX", "CHAR_MIN", "INT_MAX", "INT_MIN", "LLONG_MAX", "LLONG_MIN", "LONG_MAX", "LONG_MIN",
        "MB_LEN_MAX", "SCHAR_MAX", "SCHAR_MIN", "SHRT_MAX", "SHRT_MIN", "UCHAR_MAX", "UINT_MAX", "ULLONG_MAX",
        "ULONG_MAX", "USHRT_MAX",
        // <clocale>
        "LC_ALL", "LC_COLLATE", "LC_CTYPE", "LC_MONETARY", "LC_NUMERIC", "LC_TIME",
        // <cmath>
        "FP_FAST_FMA", "FP_FAST_FMAF", "FP_FAST_FMAL", "FP_ILOGB0", "FP_ILOGBNAN", "FP_INFINITE", "FP_NAN",
        "FP_NORMAL", "FP_SUBNORMAL", "FP_ZERO", "HUGE_VAL", "HUGE_VALF", "HUGE_VALL", "INFINITY", "NAN",
        "MATH_ERREXCEPT", "MATH_ERRNO", "math_errhandling",
        // <csignal>
        "SIGABRT", "SIGFPE", "SIGILL", "SIGINT", "SIGSEGV", "SIGTERM", "SIG_DFL", "SIG_ERR", "SIG_IGN",
        // <cstdint> (the sized families are added below)
        "INTMAX_MIN", "INTMAX_MAX", "UINTMAX_MAX", "INTMAX_C", "UINTMAX_C", "INTPTR_MIN", "INTPTR_MAX",
        "UINTPTR_MAX", "PTRDIFF_MIN", "PTRDIFF_MAX", "SIZE_MAX", "SIG_ATOMIC_MIN", "SIG_ATOMIC_MAX", "WCHAR_MIN",
        "WCHAR_MAX", "WINT_MIN", "WINT_MAX",
        // <cstdio>
        "BUFSIZ", "EOF", "FILENAME_MAX", "FOPEN_MAX", "L_tmpnam", "SEEK_CUR", "SEEK_END", "SEEK_SET", "TMP_MAX",
        "stderr", "stdin", "stdout",
        // <cstdlib>, <ctime>, <cwchar>, <cwctype>
        "EXIT_FAILURE", "EXIT_SUCCESS", "MB_CUR_MAX", "RAND_MAX", "CLOCKS_PER_SEC", "TIME_UTC", "WEOF"};
    for (const char* type : {"FLT", "DBL", "LDBL"}) {
      for (const char* limit : {"DECIMAL_DIG", "DIG", "EPSILON", "HAS_SUBNORM", "MANT_DIG", "MAX", "MAX_10_EXP",
                                "MAX_EXP", "MIN", "MIN_10_EXP", "MIN_EXP", "TRUE_MIN"}) {
        set->insert(std::string(type) + "_" + limit);
      }
    }
    // INT8_MIN, UINT_LEAST16_MAX, INT64_C, ...; PRId8, SCNxFAST64, PRIuMAX, ...
    std::vector<std::string> widths = {"MAX", "PTR"};
    for (const char* bits : {"8", "16", "32", "64"}) {
      for (const std::string& kind : std::vector<std::string>{"", "LEAST", "FAST"}) {
        widths.push_back(kind + bits);
        const std::string infix = kind.empty() ? bits : "_" + kind + bits;
        set->insert("INT" + infix + "_MIN");
        set->insert("INT" + infix + "_MAX");
        set->insert("UINT" + infix + "_MAX");
      }
      set->insert(std::string("INT") + bits + "_C");
      set->insert(std::string("UINT") + bits + "_C");
    }
    for (const std::string& width : widths) {
      for (char conversion : std::string("diouxX")) {
        set->insert("PRI" + std::string(1, conversion) + width);
        if (conversion != 'X') set->insert("SCN" + std::string(1, conversion) + width);
      }
    }
    return set;
  }();
  return *names;
}

// Names the C++ implementation keeps for itself, its macros among them
// (__GNUC__, _IOFBF, ...): a leading underscore and upper-case letter, or
// two underscores anywhere.
bool IsImplementationName(const std::string& name) {
  return (name.size() > 1 && name[0] == '_' && ((name[1] >= 'A' && name[1] <= 'Z') || name[1] == '_')) ||
         name.find("__") != std::string::npos;
}

// Macros of the libraries the generated code includes: protobuf's and ours.
bool HasLibraryMacroPrefix(const std::string& name) {
  for (const char* prefix : {"GOOGLE_", "PROTOBUF_", "BROVIN_"}) {
    if (name.rfind(prefix, 0) == 0) return true;
  }
  return false;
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
    return Fail(field,
                "a repeated field has no column and would be lost; store it in a message with a \"blob\" column, "
                "or mark it [(ormopt.column) = {ignore: true}] if it is not stored",
                error);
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

// The column type text is the type, then ";"-separated tags; "default:"
// is the only tag (an index has its own option field, so "index:<name>"
// here would be ignored by the table and the index lost).
bool CheckTypeTags(const FieldDescriptor& field, const std::string& type, std::string* error) {
  size_t start = type.find(';');
  while (start != std::string::npos) {
    const size_t end = type.find(';', start + 1);
    const std::string tag = type.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
    const size_t colon = tag.find(':');
    const std::string name = tag.substr(0, colon);
    if (name != "default" || colon == std::string::npos || colon + 1 == tag.size()) {
      return Fail(field,
                  "unknown tag \"" + tag + "\" in column type \"" + type +
                      "\"; the type takes only \";default:<expression>\" (an index name goes in the option's "
                      "index field)",
                  error);
    }
    start = end;
  }
  return true;
}

// Fails on a control character in option text the row type carries as a
// literal: a NUL would end the literal early, and no column type or index
// name of SQL holds one.
bool CheckPrintable(const FieldDescriptor& field, const char* what, const std::string& text, std::string* error) {
  const std::string control = FindControlCharacter(text);
  if (control.empty()) return true;
  return Fail(field, std::string(what) + " \"" + google::protobuf::CEscape(text) + "\" holds " + control, error);
}

// Fails on a name of the generated code that the preprocessor or the C++
// implementation would take.
bool CheckCppName(const FieldDescriptor& field, const char* what, const std::string& name, std::string* error) {
  if (StandardMacros().count(name) > 0) {
    return Fail(field, std::string(what) + " " + name + " is a macro of the C++ standard library; rename the field",
                error);
  }
  if (HasLibraryMacroPrefix(name)) {
    return Fail(field, std::string(what) + " " + name + " has the prefix of a library's macros; rename the field",
                error);
  }
  if (IsImplementationName(name)) {
    return Fail(field, std::string(what) + " " + name + " is reserved to the C++ implementation; rename the field",
                error);
  }
  return true;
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
    if (!CheckPrintable(field, "column type", opt.type(), error) ||
        !CheckPrintable(field, "index name", opt.index(), error) || !CheckTypeTags(field, opt.type(), error)) {
      return false;
    }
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
    if (!CheckCppName(field, "row field name", col.row_field, error) ||
        !CheckCppName(field, "accessor name", CppFieldName(field), error)) {
      return false;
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
