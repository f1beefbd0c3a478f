/*
 * Turns the filters of map and map-zone-relation list requests into WHERE conditions on the query
 * passed in by value. Each set field adds its own condition, and the same query is returned, now
 * narrowed.
 */
#include "schemas/cloud/operate_map_filters.h"

#include <utility>

#include "orm/list_filter.h"

namespace brovin::records {

util::Result<sql::Query> BeforeListMap(const ::manage_task_map::ListMapReq& req, sql::Query query) {
  // Returns before any field is read, so default values of an absent filter never reach the query.
  if (!req.has_filter()) return query;
  const ::manage_task_map::ListMapReqFilter& f = req.filter();
  if (f.has_customerid()) orm::WhereUuidLiteral(query, "customer_id", f.customerid());
  if (f.has_nextversion()) orm::WhereUuidLiteral(query, "next_version", f.nextversion());
  return query;
}

util::Result<sql::Query> BeforeListMapZoneRelation(const ::manage_task_map::ListMapZoneRelationReq& req,
                                                   sql::Query query) {
  if (!req.has_filter()) return query;
  const ::manage_task_map::ListMapZoneRelationReqFilter& f = req.filter();
  if (f.has_mapid()) orm::WhereUuidLiteral(query, "map_id", f.mapid());
  if (f.has_zoneid()) orm::WhereUuidLiteral(query, "zone_id", f.zoneid());
  // Runs even when neither id is set, so every filtered relation list is split by deletion state.
  orm::WhereSoftDelete(query, f.isdeleted());
  return query;
}

}  // namespace brovin::records
