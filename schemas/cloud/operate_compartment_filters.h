#ifndef BROVIN_SCHEMAS_CLOUD_OPERATE_COMPARTMENT_FILTERS_H_
#define BROVIN_SCHEMAS_CLOUD_OPERATE_COMPARTMENT_FILTERS_H_

// List filter of the compartment data records. A request whose `filter` is
// unset gets the query back unchanged; the request is never changed.
//
// Thread-safety: no state; filters on different requests and queries may run
// at the same time.

#include "cloud/operate_compartment.pb.h"
#include "orm/record.h"
#include "sql/query.h"
#include "util/error.h"

namespace brovin::records {

// Adds exactly "id IN ?" with the bytes of every `ids` entry (an unset entry
// gives an empty value), then "ensure_delete = ?" with false bound.
// `SoftDelete` plays no part. Error: "ids is empty" when `ids` is unset or
// holds no entry; no query is returned then.
util::Result<sql::Query> BeforeListCompartmentData(const ::manage_task_map::ListCompartmentDataReq& req,
                                                   sql::Query query);

}  // namespace brovin::records

// The record table calls the filters through these (orm/record.h).
template <>
struct brovin::orm::ListFilter<::manage_task_map::CompartmentData> {
  static constexpr auto kBeforeList = &records::BeforeListCompartmentData;
};

#endif  // BROVIN_SCHEMAS_CLOUD_OPERATE_COMPARTMENT_FILTERS_H_
