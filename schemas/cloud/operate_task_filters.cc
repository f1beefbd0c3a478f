/*
 * Builds WHERE conditions for task lists (customer and next version) and for sub-task relation
 * lists (task, sub-task and deletion state). A field adds its condition only when it is set.
 */
#include "schemas/cloud/operate_task_filters.h"

#include <utility>

#include "orm/list_filter.h"

namespace brovin::records {

util::Result<sql::Query> BeforeListTask(const ::manage_task_map::ListTaskReq& req, sql::Query query) {
  if (!req.has_filter()) return query;
  const ::manage_task_map::ListTaskReqFilter& f = req.filter();
  if (f.has_customerid()) orm::WhereUuidLiteral(query, "customer_id", f.customerid());
  if (f.has_nextversion()) orm::WhereUuidLiteral(query, "next_version", f.nextversion());
  return query;
}

util::Result<sql::Query> BeforeListSubTaskRelation(const ::manage_task_map::ListSubTaskRelationReq& req,
                                                   sql::Query query) {
  if (!req.has_filter()) return query;
  const ::manage_task_map::ListSubTaskRelationReqFilter& f = req.filter();
  if (f.has_task_id()) orm::WhereUuidLiteral(query, "task_id", f.task_id());
  if (f.has_sub_task_id()) orm::WhereUuidLiteral(query, "sub_task_id", f.sub_task_id());
  // Unlike the task filter, the relation filter always adds the deletion-state condition once a
  // filter is present.
  orm::WhereSoftDelete(query, f.isdeleted());
  return query;
}

}  // namespace brovin::records
