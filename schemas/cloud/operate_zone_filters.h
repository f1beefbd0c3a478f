#ifndef BROVIN_SCHEMAS_CLOUD_OPERATE_ZONE_FILTERS_H_
#define BROVIN_SCHEMAS_CLOUD_OPERATE_ZONE_FILTERS_H_

// List filters of the zone records: each turns the filter of a list request
// into WHERE conditions added to the query under construction. Zone
// verifications and compartment data controllers have no list filter.
//
//   util::Result<sql::Query> q = records::BeforeListZoneInfo(req, std::move(query));
//
// A request whose `filter` is unset gets the query back unchanged. The
// request is never changed. On error no query is returned.
//
// Thread-safety: no state; filters on different requests and queries may run
// at the same time.

#include "cloud/operate_zone.pb.h"
#include "orm/record.h"
#include "sql/query.h"
#include "util/error.h"

namespace brovin::records {

// Adds the soft-delete condition first, always ("deleted_at IS NULL", or
// "NOT (deleted_at IS NULL)" when `IsDeleted` is true), then "id IN ?" with
// the bytes of every `ids` entry (an unset entry gives an empty value) when
// the list has at least one entry. Never fails.
util::Result<sql::Query> BeforeListZoneInfo(const ::manage_task_map::ListZoneInfoReq& req, sql::Query query);

// Adds, in this order, each when its field is set: "customer_id = 0x<hex>",
// "next_version = 0x<hex>", "zone_native_id = 0x<hex>", then "id IN ?" when
// `ids` has at least one entry. No soft-delete condition. Never fails.
util::Result<sql::Query> BeforeListZoneData(const ::manage_task_map::ListZoneDataReq& req, sql::Query query);

}  // namespace brovin::records

// The record table calls the filters through these (orm/record.h).
template <>
struct brovin::orm::ListFilter<::manage_task_map::ZoneInfo> {
  static constexpr auto kBeforeList = &records::BeforeListZoneInfo;
};
template <>
struct brovin::orm::ListFilter<::manage_task_map::ZoneData> {
  static constexpr auto kBeforeList = &records::BeforeListZoneData;
};

#endif  // BROVIN_SCHEMAS_CLOUD_OPERATE_ZONE_FILTERS_H_
