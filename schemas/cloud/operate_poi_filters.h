#ifndef BROVIN_SCHEMAS_CLOUD_OPERATE_POI_FILTERS_H_
#define BROVIN_SCHEMAS_CLOUD_OPERATE_POI_FILTERS_H_

// List filter of the point-of-interest records: turns the filter of a list
// request into a WHERE condition added to the query under construction.
//
//   util::Result<sql::Query> q = records::BeforeListPoi(req, std::move(query));
//
// A request whose `filter` is unset gets the query back unchanged. The
// request is never changed. On error no query is returned.
//
// Thread-safety: no state; filters on different requests and queries may run
// at the same time.

#include "cloud/operate_poi.pb.h"
#include "orm/record.h"
#include "sql/query.h"
#include "util/error.h"

namespace brovin::records {

// Adds "id IN ?" with the bytes of every `ids` entry, in order (an unset
// entry gives an empty value; no length is enforced).
// Error: "ids is empty" when `ids` is unset or has no entries.
util::Result<sql::Query> BeforeListPoi(const ::manage_task_map::ListPoiReq& req, sql::Query query);

}  // namespace brovin::records

// The record table calls the filters through these (orm/record.h).
template <>
struct brovin::orm::ListFilter<::manage_task_map::PointOfInterest> {
  static constexpr auto kBeforeList = &records::BeforeListPoi;
};

#endif  // BROVIN_SCHEMAS_CLOUD_OPERATE_POI_FILTERS_H_
