// One pass over every record of the descriptor pool, through the record
// tables that protoc-gen-orm writes per schema file: the conversion rules
// that hold for all records alike, checked on each of them.
#include <cfloat>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor_database.h>
#include <google/protobuf/duration.pb.h>
#include <google/protobuf/message.h>
#include <google/protobuf/stubs/logging.h>
#include <google/protobuf/timestamp.pb.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include "cloud/operate_seg.pb.h"
#include "cloud/operate_task.pb.h"
#include "orm/options.pb.h"
#include "orm/record_table.h"
#include "tests/orm/record_fill.h"

namespace brovin::orm {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;
using google::protobuf::util::MessageDifferencer;

bool IsRecord(const Descriptor& d) { return d.options().GetExtension(ormopt::record).ormable(); }

void CollectRecords(const Descriptor& d, std::vector<std::string>& out) {
  if (IsRecord(d)) out.push_back(d.full_name());
  for (int i = 0; i < d.nested_type_count(); ++i) CollectRecords(*d.nested_type(i), out);
}

// Every record message of every file in the generated pool, by file.
std::map<std::string, std::vector<std::string>> PoolRecords() {
  std::vector<std::string> names;
  DescriptorPool::internal_generated_database()->FindAllFileNames(&names);
  std::map<std::string, std::vector<std::string>> files;
  for (const std::string& name : names) {
    const google::protobuf::FileDescriptor* file = DescriptorPool::generated_pool()->FindFileByName(name);
    if (file == nullptr) continue;
    std::vector<std::string> records;
    for (int i = 0; i < file->message_type_count(); ++i) CollectRecords(*file->message_type(i), records);
    if (!records.empty()) files[name] = records;
  }
  return files;
}

// The row field name of a record field: first letter upper case, and an
// underscore before a lower-case letter dropped with that letter raised.
std::string RowFieldName(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c == '_' && i + 1 < name.size() && name[i + 1] >= 'a' && name[i + 1] <= 'z') {
      out += static_cast<char>(name[++i] - 'a' + 'A');
      continue;
    }
    if (i == 0 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    out += c;
  }
  return out;
}

// The column index of each field of the record that has a column, in field
// declaration order (the order of the conversions).
std::vector<std::pair<const FieldDescriptor*, size_t>> ColumnsInFieldOrder(const RecordType& type) {
  std::vector<std::pair<const FieldDescriptor*, size_t>> out;
  const Descriptor* d = type.descriptor();
  for (int i = 0; i < d->field_count(); ++i) {
    const std::string row_field = RowFieldName(d->field(i)->name());
    for (size_t c = 0; c < type.columns.size(); ++c) {
      if (type.columns[c].field == row_field) out.emplace_back(d->field(i), c);
    }
  }
  return out;
}

// What each column of a new, empty row holds.
bool IsEmptyValue(const Column& col, const FieldValue& v) {
  switch (col.kind) {
    case Kind::kUuid: return std::get<gormtype::UUID>(v) == gormtype::kNil;
    case Kind::kTime: return !std::get<std::optional<Time>>(v).has_value();
    case Kind::kDuration: return !std::get<std::optional<std::int64_t>>(v).has_value();
    case Kind::kMessage: return !std::get<std::optional<std::string>>(v).has_value();
    case Kind::kBytes:
    case Kind::kString: return std::get<std::string>(v).empty();
    case Kind::kEnum:
    case Kind::kInt32: return std::get<std::int32_t>(v) == 0;
    case Kind::kInt64: return std::get<std::int64_t>(v) == 0;
    case Kind::kFloat: return std::get<float>(v) == 0;
    case Kind::kBool: return !std::get<bool>(v);
  }
  return false;
}

std::vector<const RecordType*> AllTypes() {
  std::vector<const RecordType*> types;
  for (const RecordFile* file : RecordFiles()) {
    for (const RecordType& type : file->records) types.push_back(&type);
  }
  return types;
}

// Every record of the pool has its table entry, in its file, in declaration
// order; and each entry describes its record.
TEST(RecordTableTest, EveryRecordOfThePoolIsListed) {
  std::map<std::string, std::vector<std::string>> listed;
  for (const RecordFile* file : RecordFiles()) {
    for (const RecordType& type : file->records) {
      listed[std::string(file->path)].emplace_back(type.full_name);
      EXPECT_EQ(type.descriptor()->full_name(), type.full_name);
      EXPECT_EQ(type.descriptor()->file()->name(), file->path);
      EXPECT_EQ(type.New()->GetDescriptor(), type.descriptor());
      EXPECT_EQ(FindRecordType(type.full_name), &type);
    }
  }
  EXPECT_EQ(listed, PoolRecords());
  EXPECT_GE(listed.size(), 14u);
  EXPECT_EQ(FindRecordType("manage_task_map.ListAlertReq"), nullptr);
}

