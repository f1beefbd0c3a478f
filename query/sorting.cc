/*
 * Tests a sort criterion's direction and renders sort and search requests as short text: each
 * criterion as its tag, a space and its order's enum text, joined by ", ".
 */
#include "query/sorting.h"

#include "schemas/schema_info.h"

namespace brovin::query {

bool IsAsc(const ::varnhelm::api::SortCriteria& criteria) {
  return criteria.order() == ::varnhelm::api::SortCriteria::ASC;
}

bool IsDesc(const ::varnhelm::api::SortCriteria& criteria) {
  return criteria.order() == ::varnhelm::api::SortCriteria::DESC;
}

std::string CompactString(const ::varnhelm::api::SortCriteria& criteria) {
  return criteria.tag() + " " + schemas::EnumText(criteria.order());
}

std::string CompactString(const ::varnhelm::api::Sorting& sorting) {
  std::string text;
  for (int i = 0; i < sorting.criterias_size(); ++i) {
    if (i > 0) text += ", ";
    text += CompactString(sorting.criterias(i));
  }
  return text;
}

// A search renders as its raw query text.
std::string CompactString(const ::varnhelm::api::Searching& searching) { return searching.query(); }

}  // namespace brovin::query
