/*
 * Turns list requests for configuration files, config groups and their group and robot relations
 * into WHERE conditions added to the query passed by value. Every filter returns the query
 * unchanged when the request has no filter, and none returns an error. Only the two relation
 * filters end with the soft-delete condition, so deleted files and groups stay listed.
 */
#include "schemas/cloud/operate_config_file_filters.h"

#include "orm/list_filter.h"

namespace brovin::records {

util::Result<sql::Query> BeforeListConfig(const ::manage_task_map::ListConfigReq& req, sql::Query query) {
  if (!req.has_filter()) return query;
  const ::manage_task_map::ListConfigReqFilter& f = req.filter();
  if (f.has_ids()) orm::WhereIdList(query, "id IN ?", f.ids());
  if (f.has_customerid()) orm::WhereUuidLiteral(query, "customer_id", f.customerid());
  if (f.has_nextversion()) orm::WhereUuidLiteral(query, "next_version", f.nextversion());
  // An empty search adds no LIKE, which would otherwise match every row through the pattern "%%".
  if (!f.fuzzysearch().empty()) {
    // The OR group is rendered in parentheses, so it does not loosen the conditions added before
    // it.
    orm::WhereLike(query, "file_name LIKE ? OR description LIKE ? OR real_config_name LIKE ?", f.fuzzysearch());
  }
  return query;
}

util::Result<sql::Query> BeforeListConfigGroup(const ::manage_task_map::ListConfigGroupReq& req, sql::Query query) {
  if (!req.has_filter()) return query;
  const ::manage_task_map::ListConfigGroupReqFilter& f = req.filter();
  if (f.has_ids()) orm::WhereIdList(query, "id IN ?", f.ids());
  if (f.has_customerid()) orm::WhereUuidLiteral(query, "customer_id", f.customerid());
  if (!f.fuzzysearch().empty()) orm::WhereLike(query, "group_name LIKE ?", f.fuzzysearch());
  return query;
}

util::Result<sql::Query> BeforeListGroupConfigRelation(const ::manage_task_map::ListGroupConfigRelationReq& req,
                                                       sql::Query query) {
  if (!req.has_filter()) return query;
  const ::manage_task_map::ListGroupConfigRelationReqFilter& f = req.filter();
  if (f.has_ids()) orm::WhereIdList(query, "id IN ?", f.ids());
  if (f.has_configid()) orm::WhereUuidLiteral(query, "config_id", f.configid());
  if (f.has_groupid()) orm::WhereUuidLiteral(query, "group_id", f.groupid());
  orm::WhereSoftDelete(query, false);
  return query;
}

util::Result<sql::Query> BeforeListRobotGroupRelation(const ::manage_task_map::ListRobotGroupRelationReq& req,
                                                      sql::Query query) {
  if (!req.has_filter()) return query;
  const ::manage_task_map::ListRobotGroupRelationReqFilter& f = req.filter();
  // There is no id list here, unlike the group relation filter above.
  if (f.has_robotid()) orm::WhereUuidLiteral(query, "robot_id", f.robotid());
  if (f.has_groupid()) orm::WhereUuidLiteral(query, "group_id", f.groupid());
  orm::WhereSoftDelete(query, false);
  return query;
}

}  // namespace brovin::records
