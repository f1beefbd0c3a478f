#ifndef BROVIN_HTTPROUTE_ROUTE_DATA_H_
#define BROVIN_HTTPROUTE_ROUTE_DATA_H_

// One HTTP route of a gateway as build-time constant data: what protoc-gen-orm
// derives from a google.api.http rule (its routes output), ready to be
// compiled into a Pattern without touching the descriptor pool.

#include <span>
#include <string_view>

namespace brovin::httproute {

struct RouteData {
  std::string_view file;    // "cloud/operate_alert.proto"
  std::string_view rpc;     // "/manage_task_map.OperateAlertServer/CreateAlert"
  std::string_view method;  // "GET", "POST", "PUT", "DELETE" or "PATCH"
  std::string_view path;    // "/api/v1/gorm/alert/create"
  std::string_view body;    // "*" or "" (no body)
  std::span<const int> op_codes;           // pattern inputs, see pattern.h
  std::span<const std::string_view> pool;  // the path's segments
  std::string_view verb;
  // Whether the operation binds query parameters and so has a filter: no body
  // "*", a request with at least one field, no client streaming.
  bool filter = false;
};

// The request fields an operation keeps out of query-parameter binding.
// Every filter of the route tables is empty: no field is excluded.
struct QueryFilter {
  std::span<const std::string_view> excluded_fields;
};

}  // namespace brovin::httproute

#endif  // BROVIN_HTTPROUTE_ROUTE_DATA_H_
