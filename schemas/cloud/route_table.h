#ifndef BROVIN_SCHEMAS_CLOUD_ROUTE_TABLE_H_
#define BROVIN_SCHEMAS_CLOUD_ROUTE_TABLE_H_

// The HTTP route table of the cloud schemas: every google.api.http rule of
// the record services and the robot API server, compiled into a route
// pattern, with the query-parameter filter of each operation that binds
// query parameters. The table is built and held; nothing serves it.
//
// The rules are read at build time (protoc-gen-orm's routes output) and
// linked in as constant data, so building the table touches no descriptor
// and links no generated message code.

#include <optional>
#include <span>

#include "httproute/pattern.h"
#include "httproute/route_data.h"
#include "util/error.h"

namespace brovin::cloud {

struct RouteEntry {
  const httproute::RouteData* data = nullptr;  // the rule, as constant data
  httproute::Pattern pattern;                   // compiled from data's inputs
  // Present (and empty) where data->filter is set.
  std::optional<httproute::QueryFilter> filter;
};

// The table, in route order: the schema files by name, then their operations
// in declaration order. The first call builds it into slots of its final
// size (no allocation); the build runs once per process, also when several
// threads call at once, and later calls return the same entries.
//
// A route whose pattern does not compile ends the process with
// "Pattern initialization failed: <error>" on standard error and exit
// status 1. The shipped rules are checked at build time, so this does not
// happen.
std::span<const RouteEntry> HttpRouteTable();

// The build's work on given routes and slots: compiles each route with
// version 1, its op codes, pool and verb and the colon-verb option, through
// httproute::RequirePattern, into the slot of the same index. Routes and slots
// must be as many: otherwise the error is
// "route count <n> differs from slot count <m>" and no slot is touched.
// HttpRouteTable uses it once; benchmarks call it on scratch slots.
util::Status CompileRoutes(std::span<const httproute::RouteData> routes, std::span<RouteEntry> slots);

}  // namespace brovin::cloud

#endif  // BROVIN_SCHEMAS_CLOUD_ROUTE_TABLE_H_
