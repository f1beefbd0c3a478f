#ifndef BROVIN_SCHEMAS_CLOUD_OPERATE_TASK_SCHEDULE_FILTERS_H_
#define BROVIN_SCHEMAS_CLOUD_OPERATE_TASK_SCHEDULE_FILTERS_H_

// List filter of the task schedule records: turns the filter of a list
// request into WHERE conditions added to the query under construction.
//
//   util::Result<sql::Query> q = records::BeforeListTaskSchedule(req, std::move(query));
//
// A request whose `filter` is unset gets the query back unchanged. The
// request is never changed. On error no query is returned.
//
// Thread-safety: no state; filters on different requests and queries may run
// at the same time.

#include "cloud/operate_task_schedule.pb.h"
#include "orm/record.h"
#include "sql/query.h"
#include "util/error.h"

namespace brovin::records {

// Adds, each when its field is set: "task_id = 0x<hex>",
// "next_version = 0x<hex>", "robot_id = 0x<hex>", "customer_id = 0x<hex>";
// then always "schedule_type = ?" bound to `ScheduleType` (unset reads as
// 0, immediate): a filtered list holds schedules of one type only. Never
// fails.
util::Result<sql::Query> BeforeListTaskSchedule(const ::manage_task_map::ListTaskScheduleReq& req,
                                                sql::Query query);

}  // namespace brovin::records

// The record table calls the filters through these (orm/record.h).
template <>
struct brovin::orm::ListFilter<::manage_task_map::TaskSchedule> {
  static constexpr auto kBeforeList = &records::BeforeListTaskSchedule;
};

#endif  // BROVIN_SCHEMAS_CLOUD_OPERATE_TASK_SCHEDULE_FILTERS_H_
