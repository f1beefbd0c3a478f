#include "query/field_selection.h"

#include <cstdint>
#include <type_traits>

namespace brovin::query {
namespace {

using ::varnhelm::api::Field;
using ::varnhelm::api::FieldSelection;

// Length of the UTF-8 sequence at the start of `s` (non-empty); 1 for a byte
// that starts no valid sequence, so that every byte lands in some part.
std::size_t SequenceLength(std::string_view s) {
  const auto b0 = static_cast<std::uint8_t>(s[0]);
  if (b0 < 0x80) return 1;
  std::size_t n;
  std::uint8_t lo = 0x80;
  std::uint8_t hi = 0xbf;  // allowed range of the second byte
  if (b0 >= 0xc2 && b0 <= 0xdf) {
    n = 2;
  } else if (b0 >= 0xe0 && b0 <= 0xef) {
    n = 3;
    if (b0 == 0xe0) lo = 0xa0;  // no overlong forms
    if (b0 == 0xed) hi = 0x9f;  // no surrogates
  } else if (b0 >= 0xf0 && b0 <= 0xf4) {
    n = 4;
    if (b0 == 0xf0) lo = 0x90;
    if (b0 == 0xf4) hi = 0x8f;  // nothing above U+10FFFF
  } else {
    return 1;
  }
  if (s.size() < n) return 1;
  const auto b1 = static_cast<std::uint8_t>(s[1]);
  if (b1 < lo || b1 > hi) return 1;
  for (std::size_t i = 2; i < n; ++i) {
    const auto b = static_cast<std::uint8_t>(s[i]);
    if (b < 0x80 || b > 0xbf) return 1;
  }
  return n;
}

std::vector<std::string_view> ToParts(std::string_view path, std::string_view delimiter) {
  std::vector<std::string_view> parts;
  if (delimiter.empty()) {
    while (!path.empty()) {
      const std::size_t n = SequenceLength(path);
      parts.push_back(path.substr(0, n));
      path.remove_prefix(n);
    }
    return parts;
  }
  for (std::size_t at; (at = path.find(delimiter)) != std::string_view::npos;) {
    parts.push_back(path.substr(0, at));
    path.remove_prefix(at + delimiter.size());
  }
  parts.push_back(path);
  return parts;
}

auto& Subs(Field& node) { return *node.mutable_subs(); }
const auto& Subs(const Field& node) { return node.subs(); }
auto& Fields(FieldSelection& selection) { return *selection.mutable_fields(); }
const auto& Fields(const FieldSelection& selection) { return selection.fields(); }

// The node at `path`, or null.
template <typename Selection>
auto* Find(Selection& selection, std::string_view path, std::string_view delimiter) {
  using Node = std::conditional_t<std::is_const_v<Selection>, const Field, Field>;
  if (path.empty()) return static_cast<Node*>(nullptr);
  const std::vector<std::string_view> parts = ToParts(path, delimiter);
  auto* map = &Fields(selection);
  Node* node = nullptr;
  for (std::string_view part : parts) {
    if (node != nullptr) map = &Subs(*node);
    auto it = map->find(std::string(part));
    if (it == map->end()) return static_cast<Node*>(nullptr);
    node = &it->second;
  }
  return node;
}

void CollectLeaves(const Field& node, std::string& prefix, std::vector<std::string>& out) {
  if (node.subs().empty()) {
    out.push_back(prefix + node.name());
    return;
  }
  const std::size_t keep = prefix.size();
  prefix += node.name();
  prefix += '.';
  for (const auto& entry : node.subs()) CollectLeaves(entry.second, prefix, out);
  prefix.resize(keep);
}

}  // namespace

void Add(FieldSelection& selection, std::string_view path, std::string_view delimiter) {
  if (path.empty()) return;
  auto* map = selection.mutable_fields();
  for (std::string_view part : ToParts(path, delimiter)) {
    std::string key(part);
    auto [it, inserted] = map->try_emplace(key);
    if (inserted) it->second.set_name(std::move(key));
    map = it->second.mutable_subs();
  }
}

bool Delete(FieldSelection& selection, std::string_view path, std::string_view delimiter) {
  if (path.empty()) return false;
  const std::vector<std::string_view> parts = ToParts(path, delimiter);
  auto* map = selection.mutable_fields();
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    auto it = map->find(std::string(parts[i]));
    if (it == map->end()) return false;
    map = it->second.mutable_subs();
  }
  return map->erase(std::string(parts.back())) == 1;
}

Field* Get(FieldSelection& selection, std::string_view path, std::string_view delimiter) {
  return Find(selection, path, delimiter);
}

const Field* Get(const FieldSelection& selection, std::string_view path, std::string_view delimiter) {
  return Find(selection, path, delimiter);
}

std::vector<std::string> AllFieldStrings(const FieldSelection& selection) {
  std::vector<std::string> out;
  std::string prefix;
  for (const auto& entry : selection.fields()) CollectLeaves(entry.second, prefix, out);
  return out;
}

std::string CompactString(const FieldSelection& selection) {
  const std::vector<std::string> paths = AllFieldStrings(selection);
  std::string text;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (i > 0) text += ',';
    text += paths[i];
  }
  return text;
}

}  // namespace brovin::query
