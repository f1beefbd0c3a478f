#ifndef BROVIN_ORM_RECORD_TABLE_H_
#define BROVIN_ORM_RECORD_TABLE_H_

// The records of every schema file whose generated row code is linked into
// the program, each with its table, columns and both conversions over
// google::protobuf::Message, so that generic code (tests, tools) can walk all
// records without naming their types:
//
//   for (const orm::RecordFile* file : orm::RecordFiles()) {
//     for (const orm::RecordType& type : file->records) {
//       std::unique_ptr<google::protobuf::Message> pb = type.New();
//       orm::Conversion<orm::RowValues> row = type.to_orm(*pb, orm::Context());
//       orm::Conversion<std::unique_ptr<google::protobuf::Message>> back = type.to_pb(row.value, orm::Context());
//       if (type.before_list != nullptr) {
//         util::Result<sql::Query> q = type.before_list(list_request, sql::Query());
//       }
//     }
//   }
//
// protoc-gen-orm writes one RecordFile per schema file into x.orm.pb.cc, in
// constant data, and links it into the list below when the program starts
// (a pointer assignment per file; nothing is allocated). A file's table is in
// the list only when its x.orm.pb.cc object is linked: a program that walks
// the list links the record library whole.
//
// Thread-safety: the list is complete once main() runs and never changes.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include "orm/record.h"
#include "robot-libs/gormtype/uuid.h"
#include "sql/query.h"
#include "util/error.h"

namespace brovin::orm {

// The value of one row field, exactly as the row holds it (the alternatives
// are the row field types of orm/record.h).
using FieldValue = std::variant<gormtype::UUID, std::optional<Time>, std::optional<std::int64_t>,
                                std::optional<std::string>, std::string, std::int32_t, std::int64_t, float, bool>;

// A row's field values, in the order of its kColumns.
using RowValues = std::vector<FieldValue>;

// One record: its names, columns and conversions.
struct RecordType {
  std::string_view full_name;  // "manage_task_map.Alert"
  std::string_view table;      // TableName()
  std::span<const Column> columns;
  const google::protobuf::Descriptor* (*descriptor)();
  // A new, empty record message.
  std::unique_ptr<google::protobuf::Message> (*new_message)();
  // ToORM of `pb`, the row given as its values. Error (and an empty row) when
  // `pb` is not a generated message of this record:
  // "ToORM of <full_name>: got a message of type <type>".
  Conversion<RowValues> (*to_orm)(const google::protobuf::Message& pb, const Context& ctx);
  // ToPB of the row whose values `row` holds, into a new record message.
  // Error (and an empty message) when `row` does not fit the columns:
  // "ToPB of <full_name>: got <n> values for <m> columns", or
  // "ToPB of <full_name>: column <name>: value of another kind".
  Conversion<std::unique_ptr<google::protobuf::Message>> (*to_pb)(const RowValues& row, const Context& ctx);
  // The list filter of the record's list request (ListFilter<Record> of
  // orm/record.h), or null when the record has none: `query` with the
  // conditions of `req`'s filter added. Error when `req` is not a generated
  // message of that request: "BeforeList of <full_name>: got a message of
  // type <type>, not <request type>"; otherwise the filter's own result.
  util::Result<sql::Query> (*before_list)(const google::protobuf::Message& req, sql::Query query);

