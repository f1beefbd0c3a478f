#include "rpc/resource/identifier.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "util/json_text.h"
#include "util/utf8.h"

namespace brovin::resource {
namespace {

constexpr std::string_view kEmptyJSON = "null";

bool IsSpace(char32_t c) {
  switch (c) {
    case '\t': case '\n': case '\v': case '\f': case '\r': case ' ':
    case 0x85: case 0xa0: case 0x1680: case 0x2028: case 0x2029: case 0x202f: case 0x205f: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200a;
  }
}

// The length of the white-space character that starts `s`, or 0.
std::size_t LeadingSpace(std::string_view s) {
  const std::size_t n = util::UTF8SequenceLength(s);
  return n != 0 && IsSpace(util::UTF8Decode(s, n)) ? n : 0;
}

// The length of the white-space character that ends `s`, or 0.
std::size_t TrailingSpace(std::string_view s) {
  // A UTF-8 sequence is at most 4 bytes; try each possible start.
  for (std::size_t n = 1; n <= 4 && n <= s.size(); ++n) {
    const std::string_view tail = s.substr(s.size() - n);
    if (util::UTF8SequenceLength(tail) == n) return IsSpace(util::UTF8Decode(tail, n)) ? n : 0;
  }
  return 0;
}

std::string_view TrimSpace(std::string_view s) {
  for (std::size_t n; (n = LeadingSpace(s)) != 0;) s.remove_prefix(n);
  for (std::size_t n; (n = TrailingSpace(s)) != 0;) s.remove_suffix(n);
  return s;
}

std::string_view TrimByte(std::string_view s, char c) {
  while (!s.empty() && s.front() == c) s.remove_prefix(1);
  while (!s.empty() && s.back() == c) s.remove_suffix(1);
  return s;
}

// The string value of a JSON string literal that needs unescaping, or false.
bool DecodeJSONString(std::string_view json, std::string& out) {
  const nlohmann::json value = nlohmann::json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
  if (!value.is_string()) return false;
  out = value.get<std::string>();
  return true;
}

// The trimmed, non-empty parts of an identifier, in order.
struct TextParts {
  std::string_view parts[3];
  std::size_t count = 0;
};

TextParts Trimmed(std::string_view application_name, std::string_view resource_type,
                  std::string_view resource_id) {
  TextParts out;
  for (std::string_view part : {application_name, resource_type, resource_id}) {
    part = TrimSpace(part);
    if (!part.empty()) out.parts[out.count++] = part;
  }
  return out;
}

}  // namespace

std::string BuildString(std::string_view application_name, std::string_view resource_type,
                        std::string_view resource_id) {
  const TextParts text = Trimmed(application_name, resource_type, resource_id);
  std::size_t size = text.count;
  for (std::size_t i = 0; i < text.count; ++i) size += text.parts[i].size();
  std::string out;
  out.reserve(size);
  for (std::size_t i = 0; i < text.count; ++i) {
    if (i > 0) out += '/';
    out += text.parts[i];
  }
  return out;
}

Parts ParseString(std::string_view text) {
  text = TrimByte(text, '/');
  std::string_view pieces[3];
  std::size_t n = 0;
  while (n < 2) {
    const std::size_t at = text.find('/');
    if (at == std::string_view::npos) break;
    pieces[n++] = text.substr(0, at);
    text.remove_prefix(at + 1);
  }
  pieces[n++] = text;
  Parts parts;
  std::string* slots[3] = {&parts.application_name, &parts.resource_type, &parts.resource_id};
  // Filled from the right: the last piece is always the id.
  for (std::size_t i = 0; i < n; ++i) slots[3 - n + i]->assign(pieces[i]);
  return parts;
}

std::string MarshalText(const ::tolva::rpc::Identifier& id) {
  return BuildString(id.application_name(), id.resource_type(), id.resource_id());
}

std::string MarshalJSON(const ::tolva::rpc::Identifier& id) {
  TextParts text = Trimmed(id.application_name(), id.resource_type(), id.resource_id());
  if (text.count == 0) text = {{kEmptyJSON}, 1};
  // Escaping works byte by byte, and "/" needs none, so the escaped parts
  // joined by "/" are the escaped identifier text.
  std::size_t size = 2 + (text.count - 1);
  for (std::size_t i = 0; i < text.count; ++i) size += util::JSONStringSize(text.parts[i], false) - 2;
  std::string json;
  json.reserve(size);
  for (std::size_t i = 0; i < text.count; ++i) {
    const std::size_t quote = json.size();
    util::AppendJSONString(json, text.parts[i], /*escape_html=*/false);
    // Keep one opening quote and the separators: drop this part's own quotes.
    json.pop_back();
    if (i > 0) {
      json[quote] = '/';
    }
  }
  json += '"';
  return json;
}

void UnmarshalJSON(::tolva::rpc::Identifier& id, std::string_view json) {
  std::string decoded;
  std::string_view text;
  const bool quoted = json.size() >= 2 && json.front() == '"' && json.back() == '"';
  const std::string_view inside = quoted ? json.substr(1, json.size() - 2) : std::string_view();
  if (quoted && inside.find_first_of("\"\\") == std::string_view::npos) {
    text = inside;  // a plain JSON string: nothing to unescape
  } else if (quoted && DecodeJSONString(json, decoded)) {
    text = decoded;
  } else {
    text = TrimByte(json, '"');  // not a JSON string: taken as it stands
  }
  if (text == kEmptyJSON) text = {};
  Parts parts = ParseString(text);
  id.set_application_name(std::move(parts.application_name));
  id.set_resource_type(std::move(parts.resource_type));
  id.set_resource_id(std::move(parts.resource_id));
}

std::string String(const ::tolva::rpc::Identifier* id) {
  if (id == nullptr) return "<nil>";
  std::string text = MarshalText(*id);
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

}  // namespace brovin::resource
