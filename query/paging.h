#ifndef BROVIN_QUERY_PAGING_H_
#define BROVIN_QUERY_PAGING_H_

// Reading a paging request and marking a paging reply as the last page.
//
// The last page is marked by the token "null" or the offset 1073741824 (two
// to the 30th; either mark alone counts). A request asks for the first page
// with the token "null" or the offset 0.
//
// No state; as thread-safe as the message given.

#include <cstdint>
#include <optional>
#include <string_view>

#include "query/collection_operators.pb.h"

namespace brovin::query {

inline constexpr std::string_view kLastPageToken = "null";
inline constexpr std::int32_t kLastPageOffset = 1073741824;
inline constexpr std::int32_t kDefaultLimit = 1000;

// True when the page token is exactly "null" or the offset is 0. A null
// `paging` reads as token "" and offset 0: the first page.
bool FirstPage(const ::varnhelm::api::Pagination* paging);

// The limit to use: `limit` when it is not 0 (whatever its sign), else
// `default_limit` when it is given and greater than 0, else kDefaultLimit.
// A null `paging` reads as limit 0.
std::int32_t DefaultLimit(const ::varnhelm::api::Pagination* paging,
                          std::optional<std::int32_t> default_limit = std::nullopt);

// Sets the page token to "null"; nothing else changes.
void SetLastToken(::varnhelm::api::PageInfo& info);

// Sets the offset to kLastPageOffset; nothing else changes.
void SetLastOffset(::varnhelm::api::PageInfo& info);

// True when the reply is the last page: offset kLastPageOffset or token
// "null". False for a null `info`.
bool NoMore(const ::varnhelm::api::PageInfo* info);

}  // namespace brovin::query

#endif  // BROVIN_QUERY_PAGING_H_
