#ifndef BROVIN_UTIL_JSON_READER_H_
#define BROVIN_UTIL_JSON_READER_H_

// Reading JSON text with nlohmann-json for the JSON forms of the schemas,
// with the reader's exceptions turned into errors.
//
// Thread-safe; no shared state.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "util/error.h"
#include "util/json_text.h"

namespace brovin::util {

// The parsed document. Error: the reader's own text, e.g.
// "[json.exception.parse_error.101] parse error at line 1, column 1: ...".
inline Result<nlohmann::json> ParseJSON(std::string_view text) {
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    return Error(e.what());
  }
}

// "json: cannot unmarshal <kind> into <what>", where kind is "object",
// "array", "string", "number", "boolean" or "null".
inline Error WrongShape(const nlohmann::json& value, std::string_view what) {
  const std::string kind = value.is_number() ? "number" : value.type_name();
  return Error("json: cannot unmarshal " + kind + " into " + std::string(what));
}

// As above, naming the object member (written as a JSON string) where it
// happened: "json: cannot unmarshal number into a text (member \"code\")".
inline Error WrongShape(const nlohmann::json& value, std::string_view what, std::string_view member) {
  std::string where = std::string(what) + " (member ";
  AppendJSONString(where, member, false);
  where += ')';
  return WrongShape(value, where);
}

}  // namespace brovin::util

#endif  // BROVIN_UTIL_JSON_READER_H_
