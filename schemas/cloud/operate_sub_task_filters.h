#ifndef BROVIN_SCHEMAS_CLOUD_OPERATE_SUB_TASK_FILTERS_H_
#define BROVIN_SCHEMAS_CLOUD_OPERATE_SUB_TASK_FILTERS_H_

// List filter of the sub-task records: turns the filter of a list request
// into WHERE conditions added to the query under construction.
//
//   util::Result<sql::Query> q = records::BeforeListSubTask(req, std::move(query));
//
// A request whose `filter` is unset gets the query back unchanged. The
// request is never changed. On error no query is returned.
//
// Thread-safety: no state; filters on different requests and queries may run
// at the same time.

#include "cloud/operate_sub_task.pb.h"
#include "orm/record.h"
#include "sql/query.h"
#include "util/error.h"

namespace brovin::records {

// Adds, in this order: "id in (?)" with the bytes of every `ids` entry
// whenever `ids` is set (an unset entry gives an empty value; an empty list
// binds one NULL and selects nothing); "zone_id = 0x<hex>" when `ZoneID` is
// set; "next_version = 0x<hex>" when `NextVersion` is set. `type` is not
// read. Never fails.
util::Result<sql::Query> BeforeListSubTask(const ::manage_task_map::ListSubTaskReq& req, sql::Query query);

}  // namespace brovin::records

// The record table calls the filters through these (orm/record.h).
template <>
struct brovin::orm::ListFilter<::manage_task_map::SubTask> {
  static constexpr auto kBeforeList = &records::BeforeListSubTask;
};

#endif  // BROVIN_SCHEMAS_CLOUD_OPERATE_SUB_TASK_FILTERS_H_
