/*
 * Stateless helpers that read a request's paging and set or test the marks of a reply's last page.
 */
#include "query/paging.h"

namespace brovin::query {

bool FirstPage(const ::varnhelm::api::Pagination* paging) {
  // Either test alone makes it the first page, so token "null" with a non-zero offset still
  // counts.
  return paging == nullptr || paging->page_token() == kLastPageToken || paging->offset() == 0;
}

std::int32_t DefaultLimit(const ::varnhelm::api::Pagination* paging, std::optional<std::int32_t> default_limit) {
  // A negative limit is returned as it is; only 0 falls through to the defaults.
  if (paging != nullptr && paging->limit() != 0) return paging->limit();
  if (default_limit.has_value() && *default_limit > 0) return *default_limit;
  return kDefaultLimit;
}

void SetLastToken(::varnhelm::api::PageInfo& info) { info.set_page_token(std::string(kLastPageToken)); }

void SetLastOffset(::varnhelm::api::PageInfo& info) { info.set_offset(kLastPageOffset); }

bool NoMore(const ::varnhelm::api::PageInfo* info) {
  return info != nullptr && (info->offset() == kLastPageOffset || info->page_token() == kLastPageToken);
}

}  // namespace brovin::query
