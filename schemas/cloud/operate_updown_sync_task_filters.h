#ifndef BROVIN_SCHEMAS_CLOUD_OPERATE_UPDOWN_SYNC_TASK_FILTERS_H_
#define BROVIN_SCHEMAS_CLOUD_OPERATE_UPDOWN_SYNC_TASK_FILTERS_H_

// List filter of the up/down sync task records: turns the filter of a list
// request into one WHERE condition, chosen by the filter's `condition`.
//
//   util::Result<sql::Query> q = records::BeforeListUpDownSyncTask(req, std::move(query));
//
// A request whose `filter` is unset gets the query back unchanged. The
// request is never changed. On error no query is returned.
//
// Thread-safety: no state; filters on different requests and queries may run
// at the same time.

#include "cloud/operate_updown_sync_task.pb.h"
#include "orm/record.h"
#include "sql/query.h"
#include "util/error.h"

namespace brovin::records {

// By `condition` (unset reads as 0):
//  0 LIST_UP_DOWN_SYNC_BY_IDS: "id IN ?" with the bytes of every `ids` entry
//    (an unset entry gives an empty value); error "ids is empty" when `ids`
//    is unset or has no entries.
//  1 LIST_UP_DOWN_SYNC_BY_RESOURCE_IDS: "resource_id IN ?" likewise with
//    `resource_ids`; error "resource ids is empty" when it is unset,
//    "resource_ids is empty" when it has no entries.
//  2 LIST_UP_DOWN_SYNC_BY_RELATED_CHASSIS_ID: "related_chassis_map_id = ?"
//    bound to the UUID's bytes as they are; error "related chassis map id is
//    empty" when unset.
//  3 LIST_UP_DOWN_SYNC_BY_RELATED_CONTROLLER_ID: "related_controller_id = ?"
//    likewise; error "related controller id is empty" when unset.
//  Any other value, negative ones included: the query unchanged, no error.
// The fields the condition does not name are not read.
util::Result<sql::Query> BeforeListUpDownSyncTask(const ::updown_trans_task::ListUpDownSyncTaskReq& req,
                                                  sql::Query query);

}  // namespace brovin::records

// The record table calls the filters through these (orm/record.h).
template <>
struct brovin::orm::ListFilter<::updown_trans_task::UpDownSyncTaskInfo> {
  static constexpr auto kBeforeList = &records::BeforeListUpDownSyncTask;
};

#endif  // BROVIN_SCHEMAS_CLOUD_OPERATE_UPDOWN_SYNC_TASK_FILTERS_H_
