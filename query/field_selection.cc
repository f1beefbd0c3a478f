/*
 * Edits and reads a FieldSelection tree, a map of named Field nodes that each hold a map of
 * sub-nodes, through delimited paths. ToParts splits every path the same way for Add, Delete and
 * Get, so one path names one node in each operation. Add creates missing nodes and names them from
 * their keys, Delete erases one entry with its sub-tree, and Find walks the maps for both Get
 * overloads. AllFieldStrings and CompactString print leaves through CollectLeaves, always joining
 * parts with '.'.
 */
#include "query/field_selection.h"

#include <algorithm>
#include <type_traits>

#include "util/utf8.h"

namespace brovin::query {
namespace {

using ::varnhelm::api::Field;
using ::varnhelm::api::FieldSelection;

// For a non-empty path the result has at least one part, which Delete relies on when it reads
// parts.back(). With "/" the path "a.b" gives ["a.b"], and with "." the path "a." gives ["a", ""].
std::vector<std::string_view> ToParts(std::string_view path, std::string_view delimiter) {
  std::vector<std::string_view> parts;
  if (delimiter.empty()) {
    while (!path.empty()) {
      // A byte that starts no valid sequence is a part of its own.
      const std::size_t n = std::max<std::size_t>(util::UTF8SequenceLength(path), 1);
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

// These overloads let the Find template reach the const or mutable map, depending on the constness
// of Selection.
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
    // The first part is looked up in the top-level fields, and each later part among the
    // sub-fields of the node found before it.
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
  // prefix is one buffer shared by the whole walk. The node's name and '.' are appended for its
  // children, then cut off again so that siblings see only their parent's path.
  const std::size_t keep = prefix.size();
  prefix += node.name();
  prefix += '.';
  for (const auto& entry : node.subs()) CollectLeaves(entry.second, prefix, out);
  prefix.resize(keep);
}

}  // namespace

void Add(FieldSelection& selection, std::string_view path, std::string_view delimiter) {
  if (path.empty()) return;
  const std::vector<std::string_view> parts = ToParts(path, delimiter);
  // Checked before any node is made, so a path that is too deep leaves the tree as it was instead
  // of half built.
  if (parts.size() > kMaxSelectionDepth) return;
  auto* map = selection.mutable_fields();
  for (std::string_view part : parts) {
    std::string key(part);
    auto [it, inserted] = map->try_emplace(key);
    // Only a new node gets its name here. An existing node keeps its name and sub-tree.
    if (inserted) it->second.set_name(std::move(key));
    map = it->second.mutable_subs();
  }
}

bool Delete(FieldSelection& selection, std::string_view path, std::string_view delimiter) {
  if (path.empty()) return false;
  const std::vector<std::string_view> parts = ToParts(path, delimiter);
  auto* map = selection.mutable_fields();
  // Walks every part but the last. A missing step, including one below a leaf, returns false with
  // nothing changed.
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
