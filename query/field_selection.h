#ifndef BROVIN_QUERY_FIELD_SELECTION_H_
#define BROVIN_QUERY_FIELD_SELECTION_H_

// Building, reading and printing field-selection trees.
//
// A path such as "a.b.c" names the node a, its sub-field b and b's sub-field
// c. A path is split at every occurrence of the delimiter ("." unless another
// is given), empty parts included: "a..b" names a, a node with the empty name
// under a, and b under that. The empty delimiter splits a path into its
// characters, each UTF-8 sequence (or each byte that starts none) one part.
//
// The operations keep no state and are as thread-safe as the message they
// are given.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "query/collection_operators.pb.h"

namespace brovin::query {

inline constexpr std::string_view kPathDelimiter = ".";

// The most parts a path given to Add may have. Deeper trees would exhaust the
// stack when they are printed or destroyed (protobuf frees nested messages
// recursively), so a longer path changes nothing.
inline constexpr std::size_t kMaxSelectionDepth = 100;

// Adds the nodes of `path` that are missing. Existing nodes keep their
// sub-trees: adding "a" after "a.b" changes nothing. The empty path, and a
// path of more than kMaxSelectionDepth parts, change nothing.
void Add(::varnhelm::api::FieldSelection& selection, std::string_view path,
         std::string_view delimiter = kPathDelimiter);

// Removes the node at `path` with its sub-tree; its parent stays (and is a
// leaf again once it has no sub-field left). False when the path is empty or
// names no node.
bool Delete(::varnhelm::api::FieldSelection& selection, std::string_view path,
            std::string_view delimiter = kPathDelimiter);

// The node at `path`, or null when the path is empty or names no node. The
// pointer is valid until the selection changes.
const ::varnhelm::api::Field* Get(const ::varnhelm::api::FieldSelection& selection, std::string_view path,
                                  std::string_view delimiter = kPathDelimiter);
::varnhelm::api::Field* Get(::varnhelm::api::FieldSelection& selection, std::string_view path,
                            std::string_view delimiter = kPathDelimiter);

// The path of every leaf, its parts joined by "." whatever delimiter built
// the tree. The order follows the maps' iteration order, which is not fixed;
// sort the list where an order matters.
std::vector<std::string> AllFieldStrings(const ::varnhelm::api::FieldSelection& selection);

// The leaf paths of AllFieldStrings joined by "," ("a.b,c").
std::string CompactString(const ::varnhelm::api::FieldSelection& selection);

}  // namespace brovin::query

#endif  // BROVIN_QUERY_FIELD_SELECTION_H_
