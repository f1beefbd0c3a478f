/*
 * Writes FieldInfo as a JSON object mapping each field name to its list of texts, and reads that
 * form back by merging it into an existing message. MarshalJSON sorts the map's entries by name
 * bytes and reserves the output size before writing. UnmarshalJSON runs an event reader that fills
 * a separate FieldInfo; only after the whole text reads without error are those lists appended to
 * `info`'s entries.
 */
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
  // Up to 16 entry pointers fit in the stack array. Past that, the vector holds them all, so
  // `order` always has room for every entry.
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
    // The 4 covers the comma, colon and two brackets. A comma is counted for every entry and every
    // text, even the first, so the reservation is never short on that count.
    size += util::JSONStringSize(entry.first, /*escape_html=*/true) + 4;  // ,"name":[]
    for (const std::string& text : entry.second.values()) size += util::JSONStringSize(text, true) + 1;
  }
  // Protobuf map iteration is unordered, so sorting makes the output fixed. It compares raw name
  // bytes before escaping, so "<b>" comes before "B", and "B" before "a".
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
  // Collects the lists as read (a repeated member replaces the earlier one);
  // `info` changes only once the whole text has been read without error.
  class Reader : public util::JSONEventReader<Reader> {
   public:
    ::tolva::rpc::FieldInfo read;

    void Open(util::JSONKind kind) {
      if (depth() == 0 && kind == util::JSONKind::kObject) return;
      if (depth() == 1 && kind == util::JSONKind::kArray) {
        // An array as a member's value opens the list under the current key. Key has already
        // erased any earlier list, so this creates a fresh entry.
        list_ = &(*read.mutable_fields())[key_];
        return;
      }
      // Any other opening goes to Value with no text and fails there: an object anywhere, an array
      // at the top, or an array inside a list.
      Value(kind, nullptr);
    }
    void Close() {}
    void Key(std::string& name) {
      key_.swap(name);
      // Erasing here makes a repeated member replace the earlier one. It also means a member whose
      // value is null leaves no entry.
      read.mutable_fields()->erase(key_);
      list_ = nullptr;
    }
    void Value(util::JSONKind kind, std::string* text) {
      if (depth() == 0) {
        // The JSON null reads as no member at all.
        if (kind != util::JSONKind::kNull) Fail(util::WrongShape(kind, "an object of text lists"));
      } else if (depth() == 1) {
        if (kind != util::JSONKind::kNull) Fail(util::WrongShape(kind, "a text list", &key_));
      } else if (kind == util::JSONKind::kString) {
        list_->add_values()->swap(*text);
      } else if (kind == util::JSONKind::kNull) {
        list_->add_values();
      } else {
        Fail(util::WrongShape(kind, "a text", &key_));
      }
    }

   private:
    std::string key_;
    ::tolva::rpc::StringListValue* list_ = nullptr;
  };
  Reader reader;
  if (util::Status status = reader.Read(json); !status.ok()) return status;
  auto& fields = *info.mutable_fields();
  for (auto& [name, list] : *reader.read.mutable_fields()) {
    if (list.values().empty()) continue;  // an empty or null list adds no entry
    auto [it, inserted] = fields.try_emplace(name);
    // A name new to `info` takes the read list by swap, without copying; an existing name gets the
    // read texts appended after its own.
    if (inserted) {
      it->second.Swap(&list);
    } else {
      for (std::string& text : *list.mutable_values()) it->second.add_values(std::move(text));
    }
  }
  return util::Status::Ok();
}

}  // namespace brovin::errfields
