/*
 * Builds zone-info and zone-data list queries. Only zone-info applies the deletion-state
 * condition, and both add an id list only when it has entries.
 */
#include "schemas/cloud/operate_zone_filters.h"

#include <utility>

#include "orm/list_filter.h"

namespace brovin::records {

util::Result<sql::Query> BeforeListZoneInfo(const ::manage_task_map::ListZoneInfoReq& req, sql::Query query) {
  if (!req.has_filter()) return query;
  const ::manage_task_map::ListZoneInfoReqFilter& f = req.filter();
  // Added first and with no field guard, so every zone-info filter restricts by deletion state.
  orm::WhereSoftDelete(query, f.isdeleted());
  if (f.ids().uuids_size() > 0) orm::WhereIdList(query, "id IN ?", f.ids());
  return query;
}

util::Result<sql::Query> BeforeListZoneData(const ::manage_task_map::ListZoneDataReq& req, sql::Query query) {
  if (!req.has_filter()) return query;
  const ::manage_task_map::ListZoneDataReqFilter& f = req.filter();
  if (f.has_customerid()) orm::WhereUuidLiteral(query, "customer_id", f.customerid());
  if (f.has_nextversion()) orm::WhereUuidLiteral(query, "next_version", f.nextversion());
  if (f.has_zonenativeid()) orm::WhereUuidLiteral(query, "zone_native_id", f.zonenativeid());
  // Counting entries rather than checking presence keeps a set but empty list from adding any
  // condition.
  if (f.ids().uuids_size() > 0) orm::WhereIdList(query, "id IN ?", f.ids());
  return query;
}

}  // namespace brovin::records
