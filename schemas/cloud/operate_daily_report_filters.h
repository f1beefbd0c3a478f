#ifndef BROVIN_SCHEMAS_CLOUD_OPERATE_DAILY_REPORT_FILTERS_H_
#define BROVIN_SCHEMAS_CLOUD_OPERATE_DAILY_REPORT_FILTERS_H_

// List filters of the daily report records: each turns the filter of a list
// request into WHERE conditions added to the query under construction.
//
//   util::Result<sql::Query> q = records::BeforeListDailyReport(req, std::move(query));
//
// A request whose `filter` is unset gets the query back unchanged. The
// request is never changed. On error no query is returned.
//
// Thread-safety: no state; filters on different requests and queries may run
// at the same time.

#include "cloud/operate_daily_report.pb.h"
#include "orm/record.h"
#include "sql/query.h"
#include "util/error.h"

namespace brovin::records {

// Adds "customer_id = 0x<hex>" when `customer_id` is set, then
// "start_time > ? AND start_time < ?" with `start_time` and `finish_time`
// when both are set (both bounds exclusive; only the stored start time is
// compared, so a report that starts inside the window matches whatever its
// finish time).
// Error: "<field>: time <seconds>s is outside the range of a bound time" for
// a window time that is no valid timestamp and lies more than about 292,000
// years from 1970, which the bound time cannot hold.
util::Result<sql::Query> BeforeListDailyReport(const ::manage_task_map::ListDailyReportReq& req, sql::Query query);

// Adds "daily_report_id = 0x<hex>" when `daily_report_id` is set, then
// "robot_id = 0x<hex>" when `robot_id` is set. Never fails.
util::Result<sql::Query> BeforeListRobotDailyReport(const ::manage_task_map::ListRobotDailyReportReq& req,
                                                    sql::Query query);

}  // namespace brovin::records

// The record table calls the filters through these (orm/record.h).
template <>
struct brovin::orm::ListFilter<::manage_task_map::DailyReport> {
  static constexpr auto kBeforeList = &records::BeforeListDailyReport;
};
template <>
struct brovin::orm::ListFilter<::manage_task_map::RobotDailyReport> {
  static constexpr auto kBeforeList = &records::BeforeListRobotDailyReport;
};

#endif  // BROVIN_SCHEMAS_CLOUD_OPERATE_DAILY_REPORT_FILTERS_H_
