/*
 * Builds the up/down sync task list query. The filter's condition picks one field to match, and
 * that field must be present: a missing one is an error rather than an empty result. The other
 * fields are not read.
 */
#include "schemas/cloud/operate_updown_sync_task_filters.h"

#include <utility>

#include "orm/list_filter.h"

namespace brovin::records {

util::Result<sql::Query> BeforeListUpDownSyncTask(const ::updown_trans_task::ListUpDownSyncTaskReq& req,
                                                  sql::Query query) {
  if (!req.has_filter()) return query;
  const ::updown_trans_task::ListUpDownSyncTaskReqFilter& f = req.filter();
  switch (f.condition()) {
    case ::updown_trans_task::LIST_UP_DOWN_SYNC_BY_IDS:
      // The required-list helper checks for emptiness itself, so its failing status is passed on
      // as the error.
      if (util::Status s = orm::WhereRequiredIdList(query, "id IN ?", f.ids()); !s.ok()) return std::move(s).error();
      break;
    case ::updown_trans_task::LIST_UP_DOWN_SYNC_BY_RESOURCE_IDS:
      // Two texts on purpose: callers tell an unset list from an empty one.
      if (!f.has_resource_ids()) return util::Error("resource ids is empty");
      if (f.resource_ids().uuids_size() == 0) return util::Error("resource_ids is empty");
      // Reached only with at least one resource id, so the unchecked list helper never gets an
      // empty list here.
      orm::WhereIdList(query, "resource_id IN ?", f.resource_ids());
      break;
    case ::updown_trans_task::LIST_UP_DOWN_SYNC_BY_RELATED_CHASSIS_ID:
      if (!f.has_related_chassis_map_id()) return util::Error("related chassis map id is empty");
      // Binds the id through a placeholder, unlike the hex literal the other filters write.
      orm::WhereUuid(query, "related_chassis_map_id = ?", f.related_chassis_map_id());
      break;
    case ::updown_trans_task::LIST_UP_DOWN_SYNC_BY_RELATED_CONTROLLER_ID:
      if (!f.has_related_controller_id()) return util::Error("related controller id is empty");
      orm::WhereUuid(query, "related_controller_id = ?", f.related_controller_id());
      break;
    default:
      // Kept: a condition this side does not know selects as no filter would.
      break;
  }
  return query;
}

}  // namespace brovin::records
