/*
 * Builds list conditions for task reports, sub-task reports and sub-task traces. Without a filter,
 * each returns the query unchanged; otherwise set fields add conditions in a fixed order. Only the
 * task-report filter can fail, through its time window.
 */
#include "schemas/cloud/operate_task_report_filters.h"

#include <utility>

#include "orm/list_filter.h"

namespace brovin::records {

util::Result<sql::Query> BeforeListTaskReport(const ::manage_task_map::ListTaskReportReq& req, sql::Query query) {
  if (!req.has_filter()) return query;
  const ::manage_task_map::ListTaskReportReqFilter& f = req.filter();
  if (f.has_customer_id()) orm::WhereUuidLiteral(query, "customer_id", f.customer_id());
  if (f.has_task_schedule_id()) orm::WhereUuidLiteral(query, "task_schedule_id", f.task_schedule_id());
  // The window needs both ends: with only one set, no time condition is added at all.
  if (f.has_start_time() && f.has_finish_time()) {
    util::Status s = orm::WhereTimeWindow(query, "start_time > ? AND start_time < ?", f.start_time(), "start_time",
                                          f.finish_time(), "finish_time");
    // A failed window returns the error before the device conditions are reached, so the
    // half-built query is dropped.
    if (!s.ok()) return std::move(s).error();
  }
  if (f.has_device_id()) orm::WhereUuidLiteral(query, "device_id", f.device_id());
  // Checks the entry count, not presence, so an empty device_ids adds nothing; device_id and
  // device_ids may both narrow the same query.
  if (f.device_ids().uuids_size() > 0) orm::WhereIdList(query, "device_id IN ?", f.device_ids());
  return query;
}

util::Result<sql::Query> BeforeListSubTaskReport(const ::manage_task_map::ListSubTaskReportReq& req,
                                                 sql::Query query) {
  if (!req.has_filter()) return query;
  const ::manage_task_map::ListSubTaskReportReqFilter& f = req.filter();
  if (f.has_task_report_id()) orm::WhereUuidLiteral(query, "task_report_id", f.task_report_id());
  if (f.has_sub_task_id()) orm::WhereUuidLiteral(query, "sub_task_id", f.sub_task_id());
  return query;
}

util::Result<sql::Query> BeforeListSubTaskTrace(const ::manage_task_map::ListSubTaskTraceReq& req,
                                                sql::Query query) {
  if (!req.has_filter()) return query;
  const ::manage_task_map::ListSubTaskTraceReqFilter& f = req.filter();
  if (f.has_sub_task_report_id()) orm::WhereUuidLiteral(query, "sub_task_report_id", f.sub_task_report_id());
  return query;
}

}  // namespace brovin::records
