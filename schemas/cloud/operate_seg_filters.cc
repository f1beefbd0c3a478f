/*
 * Builds the WHERE conditions for segment and segment-POI relation lists. Segments require the
 * filter's ids, and relations take optional POI and segment ids plus a deletion-state condition.
 */
#include "schemas/cloud/operate_seg_filters.h"

#include <utility>

#include "orm/list_filter.h"

namespace brovin::records {

util::Result<sql::Query> BeforeListSeg(const ::manage_task_map::ListSegReq& req, sql::Query query) {
  if (!req.has_filter()) return query;
  util::Status s = orm::WhereRequiredIdList(query, "id IN ?", req.filter().ids());
  if (!s.ok()) return std::move(s).error();
  return query;
}

util::Result<sql::Query> BeforeListSegPoiRelation(const ::manage_task_map::ListSegPoiRelationReq& req,
                                                  sql::Query query) {
  if (!req.has_filter()) return query;
  const ::manage_task_map::ListSegPoiRelationReqFilter& f = req.filter();
  if (f.has_poiid()) orm::WhereUuidLiteral(query, "poi_id", f.poiid());
  if (f.has_segid()) orm::WhereUuidLiteral(query, "seg_id", f.segid());
  // Added after the id conditions and even when both are unset, so every filtered relation list is
  // split by deletion state.
  orm::WhereSoftDelete(query, f.isdeleted());
  return query;
}

}  // namespace brovin::records
