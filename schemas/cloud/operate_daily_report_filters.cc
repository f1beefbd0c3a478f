/*
 * Turns list requests for daily reports and per-robot daily reports into WHERE conditions on the
 * query passed by value. Only the time window can fail, and its error is handed back in place of
 * the query.
 */
#include "schemas/cloud/operate_daily_report_filters.h"

#include <utility>

#include "orm/list_filter.h"

namespace brovin::records {

util::Result<sql::Query> BeforeListDailyReport(const ::manage_task_map::ListDailyReportReq& req,
                                               sql::Query query) {
  if (!req.has_filter()) return query;
  const ::manage_task_map::ListDailyReportReqFilter& f = req.filter();
  if (f.has_customer_id()) orm::WhereUuidLiteral(query, "customer_id", f.customer_id());
  // A single bound adds no window; both times are needed.
  if (f.has_start_time() && f.has_finish_time()) {
    util::Status s = orm::WhereTimeWindow(query, "start_time > ? AND start_time < ?", f.start_time(), "start_time",
                                          f.finish_time(), "finish_time");
    // The status is moved into the result's error, so any conditions already added are dropped
    // along with the query.
    if (!s.ok()) return std::move(s).error();
  }
  return query;
}

util::Result<sql::Query> BeforeListRobotDailyReport(const ::manage_task_map::ListRobotDailyReportReq& req,
                                                    sql::Query query) {
  if (!req.has_filter()) return query;
  const ::manage_task_map::ListRobotDailyReportReqFilter& f = req.filter();
  if (f.has_daily_report_id()) orm::WhereUuidLiteral(query, "daily_report_id", f.daily_report_id());
  if (f.has_robot_id()) orm::WhereUuidLiteral(query, "robot_id", f.robot_id());
  return query;
}

}  // namespace brovin::records
