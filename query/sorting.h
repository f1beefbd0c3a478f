#ifndef BROVIN_QUERY_SORTING_H_
#define BROVIN_QUERY_SORTING_H_

// Sort criteria and search texts as printable text.
//
// No state; as thread-safe as the message given.

#include <string>

#include "query/collection_operators.pb.h"

namespace brovin::query {

// Whether the order is ASC (0), respectively DESC (1).
bool IsAsc(const ::varnhelm::api::SortCriteria& criteria);
bool IsDesc(const ::varnhelm::api::SortCriteria& criteria);

// "<tag> <order>": the order's name ("ASC", "DESC"), or its number in
// decimal when it has no name ("name 7").
std::string CompactString(const ::varnhelm::api::SortCriteria& criteria);

// Each criterion's text in list order, joined by ", " ("name ASC, age DESC");
// no criteria give "".
std::string CompactString(const ::varnhelm::api::Sorting& sorting);

// The search text unchanged.
std::string CompactString(const ::varnhelm::api::Searching& searching);

}  // namespace brovin::query

#endif  // BROVIN_QUERY_SORTING_H_
