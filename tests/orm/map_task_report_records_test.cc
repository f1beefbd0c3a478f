// The map, task and report record schemas as registered, and the row types and
// conversions of their 21 records.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include "cloud/operate_daily_report.orm.pb.h"
#include "cloud/operate_edit_layout.orm.pb.h"
#include "cloud/operate_map.orm.pb.h"
#include "cloud/operate_poi.orm.pb.h"
#include "cloud/operate_seg.orm.pb.h"
#include "cloud/operate_sub_task.orm.pb.h"
#include "cloud/operate_task.orm.pb.h"
#include "cloud/operate_task_report.orm.pb.h"
#include "cloud/operate_task_schedule.orm.pb.h"
#include "cloud/operate_updown_sync_task.orm.pb.h"
#include "cloud/operate_work_order.orm.pb.h"
#include "cloud/operate_zone.orm.pb.h"
#include "orm/bind.h"
#include "tests/orm/record_samples.h"
#include "tests/schema_checks.h"

namespace brovin::orm {
namespace {

namespace mtm = ::manage_task_map;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::util::MessageDifferencer;

// Joins two import lists in order. Nesting, as in Imports(Imports(a, b), c), builds a + b + c,
// which lets a file's own imports go before, between or after the shared ones.
std::vector<std::string> Imports(std::vector<std::string> before, std::vector<std::string> after = {}) {
  std::vector<std::string> all = std::move(before);
  all.insert(all.end(), after.begin(), after.end());
  return all;
}
// The shared imports in the order most record files declare them; position matters because the
// file check compares whole lists.
const std::vector<std::string> kStd = {"utils/uuid.proto", "google/protobuf/empty.proto", "orm/options.proto",
                                       "query/collection_operators.proto", "google/api/annotations.proto",
                                       "google/protobuf/timestamp.proto", "google/protobuf/field_mask.proto"};
// kStd without its first entry, so a file that puts its own imports right after "utils/uuid.proto"
// can be written as Imports({uuid, ...}, kStdAfterUuid).
const std::vector<std::string> kStdAfterUuid(kStd.begin() + 1, kStd.end());

TEST(MapTaskReportSchemaTest, Files) {
  // Each entry gives the file path, its package, the full ordered import list, and three counts
  // that ExpectSchemaFile compares. The daily report's imports are spelled out because empty.proto
  // comes last there instead of second, which no split of kStd gives.
  const test::SchemaFileExpectation files[] = {
      {"cloud/operate_map.proto", "manage_task_map", kStd, 22, 0, 1},
      {"cloud/operate_zone.proto", "manage_task_map", kStd, 43, 0, 1},
      {"cloud/operate_seg.proto", "manage_task_map",
       Imports({"utils/uuid.proto", "robot/pose.proto", "robot/task_center.proto"}, kStdAfterUuid), 22, 1, 1},
      {"cloud/operate_poi.proto", "manage_task_map",
       Imports(Imports({"utils/uuid.proto", "robot/pose.proto"}, kStdAfterUuid), {"cloud/map_types.proto"}), 11, 2, 1},
      {"cloud/operate_edit_layout.proto", "manage_task_map",
       Imports({"utils/uuid.proto", "robot/pose.proto"}, kStdAfterUuid), 11, 3, 1},
      {"cloud/operate_task.proto", "manage_task_map", Imports(kStd, {"robot/wc_clean_task.proto", "robot/pose.proto"}),
       22, 1, 1},
      {"cloud/operate_sub_task.proto", "manage_task_map",
       Imports(Imports({"utils/uuid.proto", "robot/task_center.proto"}, kStdAfterUuid), {"robot/wc_clean_task.proto"}),
       12, 0, 1},
      {"cloud/operate_task_schedule.proto", "manage_task_map", Imports(kStd, {"google/protobuf/duration.proto"}), 11, 2,
       1},
      {"cloud/operate_task_report.proto", "manage_task_map",
       Imports(kStd, {"robot/pose.proto", "robot/task_center.proto", "cloud/operate_task.proto",
                      "google/protobuf/duration.proto"}),
       31, 2, 1},
      {"cloud/operate_daily_report.proto", "manage_task_map",
       {"utils/uuid.proto", "orm/options.proto", "query/collection_operators.proto", "google/api/annotations.proto",
        "google/protobuf/timestamp.proto", "google/protobuf/field_mask.proto", "google/protobuf/empty.proto"},
       24, 0, 1},
      {"cloud/operate_updown_sync_task.proto", "updown_trans_task", Imports(kStd, {"robot/map_transmission.proto"}), 11,
       3, 1},
      {"cloud/operate_work_order.proto", "manage_task_map", kStd, 11, 2, 1},
  };
  for (const test::SchemaFileExpectation& f : files) test::ExpectSchemaFile(f);
  // The file option is the same in every record file, whatever the package.
  EXPECT_EQ(test::FindSchemaFile("cloud/operate_updown_sync_task.proto")->options().go_package(),
            test::FindSchemaFile("cloud/operate_alert.proto")->options().go_package());
}

// EnumValues yields name-number pairs in declaration order. Full lists are compared where short;
// otherwise only the size and last pair are compared. Numbers need not be contiguous, as
// TaskType's 101 and 201 show.
TEST(MapTaskReportSchemaTest, EnumValues) {
  using V = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(test::EnumValues("manage_task_map.TaskType"),
            (V{{"TaskTypeOnce", 0}, {"CronTaskTypeOnce", 1}, {"CronTaskTypeCycle", 2}, {"CronTaskTypePatrolCleaning", 3},
               {"BsTaskTypeSupply", 101}, {"BsTaskTypeSelfClean", 102}, {"TaskTypeCruise", 201}}));
  EXPECT_EQ(test::EnumValues("manage_task_map.SegType"),
            (V{{"unknow", 0}, {"closestool_compartment", 1}, {"urinal", 2}, {"public_zone", 3}}));
  EXPECT_EQ(test::EnumValues("manage_task_map.PoiType").size(), 12u);
  EXPECT_EQ(test::EnumValues("manage_task_map.PoiType").back(), (std::pair<std::string, int>{"urinalGroundTeachPoint", 11}));
  EXPECT_EQ(test::EnumValues("manage_task_map.PoiDescType"), (V{{"central", 0}, {"virtual_wall", 1}}));
  EXPECT_EQ(test::EnumValues("manage_task_map.EditLayoutType").back(), (std::pair<std::string, int>{"liftArea", 6}));
  EXPECT_EQ(test::EnumValues("manage_task_map.EditLayoutDescType"), (V{{"circle", 0}, {"block", 1}, {"virtualWall", 2}}));
  EXPECT_EQ(test::EnumValues("manage_task_map.EditLayoutRelationType"),
            (V{{"EditLayoutRelationTypeNone", 0}, {"EditLayoutRelationTypeIotConf", 1}}));
  EXPECT_EQ(test::EnumValues("manage_task_map.ScheduleRunType"),
            (V{{"ScheduleRunTypeNone", 0}, {"ScheduleRunTypeOnce", 1}, {"ScheduleRunTypeCycle", 2}}));
  EXPECT_EQ(test::EnumValues("manage_task_map.SubTaskReportStatus").back(),
            (std::pair<std::string, int>{"SubTaskReportStatusUnknown", 6}));
  EXPECT_EQ(test::EnumValues("updown_trans_task.SyncStatus"),
            (V{{"NOT_START", 0}, {"IN_PROGRESS", 1}, {"FAILED", 2}, {"SUCCESS", 3}}));
  EXPECT_EQ(test::EnumValues("updown_trans_task.ListUpDownSyncTaskCondition").back(),
            (std::pair<std::string, int>{"LIST_UP_DOWN_SYNC_BY_RELATED_CONTROLLER_ID", 3}));
  EXPECT_EQ(test::EnumValues("manage_task_map.WorkOrderType").back(),
            (std::pair<std::string, int>{"WorkOrderTypeSuggestion", 3}));
  EXPECT_EQ(test::EnumValues("manage_task_map.WorkOrderStatus").back(),
            (std::pair<std::string, int>{"WorkOrderStatusDone", 2}));
}

// The record field a row column converts: names compared without case and
// underscores ("toilet_work_list" and "ToiletWorkList").
int FieldIndexOfColumn(const google::protobuf::Descriptor& d, const Column& col) {
  // Lower-cases each character and drops underscores, so "ZoneID", "ZoneId" and "zone_id" all fold
  // to "zoneid". The cast to unsigned char keeps std::tolower defined for bytes above 127.
  const auto fold = [](std::string_view s) {
    std::string out;
    for (char c : s) {
      if (c != '_') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
  };
  for (int i = 0; i < d.field_count(); ++i) {
    if (fold(d.field(i)->name()) == fold(col.field)) return i;
  }
  // Returns -1 when no record field matches; CheckRecord asserts against that.
  return -1;
}

// Clears by declaration index, not field number, from first through the last field. Every field at
// or after that position becomes unset, which models the fields a stopped conversion never
// reached.
void ClearFieldsFrom(Message& msg, int first) {
  for (int i = first; i < msg.GetDescriptor()->field_count(); ++i) {
    msg.GetReflection()->ClearField(&msg, msg.GetDescriptor()->field(i));
  }
}

// Compares presence and values recursively, with repeated fields compared as ordered lists.
bool Same(const Message& a, const Message& b) { return MessageDifferencer::Equals(a, b); }

// The conversion rules every record follows, run over one record type: all
// unset, every field set, a short UUID in each UUID field, undecodable bytes
// in each message column.
template <typename Record, typename Row>
void CheckRecord() {
  const google::protobuf::Descriptor& d = *Record::descriptor();
  SCOPED_TRACE(d.full_name());

  // A default record must convert without error to a row whose every column equals a
  // default-constructed row.
  Conversion<Row> empty_row = ToORM(Record());
  ASSERT_TRUE(empty_row.status.ok());
  EXPECT_EQ(*ColumnValues(empty_row.value), *ColumnValues(Row()));  // zero UUIDs, NULL times and messages
  // The read-back record is compared with an empty record adjusted by AsReadBack to what reading
  // back yields.
  Record empty_back = ToPB(empty_row.value).value;
  Record want_empty;
  test::AsReadBack(want_empty);
  EXPECT_TRUE(Same(empty_back, want_empty)) << empty_back.ShortDebugString();

  // FillSample with seed 1 sets every field; source keeps an untouched copy so the check below can
  // show ToORM leaves its input unchanged.
  Record full;
  test::FillSample(full, 1);
  const Record source = full;
  Conversion<Row> row = ToORM(full);
  ASSERT_TRUE(row.status.ok()) << row.status.error().ToString();
  EXPECT_TRUE(Same(full, source));
  Conversion<Record> back = ToPB(row.value);
  ASSERT_TRUE(back.status.ok());
  // The expected read-back is the full record passed through AsReadBack, so only what the row
  // cannot carry may differ.
  Record want = full;
  test::AsReadBack(want);
  EXPECT_TRUE(Same(back.value, want)) << back.value.ShortDebugString() << "\nwant " << want.ShortDebugString();

  // Repeated fields and non-UUID messages are skipped; each remaining UUID field in turn gets 15
  // bytes of 'u' in its first field, the UUID bytes.
  for (int i = 0; i < d.field_count(); ++i) {
    const FieldDescriptor* f = d.field(i);
    if (f->is_repeated() || !test::IsUuid(f->message_type())) continue;
    SCOPED_TRACE(f->name());
    Record bad = full;
    Message* id = bad.GetReflection()->MutableMessage(&bad, f);
    id->GetReflection()->SetString(id, id->GetDescriptor()->field(0), std::string(15, 'u'));
    Conversion<Row> partial = ToORM(bad);
    ASSERT_FALSE(partial.status.ok());
    EXPECT_EQ(partial.status.error().ToString(), "invalid UUID (got 15 bytes)");
    // Converting the partial row back must give exactly the fields before index i. This proves
    // ToORM converts in declaration order and stops at the first bad UUID.
    Record written = full;  // the columns of the fields before the failing one
    ClearFieldsFrom(written, i);
    test::AsReadBack(written);
    EXPECT_TRUE(Same(ToPB(partial.value).value, written));
  }

  // Each message column is corrupted in turn, starting from the good row, to check ToPB stops at
  // that column.
  for (const Column& col : Row::kColumns) {
    if (col.kind != Kind::kMessage) continue;
    SCOPED_TRACE(col.name);
    const int i = FieldIndexOfColumn(d, col);
    ASSERT_GE(i, 0);
    Row bad = row.value;
    // VisitColumns passes each column with its row member. Only std::optional<std::string> members
    // can hold message bytes, and the address comparison picks the one column under test. This
    // works because col refers to an element of Row::kColumns itself, not a copy.
    bad.VisitColumns([&](const Column& c, auto& field) {
      if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::optional<std::string>>) {
        if (&c == &col) field = std::string("\xff\x01", 2);
      }
    });
    Conversion<Record> partial = ToPB(bad);
    ASSERT_FALSE(partial.status.ok());
    EXPECT_EQ(partial.status.error().ToString(), "proto: cannot parse invalid wire-format data");
    // Expected result: fields before the column as read back, the failing field present but empty,
    // and every later field cleared.
    Record built = want;  // the fields before, the failing one empty, none after
    ClearFieldsFrom(built, i);
    built.GetReflection()->MutableMessage(&built, d.field(i));
    EXPECT_TRUE(Same(partial.value, built)) << partial.value.ShortDebugString();
  }
}

// Runs the same checks on each record and row pair; SCOPED_TRACE inside CheckRecord names the
// record in any failure.
TEST(MapTaskReportRecordsTest, EveryRecordFollowsTheConversionRules) {
  CheckRecord<mtm::MapData, mtm::MapDataORM>();
  CheckRecord<mtm::MapZoneRelation, mtm::MapZoneRelationORM>();
  CheckRecord<mtm::ZoneInfo, mtm::ZoneInfoORM>();
  CheckRecord<mtm::ZoneData, mtm::ZoneDataORM>();
  CheckRecord<mtm::CompartmentDataController, mtm::CompartmentDataControllerORM>();
  CheckRecord<mtm::ZoneVerification, mtm::ZoneVerificationORM>();
  CheckRecord<mtm::Seg, mtm::SegORM>();
  CheckRecord<mtm::SegPoiRelation, mtm::SegPoiRelationORM>();
  CheckRecord<mtm::PointOfInterest, mtm::PointOfInterestORM>();
  CheckRecord<mtm::EditLayouts, mtm::EditLayoutsORM>();
  CheckRecord<mtm::Task, mtm::TaskORM>();
  CheckRecord<mtm::SubTaskRelation, mtm::SubTaskRelationORM>();
  CheckRecord<mtm::SubTask, mtm::SubTaskORM>();
  CheckRecord<mtm::TaskSchedule, mtm::TaskScheduleORM>();
  CheckRecord<mtm::TaskReport, mtm::TaskReportORM>();
  CheckRecord<mtm::SubTaskReport, mtm::SubTaskReportORM>();
  CheckRecord<mtm::SubTaskTrace, mtm::SubTaskTraceORM>();
  CheckRecord<mtm::DailyReport, mtm::DailyReportORM>();
  CheckRecord<mtm::RobotDailyReport, mtm::RobotDailyReportORM>();
  CheckRecord<::updown_trans_task::UpDownSyncTaskInfo, ::updown_trans_task::UpDownSyncTaskInfoORM>();
  CheckRecord<mtm::WorkOrder, mtm::WorkOrderORM>();
}

// Looks up a row column by its name. When none matches, it records a non-fatal failure and returns
// the first column, so the caller still gets a reference and the test continues.
template <typename Row>
const Column& ColumnNamed(std::string_view name) {
  for (const Column& c : Row::kColumns) {
    if (c.name == name) return c;
  }
  ADD_FAILURE() << "no column " << name;
  return Row::kColumns[0];
}

TEST(MapTaskReportRowsTest, KeysIndexesAndStoredTypes) {
  const Column& zone_id = ColumnNamed<mtm::ZoneInfoORM>("id");
  EXPECT_EQ(zone_id.type, "binary(16)");  // the UUID type's own: no default
  EXPECT_TRUE(zone_id.primary_key);
  EXPECT_EQ(ColumnNamed<mtm::ZoneVerificationORM>("id").type, "binary(16)");
  // ZoneData's key carries the default expression, while ZoneInfo's and ZoneVerification's keys do
  // not.
  EXPECT_EQ(ColumnNamed<mtm::ZoneDataORM>("id").type, "binary(16);default:(UUID_TO_BIN(UUID()))");
  // SubTaskTrace's key is an auto-increment int64 with no explicit type, unlike the UUID keys
  // above.
  const Column& trace = ColumnNamed<mtm::SubTaskTraceORM>("id");
  EXPECT_EQ(trace.kind, Kind::kInt64);
  EXPECT_TRUE(trace.primary_key);
  EXPECT_TRUE(trace.auto_increment);
  EXPECT_EQ(trace.type, "");
  // Index names as the stored tables have them, also where they do not fit
  // the column.
  EXPECT_EQ(ColumnNamed<mtm::SegPoiRelationORM>("seg_id").index, "idx_task_id");
  EXPECT_EQ(ColumnNamed<mtm::SegPoiRelationORM>("poi_id").index, "idx_sub_task_id");
  EXPECT_EQ(ColumnNamed<mtm::SubTaskRelationORM>("task_id").index, "idx_task_id");
  EXPECT_EQ(ColumnNamed<mtm::MapZoneRelationORM>("zone_id").index, "idx_zone_id");
  EXPECT_EQ(ColumnNamed<mtm::MapZoneRelationORM>("zone_id").type, "binary(16)");
  // Message columns do not share one stored type: start_point is tinyblob, while take_lift_point
  // is blob.
  EXPECT_EQ(ColumnNamed<mtm::PointOfInterestORM>("start_point").type, "tinyblob");
  EXPECT_EQ(ColumnNamed<mtm::PointOfInterestORM>("take_lift_point").type, "blob");
  // Row field names keep upper-case runs such as "PBStreamAddr" and "HAICLevel";
  // FieldIndexOfColumn's folding still matches them to their record fields.
  EXPECT_EQ(ColumnNamed<mtm::ZoneInfoORM>("pb_stream_addr").field, "PBStreamAddr");
  EXPECT_EQ(ColumnNamed<mtm::SegORM>("haic_level").field, "HAICLevel");
  EXPECT_EQ(ColumnNamed<mtm::SubTaskORM>("zone_id").field, "ZoneID");
  EXPECT_EQ(ColumnNamed<mtm::WorkOrderORM>("name").field, "Name");
  // The keyword columns, quoted for statements.
  EXPECT_EQ(ColumnNamed<mtm::SubTaskRelationORM>("order").quoted, "`order`");
  EXPECT_EQ(ColumnNamed<mtm::EditLayoutsORM>("order").quoted, "`order`");
  EXPECT_EQ(ColumnNamed<mtm::SubTaskORM>("desc").quoted, "`desc`");
  EXPECT_EQ(ColumnNamed<mtm::SubTaskReportORM>("desc").quoted, "`desc`");
  EXPECT_EQ(ColumnNamed<mtm::WorkOrderORM>("desc").quoted, "`desc`");
  // ColumnList joins each column's quoted form with commas in kColumns order, so the keyword
  // column keeps its backticks inside the list.
  EXPECT_EQ(ColumnList(mtm::SubTaskRelationORM::kColumns), "`deleted_at`,`id`,`order`,`sub_task_id`,`task_id`");
}

// Durations are stored as int64 nanoseconds, clamped at the int64 limits: 90 s + 500,000,000 ns
// stores 90,500,000,000 and reads back unchanged.
TEST(MapTaskReportConversionTest, DurationsAndTimes) {
  const struct {
    std::int64_t seconds;
    std::int32_t nanos;
    std::int64_t stored;
    std::int64_t back_seconds;
    std::int32_t back_nanos;
  } cases[] = {
      {90, 500'000'000, 90'500'000'000, 90, 500'000'000},
      {-1, -500'000'000, -1'500'000'000, -1, -500'000'000},
      {10'000'000'000, 0, std::numeric_limits<std::int64_t>::max(), 9'223'372'036, 854'775'807},
      {-10'000'000'000, 0, std::numeric_limits<std::int64_t>::min(), -9'223'372'036, -854'775'808},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    mtm::TaskSchedule s;
    s.mutable_rundura()->set_seconds(c.seconds);
    s.mutable_rundura()->set_nanos(c.nanos);
    Conversion<mtm::TaskScheduleORM> row = ToORM(s);
    EXPECT_EQ(row.value.RunDura, c.stored);
    mtm::TaskSchedule back = ToPB(row.value).value;
    EXPECT_EQ(back.rundura().seconds(), c.back_seconds);
    EXPECT_EQ(back.rundura().nanos(), c.back_nanos);
  }
  // An unset RunDura converts to NULL, and a default row reads back with no run duration.
  EXPECT_FALSE(ToORM(mtm::TaskSchedule()).value.RunDura.has_value());
  EXPECT_FALSE(ToPB(mtm::TaskScheduleORM()).value.has_rundura());

  mtm::TaskReport report;
  report.mutable_execution_time()->set_seconds(1);
  report.mutable_execution_time()->set_nanos(500'000'000);
  // One second plus 500,000,000 ns stores 1,500,000,000.
  EXPECT_EQ(ToORM(report).value.ExecutionTime, 1'500'000'000);

  mtm::WorkOrder order;  // the two times are independent
  order.mutable_updatedat()->set_seconds(-5);
  Conversion<mtm::WorkOrderORM> wo = ToORM(order);
  EXPECT_FALSE(wo.value.CreatedAt.has_value());
  // A negative seconds value is kept as it is in the stored Time.
  EXPECT_EQ(wo.value.UpdatedAt, (Time{-5, 0}));
  EXPECT_FALSE(ToPB(wo.value).value.has_createdat());
}

TEST(MapTaskReportConversionTest, StoredNumbers) {
  // Enumerations from other packages are stored as their numbers, as with the task-center type
  // here.
  mtm::SubTaskReport sub;
  sub.set_type(::task_center::SubTaskDescTypeStation);
  sub.set_status(mtm::TaskReportStatusFail);
  Conversion<mtm::SubTaskReportORM> sub_row = ToORM(sub);
  EXPECT_EQ(sub_row.value.Type, 1);
  EXPECT_EQ(sub_row.value.Status, 5);

  ::updown_trans_task::UpDownSyncTaskInfo sync;
  sync.set_sync_type(::updown_trans_task::SYNC_DOWNLOAD);
  sync.set_sync_status(::updown_trans_task::FAILED);
  sync.set_trans_type(::map_transmission::WORK_TRACK);
  Conversion<::updown_trans_task::UpDownSyncTaskInfoORM> sync_row = ToORM(sync);
  EXPECT_EQ(sync_row.value.SyncType, 1);
  EXPECT_EQ(sync_row.value.SyncStatus, 2);
  EXPECT_EQ(sync_row.value.TransType, 2);
  // The unset update time reads back unset.
  EXPECT_FALSE(ToPB(sync_row.value).value.has_update_at());

  mtm::Task task;
  task.set_type(mtm::TaskTypeCruise);
  // The stored number is the declared 201, not a position in the list.
  EXPECT_EQ(ToORM(task).value.Type, 201);

  mtm::SubTaskTrace trace;  // the key is copied, 0 included
  EXPECT_EQ(ToORM(trace).value.Id, 0);
  mtm::SubTaskTraceORM trace_row;
  // A non-zero key in the row reads back as the same id.
  trace_row.Id = 42;
  EXPECT_EQ(ToPB(trace_row).value.id(), 42);
}

TEST(MapTaskReportConversionTest, WorkStepsAndNestedLists) {
  mtm::SubTask sub;
  // The top-level work list is set only to show that it is dropped; the nested toilet list is
  // kept.
  sub.add_work_list(::wc_clean_task::OPEN_TOILET_LID);
  sub.mutable_toilet_work_list()->add_work_list(::wc_clean_task::TOILET_FLUSH);
  sub.mutable_toilet_work_list()->add_work_list(::wc_clean_task::OBSERVE_TOILET_STATUS);
  mtm::SubTask back = ToPB(ToORM(sub).value).value;
  EXPECT_EQ(back.work_list_size(), 0);  // not stored
  ASSERT_EQ(back.toilet_work_list().work_list_size(), 2);
  // Both steps survive in their original order.
  EXPECT_EQ(back.toilet_work_list().work_list(1), ::wc_clean_task::OBSERVE_TOILET_STATUS);

  // A set nested message with no fields of its own stores no bytes, as
  // distinct from an unset one (NULL); both read back as present and empty.
  mtm::Task task;
  task.mutable_observationpoint();
  // The empty but present message stores an empty string rather than NULL.
  EXPECT_EQ(ToORM(task).value.ObservationPoint, std::string());
  EXPECT_FALSE(ToORM(mtm::Task()).value.ObservationPoint.has_value());
  EXPECT_TRUE(ToPB(mtm::TaskORM()).value.has_observationpoint());

  mtm::ZoneData zone;
  // Two SegSets, each with one UUID filled from its name's first letter, so the second set's UUID
  // is sixteen 's' bytes.
  for (const char* name : {"first", "second"}) {
    mtm::SegSet* set = zone.mutable_segsets()->add_segsets();
    set->set_name(name);
    set->mutable_segids()->add_uuids()->set_uuid(std::string(16, name[0]));
  }
  mtm::ZoneData zone_back = ToPB(ToORM(zone).value).value;
  ASSERT_EQ(zone_back.segsets().segsets_size(), 2);
  EXPECT_EQ(zone_back.segsets().segsets(1).name(), "second");
  // Both the nested list's order and the UUID inside it survive the round trip.
  EXPECT_EQ(zone_back.segsets().segsets(1).segids().uuids(0).uuid(), std::string(16, 's'));
}

// A zone name that is not UTF-8, deep in the report's list of zones: such a
// list has no encoding that reads back, so ToORM stops at its column with the
// columns before it written.
TEST(MapTaskReportConversionTest, ZoneNameNotUtf8StopsAtItsColumn) {
  mtm::DailyReport report;
  test::FillSample(report, 1);
  // The sample is assumed to produce two sub-task maps; the bad name goes into the first.
  ASSERT_EQ(report.sub_task_maps().sub_task_map_size(), 2);
  report.mutable_sub_task_maps()->mutable_sub_task_map(0)->set_zone_name("Zone \xff");
  Conversion<mtm::DailyReportORM> row = ToORM(report);
  ASSERT_FALSE(row.status.ok());
  EXPECT_EQ(row.status.error().ToString(),
            "proto: field manage_task_map.SubTaskMap.zone_name contains invalid UTF-8");
  // The failing column stays NULL rather than holding a partial encoding.
  EXPECT_FALSE(row.value.SubTaskMaps.has_value());
  // CleanTimes, set by the sample, stays at 0 because it was not written.
  EXPECT_EQ(row.value.CleanTimes, 0);
  mtm::DailyReport written = report;
  // The field number minus one is used as the declaration index that ClearFieldsFrom takes; the
  // written expectation keeps only the fields before sub_task_maps.
  ClearFieldsFrom(written, mtm::DailyReport::kSubTaskMapsFieldNumber - 1);
  test::AsReadBack(written);
  EXPECT_TRUE(Same(ToPB(row.value).value, written)) << ToPB(row.value).value.ShortDebugString();
}

// The values include the smallest denormal and a NaN with its sign bit set. memcmp compares the
// stored bytes, so a changed NaN payload or sign would fail where == could not tell.
TEST(MapTaskReportConversionTest, FloatsBitForBit) {
  const float values[] = {0.5f, -0.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::quiet_NaN()};
  for (float v : values) {
    mtm::ZoneInfo zone;
    zone.set_resolution(v);
    zone.set_rotation(v);
    mtm::EditLayouts layout;
    layout.set_radius(v);
    // Resolution and rotation are set alike, but only rotation is read back and compared.
    const float zone_back = ToPB(ToORM(zone).value).value.rotation();
    const float radius_back = ToPB(ToORM(layout).value).value.radius();
    EXPECT_EQ(std::memcmp(&zone_back, &v, sizeof v), 0) << v;
    EXPECT_EQ(std::memcmp(&radius_back, &v, sizeof v), 0) << v;
  }
}

}  // namespace
}  // namespace brovin::orm