  std::unique_ptr<google::protobuf::Message> New() const { return new_message(); }
};

// The records of one schema file, in declaration order.
struct RecordFile {
  std::string_view path;  // "cloud/operate_alert.proto"
  std::span<const RecordType> records;
};

// Every linked file's table, ordered by path.
std::vector<const RecordFile*> RecordFiles();

// The record named `full_name` among RecordFiles(), or nullptr.
const RecordType* FindRecordType(std::string_view full_name);

// Used by generated code only.
namespace internal {

struct RecordFileNode {
  const RecordFile* file;
  RecordFileNode* next;
};

// Links `node` into the list; returns true so that it can initialize a
// namespace-scope constant.
bool RegisterRecordFile(RecordFileNode& node);

template <typename Row>
RowValues ValuesOf(const Row& row) {
  RowValues values;
  values.reserve(Row::kColumns.size());
  row.VisitColumns([&](const Column&, const auto& field) {
    values.emplace_back(std::in_place_type<std::decay_t<decltype(field)>>, field);
  });
  return values;
}

template <typename Record, typename Row>
Conversion<RowValues> ErasedToORM(const google::protobuf::Message& pb, const Context& ctx) {
  const auto* record = dynamic_cast<const Record*>(&pb);
  if (record == nullptr) {
    return {{}, util::Error("ToORM of " + Record::descriptor()->full_name() + ": got a message of type " +
                            pb.GetDescriptor()->full_name())};
  }
  Conversion<Row> row = ToORM(*record, ctx);
  return {ValuesOf(row.value), std::move(row.status)};
}

template <typename Record, typename Row>
Conversion<std::unique_ptr<google::protobuf::Message>> ErasedToPB(const RowValues& values, const Context& ctx) {
  const std::string where = "ToPB of " + Record::descriptor()->full_name() + ": ";
  if (values.size() != Row::kColumns.size()) {
    return {std::make_unique<Record>(), util::Error(where + "got " + std::to_string(values.size()) + " values for " +
                                                    std::to_string(Row::kColumns.size()) + " columns")};
  }
  Row row;
  std::size_t i = 0;
  std::string_view mismatch;
  row.VisitColumns([&](const Column& col, auto& field) {
    using T = std::decay_t<decltype(field)>;
    if (const T* v = std::get_if<T>(&values[i++])) {
      field = *v;
    } else if (mismatch.empty()) {
      mismatch = col.name;
    }
  });
  if (!mismatch.empty()) {
    return {std::make_unique<Record>(), util::Error(where + "column " + std::string(mismatch) +
                                                    ": value of another kind")};
  }
  Conversion<Record> pb = ToPB(row, ctx);
  return {std::make_unique<Record>(std::move(pb.value)), std::move(pb.status)};
}

template <typename Record>
std::unique_ptr<google::protobuf::Message> NewMessage() {
  return std::make_unique<Record>();
}

// The request type of a list filter, from the filter's own signature (which
// it therefore must have).
template <typename Filter>
struct ListRequestOf;
template <typename Request>
struct ListRequestOf<util::Result<sql::Query> (*)(const Request&, sql::Query)> {
  using type = Request;
};

template <typename Record>
concept HasListFilter = requires { ListFilter<Record>::kBeforeList; };

template <typename Record>
util::Result<sql::Query> ErasedBeforeList(const google::protobuf::Message& req, sql::Query query) {
  constexpr auto filter = ListFilter<Record>::kBeforeList;
  using Request = typename ListRequestOf<std::remove_const_t<decltype(filter)>>::type;
  const auto* request = dynamic_cast<const Request*>(&req);
  if (request == nullptr) {
    return util::Error("BeforeList of " + Record::descriptor()->full_name() + ": got a message of type " +
                       req.GetDescriptor()->full_name() + ", not " + Request::descriptor()->full_name());
  }
  return filter(*request, std::move(query));
}

// The table's list filter entry: a record without ListFilter gets null and
// instantiates nothing.
template <typename Record>
constexpr util::Result<sql::Query> (*BeforeListOf())(const google::protobuf::Message&, sql::Query) {
  if constexpr (HasListFilter<Record>) {
    return &ErasedBeforeList<Record>;
  } else {
    return nullptr;
  }
}

template <typename Record, typename Row>
constexpr RecordType MakeRecordType(std::string_view full_name) {
  return RecordType{full_name,
                    Row::TableName(),
                    std::span<const Column>(Row::kColumns),
                    &Record::descriptor,
                    &NewMessage<Record>,
                    &ErasedToORM<Record, Row>,
                    &ErasedToPB<Record, Row>,
                    BeforeListOf<Record>()};
}

}  // namespace internal
}  // namespace brovin::orm

#endif  // BROVIN_ORM_RECORD_TABLE_H_
