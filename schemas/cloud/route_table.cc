#include "schemas/cloud/route_table.h"

#include <array>
#include <cstddef>

#include "cloud/http_routes.h"

namespace brovin::cloud {

void CompileRoutes(std::span<const httproute::RouteData> routes, std::span<RouteEntry> slots) {
  for (std::size_t i = 0; i < routes.size(); ++i) {
    const httproute::RouteData& route = routes[i];
    RouteEntry& slot = slots[i];
    slot.data = &route;
    slot.pattern = httproute::RequirePattern(
        httproute::Compile(httproute::kPatternVersion, route.op_codes, route.pool, route.verb, {.colon_verb = true}));
    if (route.filter) {
      slot.filter.emplace();
    } else {
      slot.filter.reset();
    }
  }
}

std::span<const RouteEntry> HttpRouteTable() {
  // A function-local static: built on the first call, thread-safe, never
  // destroyed before exit handlers that might still read it.
  static const std::array<RouteEntry, kHttpRouteCount> table = [] {
    std::array<RouteEntry, kHttpRouteCount> slots;
    CompileRoutes(kHttpRoutes, slots);
    return slots;
  }();
  return table;
}

}  // namespace brovin::cloud
