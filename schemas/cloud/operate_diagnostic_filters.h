#ifndef BROVIN_SCHEMAS_CLOUD_OPERATE_DIAGNOSTIC_FILTERS_H_
#define BROVIN_SCHEMAS_CLOUD_OPERATE_DIAGNOSTIC_FILTERS_H_

// List filters of the diagnostic event records: each turns the filter of a
// list request into WHERE conditions added to the query under construction.
//
//   util::Result<sql::Query> q = records::BeforeListDiagEventInfo(req, std::move(query));
//
// A request whose `filter` is unset gets the query back unchanged. The
// request is never changed. On error no query is returned.
//
// Thread-safety: no state; filters on different requests and queries may run
// at the same time.

#include "cloud/operate_diagnostic.pb.h"
#include "orm/record.h"
#include "sql/query.h"
#include "util/error.h"

namespace brovin::records {

// Adds, in this order:
//  1. "device_id IN ?" with the bytes of every `device_ids` entry (an unset
//     entry gives an empty value), when the list has at least one entry;
//  2. "device_id = 0x<hex>" when `device_id` is set;
//  3. "failure_type = <n>", always (unset selects HISTORY, 0);
//  4. "customer_id = 0x<hex>" when `CustomerId` is set;
//  5. "create_time >= ?" with `last_diag_event_time` when set;
//  6. "occur_time > ? AND occur_time < ?" with `query_start_time` and
//     `query_end_time`, when both are set (both bounds exclusive);
//  7. "event_id = <n>" when `event_id` > 0;
//  8. "level = <n>" unless `failure_level` is 100 (any level);
//  9. "model = <n>" unless `failure_model` is 100 (any module);
// 10. for a non-empty `search`: "device_id = 0x<hex>" when it reads as a UUID
//     (32 hex digits; 8-4-4-4-12 with hyphens; that form with one further
//     character at each end; or behind "urn:uuid:" in any case), else
//     "device_name LIKE ? OR event_desc LIKE ? OR CAST(event_id AS CHAR) LIKE ?"
//     with "%<search>%" bound three times ("%" and "_" in the text act as
//     wildcards);
// 11. "status = <n>" when `status` is not 0.
// Errors: "<field>: time <seconds>s is outside the range of a bound time" for
// a time filter that is no valid timestamp and lies more than about 292,000
// years from 1970, which the bound time cannot hold.
util::Result<sql::Query> BeforeListDiagEventInfo(const ::manage_task_map::ListDiagEventInfoReq& req,
                                                 sql::Query query);

// Adds "device_id = 0x<hex>" when `device_id` is set, then always
// "type = <n>" with `failure_type`. `limit` is not read. Never fails.
util::Result<sql::Query> BeforeListLastDiagEventTime(const ::manage_task_map::ListLastDiagEventTimeReq& req,
                                                     sql::Query query);

}  // namespace brovin::records

// The record table calls the filters through these (orm/record.h).
template <>
struct brovin::orm::ListFilter<::manage_task_map::DiagEventInfo> {
  static constexpr auto kBeforeList = &records::BeforeListDiagEventInfo;
};
template <>
struct brovin::orm::ListFilter<::manage_task_map::LastDiagEventTime> {
  static constexpr auto kBeforeList = &records::BeforeListLastDiagEventTime;
};

#endif  // BROVIN_SCHEMAS_CLOUD_OPERATE_DIAGNOSTIC_FILTERS_H_
