#ifndef BROVIN_TOOLS_PROTOC_GEN_ORM_ORM_GENERATOR_H_
#define BROVIN_TOOLS_PROTOC_GEN_ORM_ORM_GENERATOR_H_

#include <string>
#include <vector>

#include <google/protobuf/compiler/code_generator.h>

namespace brovin::ormgen {

// protoc generator for the record row types: for every input x.proto writes
// x.orm.pb.h and x.orm.pb.cc holding, for each message with the record
// option, its row type <Record>ORM (fields, column metadata, TableName) and
// the conversions ToORM / ToPB.
//
// With the parameter "routes" it writes instead one route table over all
// input files: cloud/http_routes.h and .cc (see route_emitter.h). No other
// parameter is known.
class OrmGenerator : public google::protobuf::compiler::CodeGenerator {
 public:
  bool GenerateAll(const std::vector<const google::protobuf::FileDescriptor*>& files, const std::string& parameter,
                   google::protobuf::compiler::GeneratorContext* context, std::string* error) const override;
  bool Generate(const google::protobuf::FileDescriptor* file, const std::string& parameter,
                google::protobuf::compiler::GeneratorContext* context, std::string* error) const override;
  uint64_t GetSupportedFeatures() const override { return FEATURE_PROTO3_OPTIONAL; }
};

}  // namespace brovin::ormgen

#endif  // BROVIN_TOOLS_PROTOC_GEN_ORM_ORM_GENERATOR_H_
