#ifndef BROVIN_SCHEMAS_CLOUD_OPERATE_IOT_DEVICE_FILTERS_H_
#define BROVIN_SCHEMAS_CLOUD_OPERATE_IOT_DEVICE_FILTERS_H_

// List filter of the IoT device records (the vendor records' filter, which
// shares its conditions, is in operate_iot_vendor_filters.h). A request whose
// `filter` is unset gets the query back unchanged. Unlike the board and
// configuration filters, a set but empty `ids` adds nothing here (kept:
// callers send an empty list to mean "any"). The filter never fails; the
// request is never changed.
//
// Thread-safety: no state; filters on different requests and queries may run
// at the same time.

#include "cloud/operate_iot_device.pb.h"
#include "orm/record.h"
#include "sql/query.h"
#include "util/error.h"

namespace brovin::records {

// Adds, in this order:
//  1. "id IN ?" with the bytes of every `ids` entry (an unset entry gives an
//     empty value), when the list has at least one entry;
//  2. "next_version = 0x<hex>" when `NextVersion` is set;
//  3. "type = ?" with the number of `type` bound, unless it is 0 (so devices
//     of kind 0 cannot be singled out);
//  4. "customer_id = 0x<hex>" when `CustomerId` is set.
util::Result<sql::Query> BeforeListIotDevice(const ::manage_task_map::ListIotDeviceReq& req, sql::Query query);

}  // namespace brovin::records

// The record table calls the filters through these (orm/record.h).
template <>
struct brovin::orm::ListFilter<::manage_task_map::IotDevice> {
  static constexpr auto kBeforeList = &records::BeforeListIotDevice;
};

#endif  // BROVIN_SCHEMAS_CLOUD_OPERATE_IOT_DEVICE_FILTERS_H_
