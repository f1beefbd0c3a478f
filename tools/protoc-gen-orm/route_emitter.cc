#include "tools/protoc-gen-orm/route_emitter.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include <google/protobuf/io/printer.h>
#include <google/protobuf/io/zero_copy_stream.h>
#include <google/protobuf/stubs/strutil.h>

#include "google/api/annotations.pb.h"
#include "tools/protoc-gen-orm/printable.h"

namespace brovin::ormgen {
namespace {

using google::protobuf::FileDescriptor;
using google::protobuf::MethodDescriptor;
using google::protobuf::compiler::GeneratorContext;
using google::protobuf::io::Printer;

std::string Where(const MethodDescriptor& method) {
  return method.file()->name() + ": " + method.service()->name() + "." + method.name();
}

bool Fail(const MethodDescriptor& method, const std::string& what, std::string* error) {
  *error = Where(method) + ": " + what;
  return false;
}

// Rule text as an error message shows it: quoted, with control characters
// and other bytes escaped, and cut after a screenful.
std::string Shown(const std::string& text) {
  constexpr size_t kShown = 128;
  std::string shown = "\"";
  shown += google::protobuf::CEscape(text.substr(0, kShown));
  shown += text.size() > kShown ? "...\"" : "\"";
  return shown;
}

// Fails on a control character in rule text: the routes compare and print
// it as text, and a gateway never receives such a byte in a request line.
bool CheckPrintable(const MethodDescriptor& method, const char* what, const std::string& text, std::string* error) {
  const std::string control = FindControlCharacter(text);
  if (control.empty()) return true;
  return Fail(method,
              std::string(what) + " " + Shown(text) + " holds " + control +
                  "; a route's path and body are printable text",
              error);
}

// The method and path of a rule, or false for a rule without a plain method.
bool MethodAndPath(const MethodDescriptor& method, const google::api::HttpRule& rule, RouteModel* route,
                   std::string* error) {
  switch (rule.pattern_case()) {
    case google::api::HttpRule::kGet: route->http_method = "GET"; route->path = rule.get(); return true;
    case google::api::HttpRule::kPut: route->http_method = "PUT"; route->path = rule.put(); return true;
    case google::api::HttpRule::kPost: route->http_method = "POST"; route->path = rule.post(); return true;
    case google::api::HttpRule::kDelete: route->http_method = "DELETE"; route->path = rule.delete_(); return true;
    case google::api::HttpRule::kPatch: route->http_method = "PATCH"; route->path = rule.patch(); return true;
    case google::api::HttpRule::kCustom:
      return Fail(method,
                  "custom method \"" + rule.custom().kind() +
                      "\" cannot be routed; use get, put, post, delete or patch",
                  error);
    case google::api::HttpRule::PATTERN_NOT_SET: break;
  }
  return Fail(method, "the HTTP rule names no method and path", error);
}

// Splits a path into its literal segments; false for anything but a literal
// path.
bool SplitPath(const MethodDescriptor& method, RouteModel* route, std::string* error) {
  const std::string& path = route->path;
  const std::string quoted = "path " + Shown(path);
  if (path.empty() || path[0] != '/') return Fail(method, quoted + " does not start with \"/\"", error);
  size_t start = 1;
  while (true) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string segment = path.substr(start, end - start);
    if (segment.empty()) return Fail(method, quoted + " has an empty segment", error);
    if (segment.find_first_of("{}") != std::string::npos) {
      return Fail(method, quoted + " has a path variable; the route table holds literal paths only", error);
    }
    if (segment.find('*') != std::string::npos) {
      return Fail(method, quoted + " has a wildcard; the route table holds literal paths only", error);
    }
    if (segment.find(':') != std::string::npos) {
      return Fail(method, quoted + " has a verb suffix; the route table holds literal paths only", error);
    }
    route->segments.push_back(segment);
    if (end == path.size()) return true;
    start = end + 1;
  }
}

bool BuildRoute(const MethodDescriptor& method, const google::api::HttpRule& rule, RouteModel* route,
                std::string* error) {
  route->method = &method;
  if (rule.additional_bindings_size() > 0) {
    return Fail(method, "additional bindings cannot be routed; give the operation one HTTP rule", error);
  }
  if (!MethodAndPath(method, rule, route, error)) return false;
  if (route->path.size() > kMaxRoutePathBytes) {
    return Fail(method,
                "path " + Shown(route->path) + " has " + std::to_string(route->path.size()) +
                    " bytes; a route path has at most " + std::to_string(kMaxRoutePathBytes),
                error);
  }
  if (!CheckPrintable(method, "path", route->path, error)) return false;
  route->body = rule.body();
  if (!CheckPrintable(method, "body", route->body, error)) return false;
  if (!route->body.empty() && route->body != "*") {
    return Fail(method, "body " + Shown(route->body) + " names a field; use body \"*\" or no body", error);
  }
  if (!SplitPath(method, route, error)) return false;
  // The operation binds query parameters: its request does not travel whole
  // in the body, has fields to bind, and is a single message.
  route->filter = route->body != "*" && method.input_type()->field_count() > 0 && !method.client_streaming();
  return true;
}

// A std::string_view literal of the text: the "sv" suffix keeps its length,
// where a plain literal would be cut at its first NUL byte.
std::string Literal(const std::string& text) {
  std::string literal = "\"";
  literal += google::protobuf::CEscape(text);
  literal += "\"sv";
  return literal;
}

}  // namespace

