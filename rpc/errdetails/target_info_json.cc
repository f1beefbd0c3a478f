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

// `"name":` followed by `value` as a JSON string, after a comma unless first.
void AppendMember(std::string& out, std::string_view name, std::string_view value) {
  if (out.size() > 1) out += ',';
  out += '"';
  out += name;
  out += "\":";
  util::AppendJSONString(out, value, /*escape_html=*/true);
}

std::size_t MemberSize(std::string_view name, std::string_view value) {
  return name.size() + 4 + util::JSONStringSize(value, /*escape_html=*/true);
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
  const std::string code = CodeText(value.code());
  std::size_t size = 2 + MemberSize("code", code);
  if (!value.message().empty()) size += MemberSize("message", value.message());
  if (!value.target().empty()) size += MemberSize("target", value.target());
  std::string out;
  out.reserve(size);
  out += '{';
  AppendMember(out, "code", code);
  if (!value.message().empty()) AppendMember(out, "message", value.message());
  if (!value.target().empty()) AppendMember(out, "target", value.target());
  out += '}';
  return out;
}

util::Status UnmarshalJSON(::tolva::rpc::TargetInfo& info, std::string_view json) {
  // Keeps the three members as read; the message changes only once the whole
  // text has been read without error.
  class Reader : public util::JSONEventReader<Reader> {
   public:
    std::string code, message, target;

    void Open(util::JSONKind kind) {
      if (depth() == 0 && kind == util::JSONKind::kObject) return;
      Value(kind, nullptr);
    }
    void Close() {}
    void Key(std::string& name) { key_.swap(name); }
    void Value(util::JSONKind kind, std::string* text) {
      if (depth() == 0) {
        // The JSON null reads as the empty object.
        if (kind != util::JSONKind::kNull) Fail(util::WrongShape(kind, "an object of texts"));
        return;
      }
      if (depth() > 1) return;  // inside a member that already failed
      if (kind != util::JSONKind::kString && kind != util::JSONKind::kNull) {
        Fail(util::WrongShape(kind, "a text", &key_));
        return;
      }
      std::string* slot = key_ == "code" ? &code : key_ == "message" ? &message : key_ == "target" ? &target : nullptr;
      if (slot == nullptr) return;
      if (text != nullptr) {
        slot->swap(*text);
      } else {
        slot->clear();
      }
    }

   private:
    std::string key_;
  };
  Reader reader;
  if (util::Status status = reader.Read(json); !status.ok()) return status;
  info.set_code(CodeFromText(reader.code));
  info.set_message(std::move(reader.message));
  info.set_target(std::move(reader.target));
  return util::Status::Ok();
}

}  // namespace brovin::errdetails
