/*
 * Builds the task-schedule list query. Task, next version, robot and customer ids each add a
 * condition when set, and the schedule type always adds one.
 */
#include "schemas/cloud/operate_task_schedule_filters.h"

#include <cstdint>
#include <utility>

#include "orm/list_filter.h"

namespace brovin::records {

util::Result<sql::Query> BeforeListTaskSchedule(const ::manage_task_map::ListTaskScheduleReq& req,
                                                sql::Query query) {
  if (!req.has_filter()) return query;
  const ::manage_task_map::ListTaskScheduleReqFilter& f = req.filter();
  if (f.has_taskid()) orm::WhereUuidLiteral(query, "task_id", f.taskid());
  if (f.has_nextversion()) orm::WhereUuidLiteral(query, "next_version", f.nextversion());
  if (f.has_robotid()) orm::WhereUuidLiteral(query, "robot_id", f.robotid());
  if (f.has_customerid()) orm::WhereUuidLiteral(query, "customer_id", f.customerid());
  // Kept without a guard: no schedule type stands for "any".
  orm::WhereValue(query, "schedule_type = ?", std::int64_t{f.scheduletype()});
  return query;
}

}  // namespace brovin::records
