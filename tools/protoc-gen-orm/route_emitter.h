#ifndef BROVIN_TOOLS_PROTOC_GEN_ORM_ROUTE_EMITTER_H_
#define BROVIN_TOOLS_PROTOC_GEN_ORM_ROUTE_EMITTER_H_

// The routes output: the google.api.http rules of a set of schema files as
// one constant route table (brovin::httproute::RouteData), written to
// cloud/http_routes.h and cloud/http_routes.cc.
//
// Route order: the files by name (byte order), then each file's services and
// their operations in declaration order. The table holds literal paths only;
// a rule it cannot carry fails the run with "<file>: <Service>.<Method>: ...".
// Paths and bodies are printable text: a control character (a byte below
// 0x20, or 0x7f) fails the run, and so does a path over kMaxRoutePathBytes.

#include <cstddef>
#include <string>
#include <vector>

#include <google/protobuf/compiler/code_generator.h>
#include <google/protobuf/descriptor.h>

namespace brovin::ormgen {

// The longest route path the table carries. Web servers refuse longer request
// lines (Apache's LimitRequestLine is 8190 bytes, nginx's header buffers
// 8 KiB), so a longer route could never be requested; the bound also keeps
// each emitted literal far below the compiler's constant-evaluation limits
// (GCC stops a constexpr loop after 262,144 steps).
inline constexpr std::size_t kMaxRoutePathBytes = 4096;

// One HTTP rule, checked and split into its path segments.
struct RouteModel {
  const google::protobuf::MethodDescriptor* method = nullptr;
  std::string http_method;  // "GET"
  std::string path;
  std::string body;
  std::vector<std::string> segments;
  bool filter = false;
};

// Collects the routes of `files` in route order. Returns false with *error on
// a rule the table cannot carry, or on two rules sharing method and path.
bool CollectRoutes(std::vector<const google::protobuf::FileDescriptor*> files, std::vector<RouteModel>* routes,
                   std::string* error);

// Writes cloud/http_routes.h and .cc for `routes`.
void WriteRouteTable(const std::vector<RouteModel>& routes, google::protobuf::compiler::GeneratorContext& context);

}  // namespace brovin::ormgen

#endif  // BROVIN_TOOLS_PROTOC_GEN_ORM_ROUTE_EMITTER_H_
