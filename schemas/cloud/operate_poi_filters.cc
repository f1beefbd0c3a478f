/*
 * With a filter set, point-of-interest lists require its ids; a failing status from the
 * required-list helper becomes the error, and no query is returned.
 */
#include "schemas/cloud/operate_poi_filters.h"

#include <utility>

#include "orm/list_filter.h"

namespace brovin::records {

util::Result<sql::Query> BeforeListPoi(const ::manage_task_map::ListPoiReq& req, sql::Query query) {
  if (!req.has_filter()) return query;
  util::Status s = orm::WhereRequiredIdList(query, "id IN ?", req.filter().ids());
  if (!s.ok()) return std::move(s).error();
  return query;
}

}  // namespace brovin::records
