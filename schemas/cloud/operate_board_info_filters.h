#ifndef BROVIN_SCHEMAS_CLOUD_OPERATE_BOARD_INFO_FILTERS_H_
#define BROVIN_SCHEMAS_CLOUD_OPERATE_BOARD_INFO_FILTERS_H_

// List filters of the board records. A request whose `filter` is unset gets
// the query back unchanged (deleted records included); otherwise only
// records whose "deleted_at" is NULL are listed. Neither filter fails; the
// request is never changed.
//
// Thread-safety: no state; filters on different requests and queries may run
// at the same time.

#include "cloud/operate_board_info.pb.h"
#include "orm/record.h"
#include "sql/query.h"
#include "util/error.h"

namespace brovin::records {

// Adds "id IN ?" with the bytes of every `ids` entry whenever `ids` is set
// (an unset entry gives an empty value; an empty list selects nothing), then
// "deleted_at IS NULL".
util::Result<sql::Query> BeforeListBoardInfo(const ::manage_task_map::ListBoardInfoReq& req, sql::Query query);

// Adds, in this order: "id IN ?" whenever `ids` is set (as above),
// "device_id = 0x<hex>" when `deviceId` is set, "board_id = 0x<hex>" when
// `boardId` is set, and "deleted_at IS NULL".
util::Result<sql::Query> BeforeListDeviceBoardAssociation(
    const ::manage_task_map::ListDeviceBoardAssociationReq& req, sql::Query query);

}  // namespace brovin::records

// The record table calls the filters through these (orm/record.h).
template <>
struct brovin::orm::ListFilter<::manage_task_map::BoardInfo> {
  static constexpr auto kBeforeList = &records::BeforeListBoardInfo;
};
template <>
struct brovin::orm::ListFilter<::manage_task_map::DeviceBoardAssociation> {
  static constexpr auto kBeforeList = &records::BeforeListDeviceBoardAssociation;
};

#endif  // BROVIN_SCHEMAS_CLOUD_OPERATE_BOARD_INFO_FILTERS_H_
