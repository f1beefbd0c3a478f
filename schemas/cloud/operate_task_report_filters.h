#ifndef BROVIN_SCHEMAS_CLOUD_OPERATE_TASK_REPORT_FILTERS_H_
#define BROVIN_SCHEMAS_CLOUD_OPERATE_TASK_REPORT_FILTERS_H_

// List filters of the task report records: each turns the filter of a list
// request into WHERE conditions added to the query under construction.
//
//   util::Result<sql::Query> q = records::BeforeListTaskReport(req, std::move(query));
//
// A request whose `filter` is unset gets the query back unchanged. The
// request is never changed. On error no query is returned.
//
// Thread-safety: no state; filters on different requests and queries may run
// at the same time.

#include "cloud/operate_task_report.pb.h"
#include "orm/record.h"
#include "sql/query.h"
#include "util/error.h"

namespace brovin::records {

// Adds, in this order: "customer_id = 0x<hex>" when `customer_id` is set;
// "task_schedule_id = 0x<hex>" when `task_schedule_id` is set;
// "start_time > ? AND start_time < ?" with `start_time` and `finish_time`
// when both are set (both bounds exclusive; only the stored start time is
// compared); "device_id = 0x<hex>" when `device_id` is set; "device_id IN ?"
// with the bytes of every `device_ids` entry when it has at least one.
// Error: "<field>: time <seconds>s is outside the range of a bound time" for
// a window time that is no valid timestamp and lies more than about 292,000
// years from 1970, which the bound time cannot hold.
util::Result<sql::Query> BeforeListTaskReport(const ::manage_task_map::ListTaskReportReq& req, sql::Query query);

// Adds "task_report_id = 0x<hex>" when `task_report_id` is set, then
// "sub_task_id = 0x<hex>" when `sub_task_id` is set. Never fails.
util::Result<sql::Query> BeforeListSubTaskReport(const ::manage_task_map::ListSubTaskReportReq& req,
                                                 sql::Query query);

// Adds "sub_task_report_id = 0x<hex>" when `sub_task_report_id` is set.
// `timestamp` is not read. Never fails.
util::Result<sql::Query> BeforeListSubTaskTrace(const ::manage_task_map::ListSubTaskTraceReq& req,
                                                sql::Query query);

}  // namespace brovin::records

// The record table calls the filters through these (orm/record.h).
template <>
struct brovin::orm::ListFilter<::manage_task_map::TaskReport> {
  static constexpr auto kBeforeList = &records::BeforeListTaskReport;
};
template <>
struct brovin::orm::ListFilter<::manage_task_map::SubTaskReport> {
  static constexpr auto kBeforeList = &records::BeforeListSubTaskReport;
};
template <>
struct brovin::orm::ListFilter<::manage_task_map::SubTaskTrace> {
  static constexpr auto kBeforeList = &records::BeforeListSubTaskTrace;
};

#endif  // BROVIN_SCHEMAS_CLOUD_OPERATE_TASK_REPORT_FILTERS_H_
