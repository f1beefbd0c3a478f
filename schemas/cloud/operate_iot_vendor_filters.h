#ifndef BROVIN_SCHEMAS_CLOUD_OPERATE_IOT_VENDOR_FILTERS_H_
#define BROVIN_SCHEMAS_CLOUD_OPERATE_IOT_VENDOR_FILTERS_H_

// List filter of the IoT vendor records, defined with the device records'
// filter in operate_iot_device_filters.cc, whose conditions it shares. A
// request whose `filter` is unset gets the query back unchanged; a set but
// empty `ids` adds nothing. The filter never fails; the request is never
// changed.
//
// Thread-safety: no state; filters on different requests and queries may run
// at the same time.

#include "cloud/operate_iot_vendor.pb.h"
#include "orm/record.h"
#include "sql/query.h"
#include "util/error.h"

namespace brovin::records {

// Adds "id IN ?" when `ids` has at least one entry, then "type = ?" with the
// number of `type` bound unless it is 0.
util::Result<sql::Query> BeforeListIotVendor(const ::manage_task_map::ListIotVendorReq& req, sql::Query query);

}  // namespace brovin::records

// The record table calls the filters through these (orm/record.h).
template <>
struct brovin::orm::ListFilter<::manage_task_map::IotVendor> {
  static constexpr auto kBeforeList = &records::BeforeListIotVendor;
};

#endif  // BROVIN_SCHEMAS_CLOUD_OPERATE_IOT_VENDOR_FILTERS_H_
