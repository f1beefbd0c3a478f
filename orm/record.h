#ifndef BROVIN_ORM_RECORD_H_
#define BROVIN_ORM_RECORD_H_

// Runtime of the generated record row types (x.orm.pb.h, written by
// protoc-gen-orm from the record-mapping options of a schema file).
//
// For a record message `Alert` the generated header declares, in the
// message's namespace:
//
//   struct AlertORM {
//     std::int32_t AlertLevel = 0;            // one field per column, in
//     std::string AlertMessage;               // ascending order of the names
//     std::optional<brovin::orm::Time> AlertTime;
//     brovin::gormtype::UUID DeviceId;
//     ...
//     static constexpr std::string_view TableName();       // "alerts"
//     static constexpr std::array<brovin::orm::Column, N> kColumns;
//     template <typename visitor_type>                    // f(kColumns[i], field i)
//     void VisitColumns(visitor_type&& f) const;
//     template <typename visitor_type>                    // same, fields writable
//     void VisitColumns(visitor_type&& f);
//   };
//   brovin::orm::Conversion<AlertORM> ToORM(const Alert&, const brovin::orm::Context& = {});
//   brovin::orm::Conversion<Alert> ToPB(const AlertORM&, const brovin::orm::Context& = {});
//
// Row field types by column kind:
//   kUuid      gormtype::UUID              16 bytes, never null (nil when unset)
//   kTime      std::optional<orm::Time>    null when the field is unset
//   kDuration  std::optional<int64_t>      nanoseconds; null when unset
//   kEnum      int32_t                     the number, also one without a name
//   kMessage   std::optional<std::string>  wire encoding; null when unset,
//                                          empty for a set message with no fields
//   kBytes, kString  std::string; kInt32 int32_t; kInt64 int64_t; kFloat float;
//   kBool bool
//
// Binding rows to SQL: orm/bind.h (ColumnValues, ScanColumns).
//
// Conversions never change their source. On an error they return the object
// as far as it was built together with the first error met, unchanged:
// "invalid UUID (got <n> bytes)" for a set utils.UUID field whose bytes are
// not 16 long, "proto: field <full name> contains invalid UTF-8" for a
// message column holding a proto3 string that is not UTF-8 (at any depth:
// such a message has no encoding that reads back), "proto: cannot parse
// invalid wire-format data" when a serialized message column does not
// decode, or a hook's own error.
//
// Hooks: a record offers conversion hooks by specializing Hooks<T> for the
// type being converted (the message for ToORM, the row for ToPB) in the
// hand-written header "<schema path without .proto>.orm_hooks.h" next to the
// schema file, which the generated source includes when it exists. Each
// member is optional; a type without a specialization pays nothing:
//
//   template <> struct brovin::orm::Hooks<Alert> {
//     static util::Status BeforeToORM(const Alert&, const Context&, AlertORM&);
//     static util::Status AfterToORM(const Alert&, const Context&, AlertORM&);
//   };
//   template <> struct brovin::orm::Hooks<AlertORM> {
//     static util::Status BeforeToPB(const AlertORM&, const Context&, Alert&);
//     static util::Status AfterToPB(const AlertORM&, const Context&, Alert&);
//   };
//
// Code that names Hooks<T> of a record elsewhere must include that header
// too, so that every translation unit sees the same specialization.
//
// List filters: a record whose list request has a list filter names it by
// specializing ListFilter<Record> in the hand-written header
// "<schema path without .proto>_filters.h" next to the schema file, which the
// generated source includes when it exists too. The record's entry in the
// record table (orm/record_table.h) then calls the filter, so a program that
// carries the record's row code carries its filter:
//
//   template <> struct brovin::orm::ListFilter<Task> {
//     static constexpr auto kBeforeList = &records::BeforeListTask;
//   };
//
// where the filter is util::Result<sql::Query>(const ListTaskReq&, sql::Query).
//
// Thread-safety: conversions keep no state; different objects may be
// converted on different threads at once.

#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <google/protobuf/duration.pb.h>
#include <google/protobuf/message.h>
#include <google/protobuf/timestamp.pb.h>

#include "robot-libs/gormtype/uuid.h"
#include "util/error.h"
#include "utils/uuid.pb.h"