TEST(RecordTableTest, AllUnset) {
  for (const RecordType* type : AllTypes()) {
    SCOPED_TRACE(std::string(type->full_name));
    Conversion<RowValues> row = type->to_orm(*type->New(), Context());
    ASSERT_TRUE(row.status.ok()) << row.status.error().ToString();
    ASSERT_EQ(row.value.size(), type->columns.size());
    for (size_t c = 0; c < type->columns.size(); ++c) {
      EXPECT_TRUE(IsEmptyValue(type->columns[c], row.value[c])) << type->columns[c].name;
    }
    Conversion<std::unique_ptr<Message>> back = type->to_pb(row.value, Context());
    ASSERT_TRUE(back.status.ok()) << back.status.error().ToString();
    const Message& pb = *back.value;
    for (const auto& [field, c] : ColumnsInFieldOrder(*type)) {
      SCOPED_TRACE(field->name());
      const Kind kind = type->columns[c].kind;
      const Reflection* r = pb.GetReflection();
      if (kind == Kind::kUuid) {
        ASSERT_TRUE(r->HasField(pb, field));
        const Message& id = r->GetMessage(pb, field);
        EXPECT_EQ(id.GetReflection()->GetString(id, id.GetDescriptor()->FindFieldByName("uuid")),
                  std::string(16, '\0'));
      } else if (kind == Kind::kMessage) {
        ASSERT_TRUE(r->HasField(pb, field));
        EXPECT_EQ(r->GetMessage(pb, field).ByteSizeLong(), 0u);
      } else if (kind == Kind::kTime || kind == Kind::kDuration) {
        EXPECT_FALSE(r->HasField(pb, field));
      }
    }
  }
}

TEST(RecordTableTest, FullRoundTripIsEqual) {
  for (const RecordType* type : AllTypes()) {
    for (const bool high : {true, false}) {
      SCOPED_TRACE(std::string(type->full_name) + (high ? " high" : " low"));
      std::unique_ptr<Message> full = type->New();
      test::FillRecord(*full, {.high = high});
      const std::string before = full->SerializeAsString();
      Conversion<RowValues> row = type->to_orm(*full, Context());
      ASSERT_TRUE(row.status.ok()) << row.status.error().ToString();
      EXPECT_EQ(full->SerializeAsString(), before);  // the source is never changed
      Conversion<std::unique_ptr<Message>> back = type->to_pb(row.value, Context());
      ASSERT_TRUE(back.status.ok()) << back.status.error().ToString();
      // Fields without a column come back empty; the rest equal.
      std::unique_ptr<Message> want = type->New();
      want->CopyFrom(*full);
      std::set<const FieldDescriptor*> stored;
      for (const auto& [field, c] : ColumnsInFieldOrder(*type)) stored.insert(field);
      for (int i = 0; i < want->GetDescriptor()->field_count(); ++i) {
        const FieldDescriptor* f = want->GetDescriptor()->field(i);
        if (stored.count(f) == 0) want->GetReflection()->ClearField(want.get(), f);
      }
      EXPECT_TRUE(MessageDifferencer::Equals(*back.value, *want))
          << back.value->ShortDebugString() << "\nwant " << want->ShortDebugString();
      // And a row converted back again is the same row.
      Conversion<RowValues> again = type->to_orm(*back.value, Context());
      EXPECT_TRUE(again.status.ok());
      EXPECT_TRUE(again.value == row.value);
    }
  }
}

