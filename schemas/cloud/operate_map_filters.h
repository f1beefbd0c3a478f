#ifndef BROVIN_SCHEMAS_CLOUD_OPERATE_MAP_FILTERS_H_
#define BROVIN_SCHEMAS_CLOUD_OPERATE_MAP_FILTERS_H_

// List filters of the map records: each turns the filter of a list request
// into WHERE conditions added to the query under construction.
//
//   util::Result<sql::Query> q = records::BeforeListMap(req, std::move(query));
//
// A request whose `filter` is unset gets the query back unchanged. The
// request is never changed. On error no query is returned.
//
// Thread-safety: no state; filters on different requests and queries may run
// at the same time.

#include "cloud/operate_map.pb.h"
#include "orm/record.h"
#include "sql/query.h"
#include "util/error.h"

namespace brovin::records {

// Adds "customer_id = 0x<hex>" when `CustomerId` is set, then
// "next_version = 0x<hex>" when `NextVersion` is set. Never fails.
util::Result<sql::Query> BeforeListMap(const ::manage_task_map::ListMapReq& req, sql::Query query);

// Adds "map_id = 0x<hex>" when `MapId` is set, "zone_id = 0x<hex>" when
// `ZoneId` is set, then always the soft-delete condition: "deleted_at IS NULL",
// or "NOT (deleted_at IS NULL)" when `IsDeleted` is true. Never fails.
util::Result<sql::Query> BeforeListMapZoneRelation(const ::manage_task_map::ListMapZoneRelationReq& req,
                                                   sql::Query query);

}  // namespace brovin::records

// The record table calls the filters through these (orm/record.h).
template <>
struct brovin::orm::ListFilter<::manage_task_map::MapData> {
  static constexpr auto kBeforeList = &records::BeforeListMap;
};
template <>
struct brovin::orm::ListFilter<::manage_task_map::MapZoneRelation> {
  static constexpr auto kBeforeList = &records::BeforeListMapZoneRelation;
};

#endif  // BROVIN_SCHEMAS_CLOUD_OPERATE_MAP_FILTERS_H_
