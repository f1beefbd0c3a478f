/*
 * Turns a compartment data list request into WHERE conditions, and refuses a set filter that has
 * no ids.
 */
#include "schemas/cloud/operate_compartment_filters.h"

#include "orm/list_filter.h"

namespace brovin::records {

util::Result<sql::Query> BeforeListCompartmentData(const ::manage_task_map::ListCompartmentDataReq& req,
                                                   sql::Query query) {
  if (!req.has_filter()) return query;
  const ::manage_task_map::ListCompartmentDataReqFilter& f = req.filter();
  if (!f.has_ids() || f.ids().uuids_size() == 0) return util::Error("ids is empty");
  orm::WhereIdList(query, "id IN ?", f.ids());
  // Removed rows are marked by a plain bound flag here, not by the soft-delete helper.
  orm::WhereValue(query, "ensure_delete = ?", false);
  return query;
}

}  // namespace brovin::records
