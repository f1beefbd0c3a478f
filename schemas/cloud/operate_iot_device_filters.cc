/*
 * Turns list requests for IoT devices and IoT vendors into WHERE conditions on the query passed by
 * value, through two shared helpers for the id list and the kind; neither filter fails.
 */
#include "schemas/cloud/operate_iot_device_filters.h"
#include "schemas/cloud/operate_iot_vendor_filters.h"

#include <cstdint>

#include "orm/list_filter.h"

namespace brovin::records {
namespace {

// The conditions both IoT filters share: a non-empty id list, and a kind
// other than 0.
void WhereIds(sql::Query& query, const ::utils::UUIDs& ids) {
  // Skips an empty list rather than rendering one that selects nothing.
  if (ids.uuids_size() > 0) orm::WhereIdList(query, "id IN ?", ids);
}
void WhereType(sql::Query& query, ::manage_task_map::IotDeviceType type) {
  // The enum is widened to a 64-bit integer so that it binds as a number.
  if (type != 0) orm::WhereValue(query, "type = ?", std::int64_t{type});
}

}  // namespace

util::Result<sql::Query> BeforeListIotDevice(const ::manage_task_map::ListIotDeviceReq& req, sql::Query query) {
  if (!req.has_filter()) return query;
  const ::manage_task_map::ListIotDeviceReqFilter& f = req.filter();
  WhereIds(query, f.ids());
  if (f.has_nextversion()) orm::WhereUuidLiteral(query, "next_version", f.nextversion());
  WhereType(query, f.type());
  if (f.has_customerid()) orm::WhereUuidLiteral(query, "customer_id", f.customerid());
  return query;
}

// Vendors take only the id and kind conditions.
util::Result<sql::Query> BeforeListIotVendor(const ::manage_task_map::ListIotVendorReq& req, sql::Query query) {
  if (!req.has_filter()) return query;
  WhereIds(query, req.filter().ids());
  WhereType(query, req.filter().type());
  return query;
}

}  // namespace brovin::records