// Plants a fault with `plant` in a full copy of every record, once per
// column of `kind` whose field `accepts`, and checks that ToORM stops at
// that column with the error `plant` returns: the columns of the fields
// before it written and none after. Returns how many columns were tried.
template <typename Accepts, typename Plant>
int ExpectToORMStopsAtPlantedFault(Kind kind, Accepts accepts, Plant plant) {
  int columns_tried = 0;
  for (const RecordType* type : AllTypes()) {
    std::unique_ptr<Message> full = type->New();
    test::FillRecord(*full, {.high = true});
    const RowValues full_row = type->to_orm(*full, Context()).value;
    const RowValues empty_row = type->to_orm(*type->New(), Context()).value;
    const auto order = ColumnsInFieldOrder(*type);
    for (size_t pos = 0; pos < order.size(); ++pos) {
      const auto [field, c] = order[pos];
      if (type->columns[c].kind != kind || !accepts(*field)) continue;
      ++columns_tried;
      SCOPED_TRACE(std::string(type->full_name) + "." + field->name());
      std::unique_ptr<Message> bad = type->New();
      bad->CopyFrom(*full);
      const std::string expected = plant(*bad->GetReflection()->MutableMessage(bad.get(), field));
      Conversion<RowValues> row = type->to_orm(*bad, Context());
      if (row.status.ok()) {
        ADD_FAILURE() << "ToORM succeeded";
        continue;
      }
      EXPECT_EQ(row.status.error().ToString(), expected);
      for (size_t k = 0; k < order.size(); ++k) {
        const size_t col = order[k].second;
        EXPECT_TRUE(row.value[col] == (k < pos ? full_row[col] : empty_row[col])) << type->columns[col].name;
      }
    }
  }
  return columns_tried;
}

// A 15-byte UUID in any UUID field ends ToORM with the columns of the
// fields before it written and none after.
TEST(RecordTableTest, ShortUuidStopsAtItsField) {
  const int columns_tried = ExpectToORMStopsAtPlantedFault(
      Kind::kUuid, [](const FieldDescriptor&) { return true; },
      [](Message& id) {
        id.GetReflection()->SetString(&id, id.GetDescriptor()->FindFieldByName("uuid"), std::string(15, 'u'));
        return std::string("invalid UUID (got 15 bytes)");
      });
  EXPECT_GT(columns_tried, 0);
}

// Bytes that do not decode in any message column end ToPB with the
// runtime's error, the fields after it unset.
TEST(RecordTableTest, UndecodableMessageColumnStopsAtItsField) {
  int columns_seen = 0;
  for (const RecordType* type : AllTypes()) {
    std::unique_ptr<Message> full = type->New();
    test::FillRecord(*full, {.high = true});
    const RowValues full_row = type->to_orm(*full, Context()).value;
    const std::unique_ptr<Message> full_back = std::move(type->to_pb(full_row, Context()).value);
    const auto order = ColumnsInFieldOrder(*type);
    for (size_t pos = 0; pos < order.size(); ++pos) {
      const auto [field, c] = order[pos];
      if (type->columns[c].kind != Kind::kMessage) continue;
      ++columns_seen;
      SCOPED_TRACE(std::string(type->full_name) + "." + field->name());
      RowValues row = full_row;
      row[c] = std::optional<std::string>(std::string("\x0a\x05\x01", 3));  // a length beyond the end
      Conversion<std::unique_ptr<Message>> back = type->to_pb(row, Context());
      ASSERT_FALSE(back.status.ok());
      EXPECT_EQ(back.status.error().ToString(), "proto: cannot parse invalid wire-format data");
      const Message& pb = *back.value;
      const Reflection* r = pb.GetReflection();
      for (size_t k = 0; k < order.size(); ++k) {
        const FieldDescriptor* f = order[k].first;
        if (k < pos) {
          MessageDifferencer diff;
          std::vector<const FieldDescriptor*> only = {f};
          EXPECT_TRUE(diff.CompareWithFields(pb, *full_back, only, only)) << f->name();
        } else if (k > pos) {
          EXPECT_FALSE(f->is_repeated() ? r->FieldSize(pb, f) > 0 : r->HasField(pb, f)) << f->name();
        }
      }
    }
  }
  EXPECT_GT(columns_seen, 0);
}

// Whether a proto3 string field is reachable from `d` within `depth` more
// levels of nested messages.
bool ReachesString(const Descriptor& d, int depth) {
  for (int i = 0; i < d.field_count(); ++i) {
    const FieldDescriptor* f = d.field(i);
    if (f->type() == FieldDescriptor::TYPE_STRING &&
        f->file()->syntax() == google::protobuf::FileDescriptor::SYNTAX_PROTO3) {
      return true;
    }
    if (f->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE && depth > 0 && ReachesString(*f->message_type(), depth - 1)) {
      return true;
    }
  }
  return false;
}

