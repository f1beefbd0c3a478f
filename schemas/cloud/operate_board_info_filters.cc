/*
 * Turns list requests for board records and device-board links into WHERE conditions on the query
 * passed by value. Each filter adds its conditions in a fixed order and ends with the soft-delete
 * condition.
 */
#include "schemas/cloud/operate_board_info_filters.h"

#include "orm/list_filter.h"

namespace brovin::records {

util::Result<sql::Query> BeforeListBoardInfo(const ::manage_task_map::ListBoardInfoReq& req, sql::Query query) {
  if (!req.has_filter()) return query;
  if (req.filter().has_ids()) orm::WhereIdList(query, "id IN ?", req.filter().ids());
  orm::WhereSoftDelete(query, false);
  return query;
}

util::Result<sql::Query> BeforeListDeviceBoardAssociation(
    const ::manage_task_map::ListDeviceBoardAssociationReq& req, sql::Query query) {
  if (!req.has_filter()) return query;
  const ::manage_task_map::ListDeviceBoardAssociationReqFilter& f = req.filter();
  if (f.has_ids()) orm::WhereIdList(query, "id IN ?", f.ids());
  // The UUID goes into the SQL text as a literal, so it binds no value.
  if (f.has_deviceid()) orm::WhereUuidLiteral(query, "device_id", f.deviceid());
  if (f.has_boardid()) orm::WhereUuidLiteral(query, "board_id", f.boardid());
  orm::WhereSoftDelete(query, false);
  return query;
}

}  // namespace brovin::records
