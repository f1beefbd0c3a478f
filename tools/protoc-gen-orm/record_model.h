#ifndef BROVIN_TOOLS_PROTOC_GEN_ORM_RECORD_MODEL_H_
#define BROVIN_TOOLS_PROTOC_GEN_ORM_RECORD_MODEL_H_

// What the generator knows about one record: its row fields, their columns
// and how each is converted. Built from the descriptor and the record-mapping
// options; the emitters only print it.

#include <string>
#include <vector>

#include <google/protobuf/descriptor.h>

namespace brovin::ormgen {

// How a record field maps to its column. The names match brovin::orm::Kind.
enum class Kind {
  kUuid,      // utils.UUID -> 16 bytes, never null
  kTime,      // google.protobuf.Timestamp -> nullable date-time
  kDuration,  // google.protobuf.Duration -> nullable nanosecond count
  kEnum,      // enumeration -> its number
  kMessage,   // other message with a "blob"/"tinyblob" column -> nullable wire encoding
  kBytes,
  kString,
  kInt32,
  kInt64,
  kFloat,
  kBool,
};

struct ColumnModel {
  const google::protobuf::FieldDescriptor* field = nullptr;
  Kind kind = Kind::kString;
  std::string row_field;  // "DeviceId"
  std::string column;     // "device_id"
  std::string type;       // column type text; "" where the mapper's dialect chooses
  bool primary_key = false;
  bool auto_increment = false;
  std::string index;
};

struct RecordModel {
  const google::protobuf::Descriptor* message = nullptr;
  std::string table;
  // Row fields in ascending byte order of their names.
  std::vector<ColumnModel> columns;
  // Indexes into `columns` in the record's field declaration order: the order
  // of the conversions. Fields without a column are not listed.
  std::vector<size_t> conversion_order;
};

// True when `message` carries the record option.
bool IsRecord(const google::protobuf::Descriptor& message);

// Builds the model of a record. On a field shape that has no conversion, or a
// name clash, returns false with `*error` naming the file, message and field
// and saying what to change.
bool BuildRecordModel(const google::protobuf::Descriptor& message, RecordModel* model, std::string* error);

// "::pkg::sub::Outer_Inner" for a message or enumeration.
std::string QualifiedCppName(const google::protobuf::Descriptor& message);
std::string QualifiedCppName(const google::protobuf::EnumDescriptor& type);
// The protoc C++ accessor name of a field ("device_id", "template_").
std::string CppFieldName(const google::protobuf::FieldDescriptor& field);
// "::pkg::sub"; empty for a file without a package.
std::string CppNamespace(const google::protobuf::FileDescriptor& file);

}  // namespace brovin::ormgen

#endif  // BROVIN_TOOLS_PROTOC_GEN_ORM_RECORD_MODEL_H_
