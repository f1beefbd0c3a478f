#include "sql/query.h"

#include <algorithm>
#include <cctype>

namespace brovin::sql {
namespace {

bool HoldsAndOr(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper.find(" AND ") != std::string::npos || upper.find(" OR ") != std::string::npos;
}

std::size_t CountPlaceholders(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '?'));
}

void AppendList(const List& list, bool enclosed, Expr& out) {
  if (list.items.empty()) {
    if (enclosed) {
      out.sql += '?';
      out.vars.emplace_back(Null{});
    } else {
      out.sql += "(NULL)";
    }
    return;
  }
  if (!enclosed) out.sql += '(';
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    if (i > 0) out.sql += ',';
    out.sql += '?';
  }
  if (!enclosed) out.sql += ')';
  out.vars.insert(out.vars.end(), list.items.begin(), list.items.end());
}

void AppendCondition(const Condition& cond, Expr& out) {
  const std::string_view text = cond.text;
  std::size_t next_arg = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '?') {
      out.sql += text[i];
      continue;
    }
    const Arg& arg = cond.args[next_arg++];
    if (const List* list = arg.list()) {
      const bool enclosed = i > 0 && text[i - 1] == '(' && i + 1 < text.size() && text[i + 1] == ')';
      AppendList(*list, enclosed, out);
    } else {
      out.sql += '?';
      out.vars.push_back(*arg.value());
    }
  }
}

}  // namespace

util::Result<Expr> Query::Render() const {
  Expr out;
  const bool several = conditions_.size() > 1;
  for (std::size_t i = 0; i < conditions_.size(); ++i) {
    const Condition& cond = conditions_[i];
    const std::size_t placeholders = CountPlaceholders(cond.text);
    if (placeholders != cond.args.size()) {
      return util::Error("sql: condition \"" + cond.text + "\" has " + std::to_string(placeholders) +
                         " placeholders for " + std::to_string(cond.args.size()) + " arguments");
    }
    if (i > 0) out.sql += " AND ";
    const bool wrap = several && HoldsAndOr(cond.text);
    if (wrap) out.sql += '(';
    AppendCondition(cond, out);
    if (wrap) out.sql += ')';
  }
  return out;
}

}  // namespace brovin::sql