// Puts text that is not UTF-8 into the first proto3 string reachable from
// `m` (a new entry of a repeated or map field on the way); returns that
// string's field.
const FieldDescriptor* PlantInvalidUtf8(Message& m, int depth) {
  const Reflection* r = m.GetReflection();
  for (int i = 0; i < m.GetDescriptor()->field_count(); ++i) {
    const FieldDescriptor* f = m.GetDescriptor()->field(i);
    if (f->type() == FieldDescriptor::TYPE_STRING &&
        f->file()->syntax() == google::protobuf::FileDescriptor::SYNTAX_PROTO3) {
      f->is_repeated() ? r->AddString(&m, f, "Zone \xff") : r->SetString(&m, f, "Zone \xff");
      return f;
    }
    if (f->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE && depth > 0 && ReachesString(*f->message_type(), depth - 1)) {
      return PlantInvalidUtf8(f->is_repeated() ? *r->AddMessage(&m, f) : *r->MutableMessage(&m, f), depth - 1);
    }
  }
  return nullptr;
}

// Fails the test on any protobuf log line while alive.
class FailOnProtobufLog {
 public:
  FailOnProtobufLog() : previous_(google::protobuf::SetLogHandler(&Fail)) {}
  ~FailOnProtobufLog() { google::protobuf::SetLogHandler(previous_); }

 private:
  static void Fail(google::protobuf::LogLevel, const char*, int, const std::string& message) {
    ADD_FAILURE() << "protobuf logged: " << message;
  }
  google::protobuf::LogHandler* previous_;
};

// Text that is not UTF-8 in a proto3 string anywhere within any message
// column ends ToORM there, the columns of the fields before it written and
// none after, and protobuf logs nothing.
TEST(RecordTableTest, InvalidUtf8StopsAtItsMessageColumn) {
  constexpr int kDepth = 4;
  const FailOnProtobufLog no_log;
  const int columns_tried = ExpectToORMStopsAtPlantedFault(
      Kind::kMessage, [](const FieldDescriptor& field) { return ReachesString(*field.message_type(), kDepth); },
      [](Message& column) {
        const FieldDescriptor* planted = PlantInvalidUtf8(column, kDepth);
        if (planted == nullptr) {
          ADD_FAILURE() << "no string planted in " << column.GetTypeName();
          return std::string();
        }
        return "proto: field " + planted->full_name() + " contains invalid UTF-8";
      });
  EXPECT_GT(columns_tried, 0);
}

TEST(RecordTableTest, ErasedConversionsCheckTheirInput) {
  const RecordType* alert = FindRecordType("manage_task_map.Alert");
  ASSERT_NE(alert, nullptr);
  const RecordType* other = FindRecordType("manage_task_map.DeviceAlertTime");
  ASSERT_NE(other, nullptr);
  Conversion<RowValues> row = alert->to_orm(*other->New(), Context());
  ASSERT_FALSE(row.status.ok());
  EXPECT_EQ(row.status.error().ToString(),
            "ToORM of manage_task_map.Alert: got a message of type manage_task_map.DeviceAlertTime");
  Conversion<std::unique_ptr<Message>> pb = alert->to_pb(RowValues(2), Context());
  EXPECT_EQ(pb.status.error().ToString(), "ToPB of manage_task_map.Alert: got 2 values for 11 columns");
  RowValues wrong(alert->columns.size(), FieldValue(true));
  pb = alert->to_pb(wrong, Context());
  EXPECT_EQ(pb.status.error().ToString(), "ToPB of manage_task_map.Alert: column alert_level: value of another kind");
}

