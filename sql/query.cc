/*
 * Turns a Query's conditions into one SQL text plus its bound values. Render first estimates the
 * sizes, then checks each condition's "?" count against its arguments. It joins the conditions
 * with " AND " and wraps a condition in parentheses when there are several and it holds a spaced
 * AND or OR. AppendCondition copies the text between placeholders, expands each List through
 * AppendList and leaves a single value as one "?". Values land in Expr::vars in the same order as
 * the placeholders.
 */
#include "sql/query.h"

#include <algorithm>

namespace brovin::sql {
namespace {

char UpperASCII(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether `text` at `pos` holds `word` (upper case) in any letter case.
bool HoldsAt(std::string_view text, std::size_t pos, std::string_view word) {
  // pos comes from find, so it is at most text.size() and the subtraction cannot wrap; a word
  // running past the end of the text is not a match.
  if (text.size() - pos < word.size()) return false;
  for (std::size_t j = 0; j < word.size(); ++j) {
    if (UpperASCII(text[pos + j]) != word[j]) return false;
  }
  return true;
}

// Runs on every condition of every query, so it does not allocate.
bool HoldsAndOr(std::string_view text) {
  // Matches start only at a space and need a space after the word, so "ORDER_NO = ?" is not
  // wrapped, while "a = ? or b = ?" is.
  for (std::size_t i = text.find(' '); i != std::string_view::npos; i = text.find(' ', i + 1)) {
    if (HoldsAt(text, i, " AND ") || HoldsAt(text, i, " OR ")) return true;
  }
  return false;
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
  std::size_t done = 0;
  for (std::size_t i = text.find('?'); i != std::string_view::npos; i = text.find('?', i + 1)) {
    out.sql.append(text, done, i - done);
    done = i + 1;
    // Render checks the placeholder count before calling this, so next_arg never goes past the end
    // of args.
    const Arg& arg = cond.args[next_arg++];
    if (const List* list = arg.list()) {
      // Only a "?" written exactly as "(?)" counts as enclosed: "id in (?)" binds inside the given
      // parentheses, while "id IN ?" gets parentheses of its own.
      const bool enclosed = i > 0 && text[i - 1] == '(' && i + 1 < text.size() && text[i + 1] == ')';
      AppendList(*list, enclosed, out);
    } else {
      out.sql += '?';
      out.vars.push_back(*arg.value());
    }
  }
  out.sql.append(text, done);
}

}  // namespace

util::Result<Expr> Query::Render() const {
  Expr out;
  std::size_t text_size = 0;
  std::size_t values = 0;
  for (const Condition& cond : conditions_) {
    // This is an estimate for reserve only, so the buffers grow once; each list adds room for its
    // "?," pairs and for a "(NULL)" or a pair of parentheses.
    text_size += cond.text.size() + 7;  // " AND " and parentheses
    for (const Arg& arg : cond.args) {
      const List* list = arg.list();
      values += list != nullptr ? list->items.size() : 1;
      if (list != nullptr) text_size += 2 * list->items.size() + 6;
    }
  }
  out.sql.reserve(text_size);
  out.vars.reserve(values);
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