namespace brovin::orm {

// How a record field is stored; see the table at the top of this file.
enum class Kind { kUuid, kTime, kDuration, kEnum, kMessage, kBytes, kString, kInt32, kInt64, kFloat, kBool };

// Metadata of one column of a row type.
struct Column {
  std::string_view name;    // column name, e.g. "device_id"
  // The name as a MySQL identifier, e.g. "`device_id`": what statements write,
  // since some column names are SQL keywords ("order", "desc").
  std::string_view quoted;
  std::string_view field;   // row field name, e.g. "DeviceId"
  Kind kind;
  // Column type text from the schema ("binary(16)",
  // "binary(16);default:(UUID_TO_BIN(UUID()))", "blob", "bytea", ...);
  // empty where the database dialect chooses by kind.
  std::string_view type;
  bool primary_key;
  bool auto_increment;
  std::string_view index;  // secondary index name, or empty
};

// An instant in UTC: seconds since 1970-01-01T00:00:00Z and the nanoseconds
// within that second (0 to 999,999,999). Covers every protobuf Timestamp,
// also those before 1970 and after 2262.
struct Time {
  std::int64_t seconds = 0;
  std::int32_t nanos = 0;

  friend constexpr auto operator<=>(const Time&, const Time&) = default;
};

// The instant of a timestamp. Nanos outside 0..999,999,999 are carried into
// the seconds; a result beyond the 64-bit seconds range saturates at it.
Time TimeFromProto(const google::protobuf::Timestamp& ts);
// Writes the Unix seconds and the nanoseconds within the second.
void TimeToProto(const Time& time, google::protobuf::Timestamp& ts);

// seconds x 1e9 + nanos, computed exactly; a count beyond 64 bits becomes the
// largest count for positive seconds and the smallest for negative ones.
std::int64_t DurationFromProto(const google::protobuf::Duration& d);
// seconds = n / 1e9 truncated toward zero, nanos = the rest (same sign).
void DurationToProto(std::int64_t nanos, google::protobuf::Duration& d);

// Handed to the hooks only. Record services may derive from it to carry
// request-scoped data to their hooks.
class Context {
 public:
  Context() = default;
  virtual ~Context() = default;
};

// The result of a conversion: the object as far as it was built, and the
// first error met (ok when the conversion completed).
template <typename T>
struct [[nodiscard]] Conversion {
  T value;
  util::Status status;
};

// Specialize to offer conversion hooks; see the top of this file.
template <typename T>
struct Hooks {};

// Specialize to name a record's list filter; see the top of this file.
template <typename Record>
struct ListFilter {};

// Used by generated code only.
namespace internal {

// Unset (null) gives the nil UUID; a set message goes through
// protobuf::ToUUID, whose error ends the conversion with `col` untouched.
bool UuidToColumn(const ::utils::UUID* pb, gormtype::UUID& col, util::Status& status);
// A new utils.UUID holding a copy of the 16 bytes.
void UuidToProto(const gormtype::UUID& col, ::utils::UUID& pb);
// The wire encoding of a set nested message; a message with text that is
// not UTF-8 in a proto3 string leaves `col` untouched.
bool EncodeToColumn(const google::protobuf::Message& msg, std::optional<std::string>& col, util::Status& status);
// Clears `msg` and decodes the column into it; null gives an empty message.
bool DecodeFromColumn(const std::optional<std::string>& col, google::protobuf::MessageLite& msg, util::Status& status);

template <typename T, typename Out>
inline bool BeforeToORM(const T& src, const Context& ctx, Out& out, util::Status& status) {
  if constexpr (requires { { Hooks<T>::BeforeToORM(src, ctx, out) } -> std::convertible_to<util::Status>; }) {
    status = Hooks<T>::BeforeToORM(src, ctx, out);
    return status.ok();
  } else {
    return true;
  }
}
template <typename T, typename Out>
inline void AfterToORM(const T& src, const Context& ctx, Out& out, util::Status& status) {
  if constexpr (requires { { Hooks<T>::AfterToORM(src, ctx, out) } -> std::convertible_to<util::Status>; }) {
    status = Hooks<T>::AfterToORM(src, ctx, out);
  }
}
template <typename T, typename Out>
inline bool BeforeToPB(const T& src, const Context& ctx, Out& out, util::Status& status) {
  if constexpr (requires { { Hooks<T>::BeforeToPB(src, ctx, out) } -> std::convertible_to<util::Status>; }) {
    status = Hooks<T>::BeforeToPB(src, ctx, out);
    return status.ok();
  } else {
    return true;
  }
}
template <typename T, typename Out>
inline void AfterToPB(const T& src, const Context& ctx, Out& out, util::Status& status) {
  if constexpr (requires { { Hooks<T>::AfterToPB(src, ctx, out) } -> std::convertible_to<util::Status>; }) {
    status = Hooks<T>::AfterToPB(src, ctx, out);
  }
}

}  // namespace internal
}  // namespace brovin::orm

#endif  // BROVIN_ORM_RECORD_H_
