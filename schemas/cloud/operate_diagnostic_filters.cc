/*
 * Turns list requests for diagnostic events and last-event times into WHERE conditions on the
 * query passed by value. The event filter checks its fields in a fixed order, skips sentinel
 * values, and returns the first time error instead of the query. A search text that parses as a
 * UUID becomes a device condition through SearchedUuid; any other text becomes a three-column
 * LIKE.
 */
#include "schemas/cloud/operate_diagnostic_filters.h"

#include <optional>
#include <string_view>
#include <utility>

#include "orm/list_filter.h"
#include "robot-libs/gormtype/uuid.h"

namespace brovin::records {
namespace {

// "Any level" / "any module" in failure_level and failure_model.
constexpr std::int32_t kAnyFailure = 100;

// The UUID a search text names, if it is one in a UUID text form.
std::optional<::utils::UUID> SearchedUuid(std::string_view text) {
  // On a parse failure the caller treats the text as plain search text.
  util::Result<gormtype::UUID> id = gormtype::UUID::Parse(text);
  if (!id.ok()) return std::nullopt;
  ::utils::UUID pb;
  // Copies the parsed bytes into the proto form that WhereUuidLiteral takes.
  pb.set_uuid(reinterpret_cast<const char*>(id->bytes().data()), id->bytes().size());
  return pb;
}

}  // namespace

util::Result<sql::Query> BeforeListDiagEventInfo(const ::manage_task_map::ListDiagEventInfoReq& req,
                                                 sql::Query query) {
  if (!req.has_filter()) return query;
  const ::manage_task_map::ListDiagEventInfoReqFilter& f = req.filter();

  // An empty list is skipped, so a set but empty device_ids does not exclude every event.
  if (f.has_device_ids() && f.device_ids().uuids_size() > 0) {
    orm::WhereIdList(query, "device_id IN ?", f.device_ids());
  }
  if (f.has_device_id()) orm::WhereUuidLiteral(query, "device_id", f.device_id());
  // This is written even for an unset field, so an empty filter still selects type 0.
  orm::WhereDecimal(query, "failure_type", f.failure_type());
  if (f.has_customerid()) orm::WhereUuidLiteral(query, "customer_id", f.customerid());
  if (f.has_last_diag_event_time()) {
    util::Status s = orm::WhereTime(query, "create_time >= ?", f.last_diag_event_time(), "last_diag_event_time");
    if (!s.ok()) return std::move(s).error();
  }
  if (f.has_query_start_time() && f.has_query_end_time()) {
    util::Status s = orm::WhereTimeWindow(query, "occur_time > ? AND occur_time < ?", f.query_start_time(),
                                          "query_start_time", f.query_end_time(), "query_end_time");
    if (!s.ok()) return std::move(s).error();
  }
  // Zero and negative ids add nothing.
  if (f.event_id() > 0) orm::WhereDecimal(query, "event_id", f.event_id());
  if (f.failure_level() != kAnyFailure) orm::WhereDecimal(query, "level", f.failure_level());
  if (f.failure_model() != kAnyFailure) orm::WhereDecimal(query, "model", f.failure_model());
  if (!f.search().empty()) {
    // A search that names a UUID looks for that device, in addition to any
    // device condition above.
    if (std::optional<::utils::UUID> id = SearchedUuid(f.search())) {
      orm::WhereUuidLiteral(query, "device_id", *id);
    } else {
      orm::WhereLike(query, "device_name LIKE ? OR event_desc LIKE ? OR CAST(event_id AS CHAR) LIKE ?", f.search());
    }
  }
  if (f.status() != 0) orm::WhereDecimal(query, "status", f.status());
  return query;
}

util::Result<sql::Query> BeforeListLastDiagEventTime(const ::manage_task_map::ListLastDiagEventTimeReq& req,
                                                     sql::Query query) {
  if (!req.has_filter()) return query;
  const ::manage_task_map::ListLastDiagEventTimeReqFilter& f = req.filter();
  if (f.has_device_id()) orm::WhereUuidLiteral(query, "device_id", f.device_id());
  // Like failure_type above, this is always added, even when the field is unset.
  orm::WhereDecimal(query, "type", f.failure_type());
  return query;
}

}  // namespace brovin::records
