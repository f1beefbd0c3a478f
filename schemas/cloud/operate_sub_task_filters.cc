/*
 * Builds the sub-task list query from the filter's id list, zone and next version, each added only
 * when set, in that order.
 */
#include "schemas/cloud/operate_sub_task_filters.h"

#include <utility>

#include "orm/list_filter.h"

namespace brovin::records {

util::Result<sql::Query> BeforeListSubTask(const ::manage_task_map::ListSubTaskReq& req, sql::Query query) {
  if (!req.has_filter()) return query;
  const ::manage_task_map::ListSubTaskReqFilter& f = req.filter();
  // has_ids checks presence, not size: a set but empty list still adds the condition.
  if (f.has_ids()) orm::WhereIdList(query, "id in (?)", f.ids());
  if (f.has_zoneid()) orm::WhereUuidLiteral(query, "zone_id", f.zoneid());
  if (f.has_nextversion()) orm::WhereUuidLiteral(query, "next_version", f.nextversion());
  return query;
}

}  // namespace brovin::records
