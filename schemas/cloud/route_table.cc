#include "schemas/cloud/route_table.h"

#include <array>
#include <cstddef>
#include <string>

#include "cloud/http_routes.h"

namespace brovin::cloud {

util::Status CompileRoutes(std::span<const httproute::RouteData> routes, std::span<RouteEntry> slots) {
  // Checked before any slot is touched: a caller's sizes decide where the
  // writes go.
  if (routes.size() != slots.size()) {
    return util::Error("route count " + std::to_string(routes.size()) + " differs from slot count " +
                       std::to_string(slots.size()));
  }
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
  return util::Status::Ok();
}

std::span<const RouteEntry> HttpRouteTable() {
  // A function-local static: built on the first call, thread-safe, never
  // destroyed before exit handlers that might still read it.
  static const std::array<RouteEntry, kHttpRouteCount> table = [] {
    std::array<RouteEntry, kHttpRouteCount> slots;
    // The sizes are equal by the types, so the call cannot refuse them.
    static_assert(kHttpRoutes.size() == slots.size());
    static_cast<void>(CompileRoutes(kHttpRoutes, slots));
    return slots;
  }();
  return table;
}

}  // namespace brovin::cloud
