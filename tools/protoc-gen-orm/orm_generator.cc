/*
 * Dispatches protoc's requests. With the parameter "routes", all input files go together into one
 * route table; otherwise each file goes through a FileEmitter that first collects its records and
 * then writes them.
 */
#include "tools/protoc-gen-orm/orm_generator.h"

#include <utility>
#include <vector>

#include "tools/protoc-gen-orm/file_emitter.h"
#include "tools/protoc-gen-orm/route_emitter.h"

namespace brovin::ormgen {

bool OrmGenerator::GenerateAll(const std::vector<const google::protobuf::FileDescriptor*>& files,
                               const std::string& parameter, google::protobuf::compiler::GeneratorContext* context,
                               std::string* error) const {
  // The base CodeGenerator::GenerateAll calls Generate once per file, so any other parameter, such
  // as "lite", reaches Generate and is refused there.
  if (parameter != "routes") return CodeGenerator::GenerateAll(files, parameter, context, error);
  std::vector<RouteModel> routes;
  if (!CollectRoutes(files, &routes, error)) return false;
  WriteRouteTable(routes, *context);
  return true;
}

bool OrmGenerator::Generate(const google::protobuf::FileDescriptor* file, const std::string& parameter,
                            google::protobuf::compiler::GeneratorContext* context, std::string* error) const {
  std::vector<std::pair<std::string, std::string>> options;
  google::protobuf::compiler::ParseGeneratorParameter(parameter, &options);
  // Only an empty parameter yields no options, so every per-file run must come without one.
  if (!options.empty()) {
    *error = "Unknown generator option: " + options.front().first;
    return false;
  }
  FileEmitter emitter(*file);
  if (!emitter.Prepare(error)) return false;
  emitter.Write(*context);
  return true;
}

}  // namespace brovin::ormgen
