/*
 * Derives the generated code's names from schema names. RowFieldName makes a record field name
 * upper camel case. ColumnName first retitles initialisms through RewriteInitialisms, then writes
 * the result in lower snake case. TableName pluralises that for a message, and QuotedIdentifier
 * wraps a name in backticks. Only ASCII letters and digits are told apart; every other byte,
 * underscores included, is copied as it is.
 */
#include "tools/protoc-gen-orm/column_name.h"

#include <array>

namespace brovin::ormgen {
namespace {

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char ToLower(char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
char ToUpper(char c) { return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

// Order matters: at each position the first entry that matches wins, so
// "HTTPS" is rewritten as "Http" followed by "S".
constexpr std::array<std::string_view, 33> kInitialisms = {
    "API", "ASCII", "CPU",  "CSS", "DNS", "EOF", "GUID", "HTML", "HTTP", "HTTPS", "ID",
    "IP",  "JSON",  "LHS",  "QPS", "RAM", "RHS", "RPC",  "SLA",  "SMTP", "SSH",   "TLS",
    "TTL", "UID",   "UI",   "UUID", "URI", "URL", "UTF8", "VM",  "XML",  "XSRF",  "XSS"};

// Matching is case-sensitive and may start anywhere, even inside a word. "SegID" becomes "SegId"
// and "UIDValue" becomes "UidValue", because UID stands ahead of UI, while "Id" is left alone.
std::string RewriteInitialisms(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  size_t i = 0;
  while (i < name.size()) {
    bool replaced = false;
    for (std::string_view word : kInitialisms) {
      if (name.substr(i, word.size()) == word) {
        out += word[0];
        for (size_t k = 1; k < word.size(); ++k) out += ToLower(word[k]);
        i += word.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += name[i++];
  }
  return out;
}

}  // namespace

std::string RowFieldName(std::string_view field_name) {
  std::string out;
  out.reserve(field_name.size());
  for (size_t i = 0; i < field_name.size(); ++i) {
    char c = field_name[i];
    // An underscore before a digit, before another underscore or at the end stays: "map_2d" gives
    // "Map_2d", and "a__b" gives "A_B".
    if (c == '_' && i + 1 < field_name.size() && IsLower(field_name[i + 1])) {
      out += ToUpper(field_name[++i]);
    } else {
      out += c;
    }
  }
  if (!out.empty()) out[0] = ToUpper(out[0]);
  return out;
}

std::string ColumnName(std::string_view row_field_name) {
  const std::string value = RewriteInitialisms(row_field_name);
  if (value.empty()) return value;
  std::string out;
  out.reserve(value.size() + 8);
  const size_t last = value.size() - 1;
  bool prev_upper = false;
  // The last character is handled after the loop, so value[i + 1] below is always in range.
  for (size_t i = 0; i < last; ++i) {
    const char c = value[i];
    if (!IsUpper(c)) {
      out += c;
    } else {
      const char next = value[i + 1];
      const bool in_capital_run = prev_upper && (IsUpper(next) || IsDigit(next));
      if (!in_capital_run && i > 0 && value[i - 1] != '_' && next != '_') out += '_';
      out += ToLower(c);
    }
    prev_upper = IsUpper(c);
  }
  const char c = value[last];
  if (IsUpper(c)) {
    // A final capital is split off after any non-capital, even an underscore: "Map2D" ends as
    // "map2_d", and "A_B" ends as "a__b".
    if (!prev_upper && last > 0) out += '_';
    out += ToLower(c);
  } else {
    out += c;
  }
  return out;
}

std::string TableName(std::string_view message_name) {
  std::string name = ColumnName(message_name);
  // "MapData" stays "map_data", "EditLayouts" stays "edit_layouts", and "Seg" becomes "segs".
  const bool plural = !name.empty() && name.back() == 's';
  const bool data = name.size() >= 4 && name.compare(name.size() - 4, 4, "data") == 0;
  if (!plural && !data) name += 's';
  return name;
}

std::string QuotedIdentifier(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 2);
  out += '`';
  for (const char c : name) {
    if (c == '`') out += '`';
    out += c;
  }
  out += '`';
  return out;
}

}  // namespace brovin::ormgen
