#ifndef BROVIN_UTIL_JSON_READER_H_
#define BROVIN_UTIL_JSON_READER_H_

// Reading the JSON forms of the schemas straight from nlohmann-json's event
// (SAX) reader, without building a document: a form's reader sees each value
// as it is read and keeps only what it needs.
//
// The whole text is always read: a syntax error anywhere is reported in
// preference to a value of the wrong shape (JSON that is not well formed
// reads as nothing but its syntax error).
//
// Thread-safe; no shared state.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "util/error.h"
#include "util/json_text.h"

namespace brovin::util {

enum class JSONKind { kNull, kBoolean, kNumber, kString, kObject, kArray };

// "null", "boolean", "number", "string", "object", "array".
constexpr std::string_view JSONKindName(JSONKind kind) {
  constexpr std::string_view kNames[] = {"null", "boolean", "number", "string", "object", "array"};
  return kNames[static_cast<int>(kind)];
}

// "json: cannot unmarshal <kind> into <what>", with " (member <name>)"
// (the name as a JSON string) when `member` is given.
inline Error WrongShape(JSONKind kind, std::string_view what, const std::string* member = nullptr) {
  std::string text = "json: cannot unmarshal ";
  text += JSONKindName(kind);
  text += " into ";
  text += what;
  if (member != nullptr) {
    text += " (member ";
    AppendJSONString(text, *member, false);
    text += ')';
  }
  return Error(std::move(text));
}

// Base of a form's reader (CRTP). `Reader` provides
//   void Value(JSONKind kind, std::string* text);  // scalars; text for strings
//   void Open(JSONKind kind);                      // start of object or array
//   void Close();                                  // its end
//   void Key(std::string& name);                   // member name (may be moved from)
// and calls Fail() for a value of the wrong shape; after the first failure no
// more events reach it. `depth()` is the nesting depth of the value being read
// (0 for the top value).
template <typename Reader>
class JSONEventReader {
 public:
  // Reads `json`. Errors: the reader's syntax error (nlohmann's text, e.g.
  // "[json.exception.parse_error.101] parse error at line 1, column 1: ..."),
  // else the first failure of the form's reader.
  Status Read(std::string_view json) {
    nlohmann::json::sax_parse(json.begin(), json.end(), this);
    if (syntax_error_.has_value()) return Error(std::move(*syntax_error_));
    if (shape_error_.has_value()) return std::move(*shape_error_);
    return Status::Ok();
  }

  // nlohmann's event interface.
  bool null() { return Scalar(JSONKind::kNull, nullptr); }
  bool boolean(bool) { return Scalar(JSONKind::kBoolean, nullptr); }
  bool number_integer(std::int64_t) { return Scalar(JSONKind::kNumber, nullptr); }
  bool number_unsigned(std::uint64_t) { return Scalar(JSONKind::kNumber, nullptr); }
  bool number_float(double, const std::string&) { return Scalar(JSONKind::kNumber, nullptr); }
  bool string(std::string& text) { return Scalar(JSONKind::kString, &text); }
  bool binary(nlohmann::json::binary_t&) { return true; }  // not produced by JSON text
  bool start_object(std::size_t) { return Start(JSONKind::kObject); }
  bool start_array(std::size_t) { return Start(JSONKind::kArray); }
  bool end_object() { return End(); }
  bool end_array() { return End(); }
  bool key(std::string& name) {
    if (!shape_error_.has_value()) self().Key(name);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    syntax_error_ = e.what();
    return false;
  }

 protected:
  std::size_t depth() const { return depth_; }
  void Fail(Error error) {
    if (!shape_error_.has_value()) shape_error_ = std::move(error);
  }

 private:
  Reader& self() { return static_cast<Reader&>(*this); }
  bool Scalar(JSONKind kind, std::string* text) {
    if (!shape_error_.has_value()) self().Value(kind, text);
    return true;
  }
  bool Start(JSONKind kind) {
    if (!shape_error_.has_value()) self().Open(kind);
    ++depth_;
    return true;
  }
  bool End() {
    --depth_;
    if (!shape_error_.has_value()) self().Close();
    return true;
  }

  std::size_t depth_ = 0;
  std::optional<std::string> syntax_error_;
  std::optional<Error> shape_error_;
};

}  // namespace brovin::util

#endif  // BROVIN_UTIL_JSON_READER_H_
