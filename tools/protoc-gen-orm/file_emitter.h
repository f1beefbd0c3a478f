#ifndef BROVIN_TOOLS_PROTOC_GEN_ORM_FILE_EMITTER_H_
#define BROVIN_TOOLS_PROTOC_GEN_ORM_FILE_EMITTER_H_

#include <string>
#include <vector>

#include <google/protobuf/compiler/code_generator.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/printer.h>

#include "tools/protoc-gen-orm/record_model.h"

namespace brovin::ormgen {

// Writes the pair x.orm.pb.h / x.orm.pb.cc of one schema file. The pair is
// written for every input, also when the file holds no record, so that the
// build knows its outputs in advance.
//
// The output is a list of per-file sections; today two: the records' row
// types and conversions, and the file's table of its records
// (orm/record_table.h). Other data derived at build time from the file (its
// HTTP rules as constant route data) joins as another section here.
class FileEmitter {
 public:
  explicit FileEmitter(const google::protobuf::FileDescriptor& file);

  // Collects the file's records. Returns false with *error on a field shape
  // the generator does not know.
  bool Prepare(std::string* error);
  void Write(google::protobuf::compiler::GeneratorContext& context) const;

 private:
  void WriteHeader(google::protobuf::compiler::GeneratorContext& context) const;
  void WriteSource(google::protobuf::compiler::GeneratorContext& context) const;
  void WriteRecordTable(google::protobuf::io::Printer& p) const;

  const google::protobuf::FileDescriptor& file_;
  std::string stem_;  // "cloud/operate_alert"
  std::vector<RecordModel> records_;
};

}  // namespace brovin::ormgen

#endif  // BROVIN_TOOLS_PROTOC_GEN_ORM_FILE_EMITTER_H_
