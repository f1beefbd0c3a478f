#ifndef BROVIN_TOOLS_PROTOC_GEN_ORM_RECORD_EMITTER_H_
#define BROVIN_TOOLS_PROTOC_GEN_ORM_RECORD_EMITTER_H_

#include <google/protobuf/io/printer.h>

#include "tools/protoc-gen-orm/record_model.h"

namespace brovin::ormgen {

// Prints one record's row type and conversions. The header part goes inside
// the file's package namespace; so does the source part.
class RecordEmitter {
 public:
  explicit RecordEmitter(const RecordModel& model);

  // The row struct with its metadata, and the ToORM/ToPB declarations.
  void EmitHeader(google::protobuf::io::Printer& p) const;
  // The definitions of ToORM and ToPB.
  void EmitSource(google::protobuf::io::Printer& p) const;

 private:
  void EmitToORM(google::protobuf::io::Printer& p) const;
  void EmitToPB(google::protobuf::io::Printer& p) const;

  const RecordModel& model_;
  std::string record_;  // "Alert" (nested records: "Outer_Inner")
  std::string row_;     // "AlertORM"
};

}  // namespace brovin::ormgen

#endif  // BROVIN_TOOLS_PROTOC_GEN_ORM_RECORD_EMITTER_H_
