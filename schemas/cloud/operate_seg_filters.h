#ifndef BROVIN_SCHEMAS_CLOUD_OPERATE_SEG_FILTERS_H_
#define BROVIN_SCHEMAS_CLOUD_OPERATE_SEG_FILTERS_H_

// List filters of the segment records: each turns the filter of a list
// request into WHERE conditions added to the query under construction.
//
//   util::Result<sql::Query> q = records::BeforeListSeg(req, std::move(query));
//
// A request whose `filter` is unset gets the query back unchanged. The
// request is never changed. On error no query is returned.
//
// Thread-safety: no state; filters on different requests and queries may run
// at the same time.

#include "cloud/operate_seg.pb.h"
#include "orm/record.h"
#include "sql/query.h"
#include "util/error.h"

namespace brovin::records {

// Adds "id IN ?" with the bytes of every `ids` entry, in order (an unset
// entry gives an empty value; no length is enforced).
// Error: "ids is empty" when `ids` is unset or has no entries.
util::Result<sql::Query> BeforeListSeg(const ::manage_task_map::ListSegReq& req, sql::Query query);

// Adds "poi_id = 0x<hex>" when `PoiId` is set, "seg_id = 0x<hex>" when
// `SegId` is set, then always the soft-delete condition ("deleted_at IS
// NULL", or "NOT (deleted_at IS NULL)" when `IsDeleted` is true). Never fails.
util::Result<sql::Query> BeforeListSegPoiRelation(const ::manage_task_map::ListSegPoiRelationReq& req,
                                                  sql::Query query);

}  // namespace brovin::records

// The record table calls the filters through these (orm/record.h).
template <>
struct brovin::orm::ListFilter<::manage_task_map::Seg> {
  static constexpr auto kBeforeList = &records::BeforeListSeg;
};
template <>
struct brovin::orm::ListFilter<::manage_task_map::SegPoiRelation> {
  static constexpr auto kBeforeList = &records::BeforeListSegPoiRelation;
};

#endif  // BROVIN_SCHEMAS_CLOUD_OPERATE_SEG_FILTERS_H_
