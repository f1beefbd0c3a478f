#include "rpc/errfields/field_info_json.h"

#include <algorithm>
#include <array>
#include <vector>

#include "util/json_reader.h"
#include "util/json_text.h"

namespace brovin::errfields {

void AddField(::tolva::rpc::FieldInfo& info, std::string_view field, std::string_view text) {
  (*info.mutable_fields())[std::string(field)].add_values(std::string(text));
}

std::string MarshalJSON(const ::tolva::rpc::FieldInfo& info) {
  using Entry = ::google::protobuf::Map<std::string, ::tolva::rpc::StringListValue>::value_type;
  const auto& fields = info.fields();
  // Entries sorted by name; a small selection needs no heap for the order.
  std::array<const Entry*, 16> small;
  std::vector<const Entry*> large;
  const Entry** order = small.data();
  if (fields.size() > small.size()) {
    large.resize(fields.size());
    order = large.data();
  }
  std::size_t n = 0;
  std::size_t size = 2;
  for (const Entry& entry : fields) {
    order[n++] = &entry;
    size += entry.first.size() + 6;
    for (const std::string& text : entry.second.values()) size += text.size() + 3;
  }
  std::sort(order, order + n, [](const Entry* a, const Entry* b) { return a->first < b->first; });

  std::string out;
  out.reserve(size);
  out += '{';
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) out += ',';
    util::AppendJSONString(out, order[i]->first, /*escape_html=*/true);
    out += ":[";
    const auto& values = order[i]->second.values();
    for (int v = 0; v < values.size(); ++v) {
      if (v > 0) out += ',';
      util::AppendJSONString(out, values[v], /*escape_html=*/true);
    }
    out += ']';
  }
  out += '}';
  return out;
}

util::Status UnmarshalJSON(::tolva::rpc::FieldInfo& info, std::string_view json) {
  util::Result<nlohmann::json> doc = util::ParseJSON(json);
  if (!doc.ok()) return std::move(doc).error();
  if (doc->is_null()) return util::Status::Ok();
  if (!doc->is_object()) return util::WrongShape(*doc, "an object of text lists");
  // Check the whole document first, so that a bad one changes nothing.
  for (const auto& [name, list] : doc->items()) {
    if (list.is_null()) continue;
    if (!list.is_array()) return util::WrongShape(list, "a text list", name);
    for (const auto& text : list) {
      if (!text.is_string() && !text.is_null()) return util::WrongShape(text, "a text", name);
    }
  }
  for (const auto& [name, list] : doc->items()) {
    if (list.is_null()) continue;
    for (const auto& text : list) {
      AddField(info, name, text.is_null() ? std::string_view() : std::string_view(text.get_ref<const std::string&>()));
    }
  }
  return util::Status::Ok();
}

}  // namespace brovin::errfields