// The records whose list request has a list filter, with that request.
struct FilteredRecord {
  const char* record;
  const char* request;
};
constexpr FilteredRecord kFilteredRecords[] = {
    {"manage_task_map.OperateConfigFile", "manage_task_map.ListConfigReq"},
    {"manage_task_map.ConfigGroup", "manage_task_map.ListConfigGroupReq"},
    {"manage_task_map.GroupConfigRelation", "manage_task_map.ListGroupConfigRelationReq"},
    {"manage_task_map.RobotGroupRelation", "manage_task_map.ListRobotGroupRelationReq"},
    {"manage_task_map.DiagEventInfo", "manage_task_map.ListDiagEventInfoReq"},
    {"manage_task_map.LastDiagEventTime", "manage_task_map.ListLastDiagEventTimeReq"},
    {"manage_task_map.BoardInfo", "manage_task_map.ListBoardInfoReq"},
    {"manage_task_map.DeviceBoardAssociation", "manage_task_map.ListDeviceBoardAssociationReq"},
    {"manage_task_map.IotDevice", "manage_task_map.ListIotDeviceReq"},
    {"manage_task_map.IotVendor", "manage_task_map.ListIotVendorReq"},
    {"manage_task_map.CompartmentData", "manage_task_map.ListCompartmentDataReq"},
    {"manage_task_map.MapData", "manage_task_map.ListMapReq"},
    {"manage_task_map.MapZoneRelation", "manage_task_map.ListMapZoneRelationReq"},
    {"manage_task_map.ZoneInfo", "manage_task_map.ListZoneInfoReq"},
    {"manage_task_map.ZoneData", "manage_task_map.ListZoneDataReq"},
    {"manage_task_map.Seg", "manage_task_map.ListSegReq"},
    {"manage_task_map.SegPoiRelation", "manage_task_map.ListSegPoiRelationReq"},
    {"manage_task_map.PointOfInterest", "manage_task_map.ListPoiReq"},
    {"manage_task_map.EditLayouts", "manage_task_map.ListEditLayoutReq"},
    {"manage_task_map.Task", "manage_task_map.ListTaskReq"},
    {"manage_task_map.SubTaskRelation", "manage_task_map.ListSubTaskRelationReq"},
    {"manage_task_map.SubTask", "manage_task_map.ListSubTaskReq"},
    {"manage_task_map.TaskSchedule", "manage_task_map.ListTaskScheduleReq"},
    {"manage_task_map.TaskReport", "manage_task_map.ListTaskReportReq"},
    {"manage_task_map.SubTaskReport", "manage_task_map.ListSubTaskReportReq"},
    {"manage_task_map.SubTaskTrace", "manage_task_map.ListSubTaskTraceReq"},
    {"manage_task_map.DailyReport", "manage_task_map.ListDailyReportReq"},
    {"manage_task_map.RobotDailyReport", "manage_task_map.ListRobotDailyReportReq"},
    {"updown_trans_task.UpDownSyncTaskInfo", "updown_trans_task.ListUpDownSyncTaskReq"},
};

// Exactly these records have a list filter entry; each takes its own list
// request (a request without a filter gives the query back as it was) and
// refuses any other message; every other record's entry is null.
TEST(RecordTableTest, ListFilterEntries) {
  std::map<std::string, std::string> filtered;
  for (const FilteredRecord& r : kFilteredRecords) filtered[r.record] = r.request;
  sql::Query given;
  given.Where("x = 1");
  size_t with_filter = 0;
  for (const RecordType* type : AllTypes()) {
    SCOPED_TRACE(std::string(type->full_name));
    const auto it = filtered.find(std::string(type->full_name));
    if (it == filtered.end()) {
      EXPECT_EQ(type->before_list, nullptr);
      continue;
    }
    ++with_filter;
    ASSERT_NE(type->before_list, nullptr);
    const Descriptor* request = DescriptorPool::generated_pool()->FindMessageTypeByName(it->second);
    ASSERT_NE(request, nullptr);
    std::unique_ptr<Message> req(google::protobuf::MessageFactory::generated_factory()->GetPrototype(request)->New());
    util::Result<sql::Query> q = type->before_list(*req, given);
    ASSERT_TRUE(q.ok()) << q.error().ToString();
    EXPECT_EQ(*q, given);
    q = type->before_list(*type->New(), given);
    ASSERT_FALSE(q.ok());
    EXPECT_EQ(q.error().ToString(), "BeforeList of " + std::string(type->full_name) + ": got a message of type " +
                                        std::string(type->full_name) + ", not " + it->second);
  }
  EXPECT_EQ(with_filter, std::size(kFilteredRecords));
}

// The entry is the filter: its conditions and its errors come through.
TEST(RecordTableTest, ListFilterEntryRunsTheFilter) {
  const RecordType* task = FindRecordType("manage_task_map.Task");
  ASSERT_NE(task, nullptr);
  ::manage_task_map::ListTaskReq tasks;
  tasks.mutable_filter()->mutable_customerid()->set_uuid(std::string(16, '\xab'));
  sql::Query given;
  given.Where("x = 1");
  util::Result<sql::Query> q = task->before_list(tasks, given);
  ASSERT_TRUE(q.ok()) << q.error().ToString();
  sql::Query want = given;
  want.Where("customer_id = 0xABABABABABABABABABABABABABABABAB");
  EXPECT_EQ(*q, want);

  const RecordType* seg = FindRecordType("manage_task_map.Seg");
  ASSERT_NE(seg, nullptr);
  ::manage_task_map::ListSegReq segs;
  segs.mutable_filter();
  q = seg->before_list(segs, given);
  ASSERT_FALSE(q.ok());
  EXPECT_EQ(q.error().ToString(), "ids is empty");
}

}  // namespace
}  // namespace brovin::orm
