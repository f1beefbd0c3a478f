#include "rpc/errdetails/target_info_json.h"

#include <array>
#include <string>

#include "util/json_reader.h"
#include "util/json_text.h"

namespace brovin::errdetails {
namespace {

// The value names of google.rpc.Code, by number.
constexpr std::array<std::string_view, 17> kCodeNames = {
    "OK",
    "CANCELLED",
    "UNKNOWN",
    "INVALID_ARGUMENT",
    "DEADLINE_EXCEEDED",
    "NOT_FOUND",
    "ALREADY_EXISTS",
    "PERMISSION_DENIED",
    "RESOURCE_EXHAUSTED",
    "FAILED_PRECONDITION",
    "ABORTED",
    "OUT_OF_RANGE",
    "UNIMPLEMENTED",
    "INTERNAL",
    "UNAVAILABLE",
    "DATA_LOSS",
    "UNAUTHENTICATED",
};
constexpr std::int32_t kUnimplemented = 12;
constexpr std::string_view kNotImplemented = "NOT_IMPLEMENTED";
constexpr std::int32_t kUnknown = 2;

// The upper-case form of `text` when it is made only of characters whose
// Unicode upper-case mapping is ASCII, else false. Code names are ASCII, so
// no other text can match one after upper-casing: besides a-z only U+0131
// (dotless i) and U+017F (long s) map into ASCII.
bool UpperASCII(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= 'a' && c <= 'z') {
      out += static_cast<char>(c - 'a' + 'A');
    } else if (static_cast<unsigned char>(c) < 0x80) {
      out += c;
    } else if (text.substr(i, 2) == "\xc4\xb1") {
      out += 'I';
      ++i;
    } else if (text.substr(i, 2) == "\xc5\xbf") {
      out += 'S';
      ++i;
    } else {
      return false;
    }
  }
  return true;
}

void AppendMember(std::string& out, std::string_view name, std::string_view value) {
  if (out.size() > 1) out += ',';
  out += '"';
  out += name;
  out += "\":";
  util::AppendJSONString(out, value, /*escape_html=*/true);
}

}  // namespace

std::string CodeText(std::int32_t code) {
  if (code == kUnimplemented) return std::string(kNotImplemented);
  if (code >= 0 && code < static_cast<std::int32_t>(kCodeNames.size())) {
    return std::string(kCodeNames[static_cast<std::size_t>(code)]);
  }
  return std::to_string(code);
}

std::int32_t CodeFromText(std::string_view text) {
  if (text.empty()) return 0;
  std::string upper;
  if (!UpperASCII(text, upper)) return kUnknown;
  for (std::size_t i = 0; i < kCodeNames.size(); ++i) {
    if (upper == kCodeNames[i]) return static_cast<std::int32_t>(i);
  }
  return upper == kNotImplemented ? kUnimplemented : kUnknown;
}

std::string MarshalJSON(const ::tolva::rpc::TargetInfo* info) {
  const ::tolva::rpc::TargetInfo& value = info != nullptr ? *info : ::tolva::rpc::TargetInfo::default_instance();
  std::string out;
  out.reserve(32 + value.message().size() + value.target().size());
  out += '{';
  AppendMember(out, "code", CodeText(value.code()));
  if (!value.message().empty()) AppendMember(out, "message", value.message());
  if (!value.target().empty()) AppendMember(out, "target", value.target());
  out += '}';
  return out;
}

util::Status UnmarshalJSON(::tolva::rpc::TargetInfo& info, std::string_view json) {
  util::Result<nlohmann::json> doc = util::ParseJSON(json);
  if (!doc.ok()) return std::move(doc).error();
  if (doc->is_null()) *doc = nlohmann::json::object();
  if (!doc->is_object()) return util::WrongShape(*doc, "an object of texts");
  for (const auto& [name, value] : doc->items()) {
    if (!value.is_string() && !value.is_null()) return util::WrongShape(value, "a text", name);
  }
  auto text = [&](const char* name) -> std::string {
    auto it = doc->find(name);
    return it == doc->end() || it->is_null() ? std::string() : it->get<std::string>();
  };
  info.set_code(CodeFromText(text("code")));
  info.set_message(text("message"));
  info.set_target(text("target"));
  return util::Status::Ok();
}

}  // namespace brovin::errdetails