bool CollectRoutes(std::vector<const FileDescriptor*> files, std::vector<RouteModel>* routes, std::string* error) {
  std::sort(files.begin(), files.end(),
            [](const FileDescriptor* a, const FileDescriptor* b) { return a->name() < b->name(); });
  std::map<std::string, const MethodDescriptor*> bound;  // "GET /path" -> first operation
  for (const FileDescriptor* file : files) {
    for (int s = 0; s < file->service_count(); ++s) {
      for (int m = 0; m < file->service(s)->method_count(); ++m) {
        const MethodDescriptor& method = *file->service(s)->method(m);
        if (!method.options().HasExtension(google::api::http)) continue;
        RouteModel route;
        if (!BuildRoute(method, method.options().GetExtension(google::api::http), &route, error)) return false;
        auto [it, fresh] = bound.emplace(route.http_method + " " + route.path, &method);
        if (!fresh) return Fail(method, it->first + " is bound already by " + Where(*it->second), error);
        routes->push_back(std::move(route));
      }
    }
  }
  return true;
}

void WriteRouteTable(const std::vector<RouteModel>& routes, GeneratorContext& context) {
  {
    std::unique_ptr<google::protobuf::io::ZeroCopyOutputStream> out(context.Open("cloud/http_routes.h"));
    Printer p(out.get(), '$');
    p.Print("// Generated by protoc-gen-orm from the HTTP rules of the cloud schemas. Do not edit.\n"
            "#ifndef BROVIN_GEN_CLOUD_HTTP_ROUTES_H_\n"
            "#define BROVIN_GEN_CLOUD_HTTP_ROUTES_H_\n"
            "\n"
            "#include <array>\n"
            "#include <cstddef>\n"
            "\n"
            "#include \"httproute/route_data.h\"\n"
            "\n"
            "namespace brovin::cloud {\n"
            "\n"
            "inline constexpr std::size_t kHttpRouteCount = $n$;\n"
            "// In route order; constant data, no initializer runs.\n"
            "extern const std::array<httproute::RouteData, kHttpRouteCount> kHttpRoutes;\n"
            "\n"
            "}  // namespace brovin::cloud\n"
            "\n"
            "#endif  // BROVIN_GEN_CLOUD_HTTP_ROUTES_H_\n",
            "n", std::to_string(routes.size()));
  }
  std::unique_ptr<google::protobuf::io::ZeroCopyOutputStream> out(context.Open("cloud/http_routes.cc"));
  Printer p(out.get(), '$');
  p.Print("// Generated by protoc-gen-orm from the HTTP rules of the cloud schemas. Do not edit.\n"
          "#include \"cloud/http_routes.h\"\n"
          "\n"
          "#include <string_view>\n"
          "\n"
          "namespace brovin::cloud {\n"
          "\n"
          "using namespace std::string_view_literals;\n"
          "\n"
          "namespace {\n"
          "\n");
  // One op-code list per segment count: every operation pushes a literal.
  std::set<size_t> counts;
  for (const RouteModel& route : routes) counts.insert(route.segments.size());
  for (size_t n : counts) {
    std::string ops;
    for (size_t i = 0; i < n; ++i) ops += (i == 0 ? "2, " : ", 2, ") + std::to_string(i);
    p.Print("constexpr int kOpCodes$n$[] = {$ops$};\n", "n", std::to_string(n), "ops", ops);
  }
  p.Print("\n");
  for (size_t r = 0; r < routes.size(); ++r) {
    std::string pool;
    for (const std::string& segment : routes[r].segments) pool += (pool.empty() ? "" : ", ") + Literal(segment);
    p.Print("constexpr std::string_view kPool$r$[] = {$pool$};\n", "r", std::to_string(r), "pool", pool);
  }
  p.Print("\n"
          "}  // namespace\n"
          "\n"
          "constinit const std::array<httproute::RouteData, kHttpRouteCount> kHttpRoutes = {{\n");
  p.Indent();
  p.Indent();
  for (size_t r = 0; r < routes.size(); ++r) {
    const RouteModel& route = routes[r];
    const MethodDescriptor& method = *route.method;
    p.Print("{$file$, $rpc$, $method$, $path$, $body$, kOpCodes$n$, kPool$r$, \"\", $filter$},\n", "file",
            Literal(method.file()->name()), "rpc", Literal("/" + method.service()->full_name() + "/" + method.name()),
            "method", Literal(route.http_method), "path", Literal(route.path), "body", Literal(route.body), "n",
            std::to_string(route.segments.size()), "r", std::to_string(r), "filter",
            route.filter ? "true" : "false");
  }
  p.Outdent();
  p.Outdent();
  p.Print("}};\n"
          "\n"
          "}  // namespace brovin::cloud\n");
}

}  // namespace brovin::ormgen
