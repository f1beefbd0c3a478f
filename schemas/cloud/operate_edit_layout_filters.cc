/*
 * Turns an edit layout list request into a required id condition, and hands back any error from
 * the id check instead of the query.
 */
#include "schemas/cloud/operate_edit_layout_filters.h"

#include <utility>

#include "orm/list_filter.h"

namespace brovin::records {

util::Result<sql::Query> BeforeListEditLayout(const ::manage_task_map::ListEditLayoutReq& req, sql::Query query) {
  if (!req.has_filter()) return query;
  util::Status s = orm::WhereRequiredIdList(query, "id IN ?", req.filter().ids());
  if (!s.ok()) return std::move(s).error();
  return query;
}

}  // namespace brovin::records
