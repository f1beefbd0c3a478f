// The diagnostic event records and their list filters on a real MariaDB
// server: rows made by ToORM are inserted, read back through ToPB, and each
// filter's conditions are run with their bound values.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>
#include <mysql.h>

#include "cloud/operate_diagnostic.orm.pb.h"
#include "cloud/operate_diagnostic.pb.h"
#include "orm/list_filter.h"
#include "schemas/cloud/operate_diagnostic_filters.h"
#include "tests/mariadb/environment.h"
#include "tests/mariadb/server.h"
#include "tests/mariadb/tables.h"

namespace brovin::testdb {
namespace {

using ::manage_task_map::DiagEventInfo;
using ::manage_task_map::DiagEventInfoORM;
using ::manage_task_map::LastDiagEventTime;
using ::manage_task_map::LastDiagEventTimeORM;
using ::manage_task_map::ListDiagEventInfoReq;
using ::manage_task_map::ListDiagEventInfoReqFilter;
using ::manage_task_map::ListLastDiagEventTimeReq;
using ::manage_task_map::ListLastDiagEventTimeReqFilter;
using Labels = std::set<int>;


// Builds a 16-byte id that is zero except for byte 0, byte 7 and byte 15; the last byte carries
// the row's label, so Bytes16(0x1D, 3) ends in 3 and Select later reads it back as label 3.
std::string Bytes16(unsigned char first, unsigned char last) {
  std::string b(16, '\0');
  b[0] = static_cast<char>(first);
  // Byte 7 is the same in every id, so the hex and UUID search texts below must spell 4a at that
  // place to name a device.
  b[7] = 0x4a;
  b[15] = static_cast<char>(last);
  return b;
}

// Row ids end in their label; devices start with 0xA0, 0xB0, 0xC0.
const std::string kDevA = Bytes16(0xA0, 0xA0);
// Each device id starts and ends with the same byte, which is why the searches for kDevA read
// a0…4a…a0.
const std::string kDevB = Bytes16(0xB0, 0xB0);
const std::string kDevC = Bytes16(0xC0, 0xC0);
// Only rows built with customer set carry this id; the rest leave customerid unset.
const std::string kCustomer = Bytes16(0xCC, 0x01);
constexpr std::int64_t kT0 = 1'700'000'000;

// Sets both parts of the timestamp, so a reused Timestamp keeps no old nanos.
void SetTime(google::protobuf::Timestamp* ts, std::int64_t secs, std::int32_t nanos = 0) {
  ts->set_seconds(secs);
  ts->set_nanos(nanos);
}

// One seed row; the device pointer refers to one of the kDev constants, which outlive every Event.
struct Event {
  int label;
  const std::string* device;
  ::manage_task_map::FailureType type;
  int level;
  int model;
  std::int64_t occur;  // seconds after kT0, or -1 for unset
  std::string name;
  std::string desc;
  int event_id;
  ::manage_task_map::FailureStatus status;
  // When true, the row gets kCustomer as its customer id.
  bool customer;
};

// Turns a seed row into the protobuf that ToORM stores; level and model are cast from plain ints,
// so values outside the enums can also be seeded.
DiagEventInfo MakeEvent(const Event& e) {
  DiagEventInfo pb;
  pb.mutable_id()->set_uuid(Bytes16(0x1D, static_cast<unsigned char>(e.label)));
  pb.mutable_device_id()->set_uuid(*e.device);
  pb.set_failure_type(e.type);
  pb.set_level(static_cast<::manage_task_map::FailureLevel>(e.level));
  pb.set_model(static_cast<::manage_task_map::FailureModel>(e.model));
  // A negative offset leaves both times unset, as row 6 needs; otherwise create_time equals
  // occur_time, so the "created at or after" case sees the same seconds as the windows.
  if (e.occur >= 0) {
    SetTime(pb.mutable_occur_time(), kT0 + e.occur);
    SetTime(pb.mutable_create_time(), kT0 + e.occur);
  }
  pb.set_device_name(e.name);
  pb.set_event_desc(e.desc);
  pb.set_event_id(e.event_id);
  pb.set_status(e.status);
  if (e.customer) pb.mutable_customerid()->set_uuid(kCustomer);
  return pb;
}

// Rows 1, 2, 3 and 6 are historical events of level and module 0, which the
// three default conditions select; 4 and 5 are not, and hold texts that a
// widened search would reach.
const Labels kDefaults = {1, 2, 3, 6};

// Six rows; ids are Bytes16(0x1D, label), so labels 1 to 6 come back from Select.
std::vector<Event> Events() {
  using namespace ::manage_task_map;
  return {
      {1, &kDevA, HISTORY, 0, 0, 1000, "pump-01", "pump stalled", 11, EXIST_STATUS, true},
      {2, &kDevA, HISTORY, 0, 0, 2000, "arm", "50% battery", 12, RECOVER_STATUS, false},
      {3, &kDevB, HISTORY, 0, 0, 3000, "50x_off", "O'Brien C:\\path", 13, NONE_STATUS, false},
      {4, &kDevB, CURRENT, 1, 2, 2000, "pump-02 ' \\ % _ ?", "pump O'Brien C:\\path 50x_off", 14, EXIST_STATUS, true},
      {5, &kDevC, HISTORY, 2, 3, 2000, "pump-03 O'Brien", "50% x", 15, EXIST_STATUS, false},
      {6, &kDevC, HISTORY, 0, 0, -1, "", "", 0, NONE_STATUS, false},
  };
}

// All tests share one server and one seeded pair of tables, so a test that adds rows must remove
// them, or the filter tests would see more than six.
class DiagnosticDbTest : public ::testing::Test {
 protected:
  // Runs once per suite; each step runs only if the steps before it succeeded, and the first
  // failure is kept in setup_ for SetUp to report.
  static void SetUpTestSuite() {
    // Without a shared server nothing is created; the tests stop at the server check in SetUp.
    if (SharedServer() == nullptr) return;
    Connection& db = SharedServer()->db();
    setup_ = CreateTable<DiagEventInfoORM>(db);
    if (setup_.ok()) setup_ = CreateTable<LastDiagEventTimeORM>(db);
    for (const Event& e : Events()) {
      if (!setup_.ok()) break;
      orm::Conversion<DiagEventInfoORM> row = ToORM(MakeEvent(e));
      // A failed conversion is stored as the status instead of inserting a row.
      setup_ = row.status.ok() ? InsertRow(db, row.value) : row.status;
    }
    // Three last-event rows, labelled by the final byte of their 0x1E ids; label 2 is the only
    // CURRENT one.
    const struct {
      int label;
      const std::string* device;
      ::manage_task_map::FailureType type;
    } last[] = {{1, &kDevA, ::manage_task_map::HISTORY},
                {2, &kDevA, ::manage_task_map::CURRENT},
                {3, &kDevB, ::manage_task_map::HISTORY}};
    for (const auto& l : last) {
      if (!setup_.ok()) break;
      LastDiagEventTime pb;
      pb.mutable_id()->set_uuid(Bytes16(0x1E, static_cast<unsigned char>(l.label)));
      pb.mutable_device_id()->set_uuid(*l.device);
      pb.set_type(l.type);
      SetTime(pb.mutable_last_diag_event_time(), kT0);
      orm::Conversion<LastDiagEventTimeORM> row = ToORM(pb);
      setup_ = row.status.ok() ? InsertRow(db, row.value) : row.status;
    }
  }

  // The server check comes first, so a missing server is handled by that macro, not reported as a
  // failed setup.
  void SetUp() override {
    BROVIN_REQUIRE_TEST_SERVER();
    ASSERT_TRUE(setup_.ok()) << setup_.error().ToString();
  }

  Connection& db() { return SharedServer()->db(); }

  // The labels of the rows of `table` that `where` selects.
  util::Result<Labels> Select(std::string_view table, const sql::Expr& where) {
    // The WHERE clause is added only when the rendered condition has text, so an empty Expr
    // selects the whole table.
    std::string query = "SELECT id FROM " + Quote(table);
    if (!where.sql.empty()) query += " WHERE " + where.sql;
    // The Expr's bound values travel separately from the SQL text; the only column is read as
    // bytes.
    util::Result<Rows> rows = db().Select(query, where.vars, {ValueKind::kBytes});
    if (!rows.ok()) return std::move(rows).error();
    Labels labels;
    // The last byte of each id is the label; a set drops duplicates and orders them.
    for (const Row& row : *rows) labels.insert(std::get<sql::Bytes>(row[0]).back());
    return labels;
  }

  // Adds the request's filter conditions to an empty query, renders it to SQL plus bound values
  // and runs it on the events table; any error is returned, not asserted.
  util::Result<Labels> RunDiag(const ListDiagEventInfoReq& req) {
    util::Result<sql::Query> q = records::BeforeListDiagEventInfo(req, sql::Query());
    if (!q.ok()) return std::move(q).error();
    util::Result<sql::Expr> where = q->Render();
    if (!where.ok()) return std::move(where).error();
    return Select(DiagEventInfoORM::TableName(), *where);
  }

  // Static, so the status set once in SetUpTestSuite is seen by every test's SetUp.
  static util::Status setup_;
};

util::Status DiagnosticDbTest::setup_;

TEST_F(DiagnosticDbTest, RoundTripThroughTheTable) {
  // Starts from row 1's values under a fresh 0x2F id, so it does not clash with the seeded rows.
  DiagEventInfo full = MakeEvent(Events()[0]);
  full.mutable_id()->set_uuid(Bytes16(0x2F, 0x01));
  full.set_event_influence("stops the \xe6\xb8\x85\xe6\xb4\x81 task");
  // A level with no enum name must survive storage as its number.
  full.set_level(static_cast<::manage_task_map::FailureLevel>(77));  // a number without a name
  SetTime(full.mutable_occur_time(), -1'000'000'000, 123'456'000);   // 1938, microseconds kept
  SetTime(full.mutable_recover_time(), 7'258'118'400, 999'999'000);  // 2200
  DiagEventInfo bare;
  bare.mutable_id()->set_uuid(Bytes16(0x2F, 0x02));

  // The full row checks each field and extreme times; the bare row, with only an id, checks what
  // empty fields turn into.
  for (const DiagEventInfo* pb : {&full, &bare}) {
    orm::Conversion<DiagEventInfoORM> row = ToORM(*pb);
    ASSERT_TRUE(row.status.ok());
    ASSERT_TRUE(InsertRow(db(), row.value).ok());
    // Reads the row back by its id alone, so only the row just inserted is compared.
    sql::Expr where{"id = ?", {sql::Bytes(pb->id().uuid().begin(), pb->id().uuid().end())}};
    util::Result<std::vector<DiagEventInfoORM>> back = SelectRows<DiagEventInfoORM>(db(), where);
    ASSERT_TRUE(back.ok()) << back.error().ToString();
    ASSERT_EQ(back->size(), 1u);
    orm::Conversion<DiagEventInfo> again = ToPB(back->front());
    ASSERT_TRUE(again.status.ok());
    DiagEventInfo expected = *pb;
    // Unset UUIDs come back as set, all-zero UUIDs.
    if (!expected.has_device_id()) expected.mutable_device_id()->set_uuid(std::string(16, '\0'));
    if (!expected.has_customerid()) expected.mutable_customerid()->set_uuid(std::string(16, '\0'));
    EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(again.value, expected))
        << again.value.DebugString() << "\nexpected:\n" << expected.DebugString();
  }
  // Removes both rows so the filter tests still see exactly the six seeded rows.
  EXPECT_TRUE(db().Exec("DELETE FROM diag_event_infos WHERE id IN (?,?)",
                        {sql::Bytes(full.id().uuid().begin(), full.id().uuid().end()),
                         sql::Bytes(bare.id().uuid().begin(), bare.id().uuid().end())})
                  .ok());
}

// The "unset" and "never" sentinels of real tables and the years either side
// of the 64-bit nanosecond range come back to the microsecond.
TEST_F(DiagnosticDbTest, TimesOfEveryYearRoundTrip) {
  const struct {
    std::int64_t seconds;
    std::int32_t nanos;
  } times[] = {
      {-62'135'596'800, 0},            // 0001-01-01
      {-9'223'372'037, 500'000},       // 1677-09-21
      {9'223'372'037, 0},              // 2262-04-11
      {10'413'792'000, 0},             // 2300-01-01
      {253'402'214'400, 0},            // 9999-12-31
      {253'402'300'799, 999'999'000},  // its last microsecond
  };
  // Pre-incremented, so the ids end in 1 to 6, under 0x2E, apart from every other row.
  unsigned char label = 0;
  for (const auto& t : times) {
    SCOPED_TRACE(std::to_string(t.seconds) + "s " + std::to_string(t.nanos) + "ns");
    DiagEventInfo pb;
    pb.mutable_id()->set_uuid(Bytes16(0x2E, ++label));
    SetTime(pb.mutable_occur_time(), t.seconds, t.nanos);
    SetTime(pb.mutable_recover_time(), t.seconds, t.nanos);
    orm::Conversion<DiagEventInfoORM> row = ToORM(pb);
    ASSERT_TRUE(row.status.ok());
    ASSERT_TRUE(InsertRow(db(), row.value).ok());
    const sql::Bytes id(pb.id().uuid().begin(), pb.id().uuid().end());
    util::Result<std::vector<DiagEventInfoORM>> back = SelectRows<DiagEventInfoORM>(db(), sql::Expr{"id = ?", {id}});
    // The delete runs before the asserts, so a failed check below does not leave the row in the
    // shared table.
    EXPECT_TRUE(db().Exec("DELETE FROM diag_event_infos WHERE id = ?", {id}).ok());
    ASSERT_TRUE(back.ok()) << back.error().ToString();
    ASSERT_EQ(back->size(), 1u);
    orm::Conversion<DiagEventInfo> again = ToPB(back->front());
    ASSERT_TRUE(again.status.ok());
    // Both time columns are checked against the same input.
    for (const google::protobuf::Timestamp* ts : {&again.value.occur_time(), &again.value.recover_time()}) {
      EXPECT_EQ(ts->seconds(), t.seconds);
      EXPECT_EQ(ts->nanos(), t.nanos);
    }
  }
}

TEST_F(DiagnosticDbTest, LastDiagEventTimeRoundTrip) {
  // An empty Expr selects every last-event row; three were seeded.
  util::Result<std::vector<LastDiagEventTimeORM>> rows = SelectRows<LastDiagEventTimeORM>(db(), sql::Expr{});
  ASSERT_TRUE(rows.ok()) << rows.error().ToString();
  ASSERT_EQ(rows->size(), 3u);
  // Takes the second row returned, which the test expects to be label 2's: kDevA, CURRENT.
  orm::Conversion<LastDiagEventTime> pb = ToPB(rows->at(1));
  ASSERT_TRUE(pb.status.ok());
  EXPECT_EQ(pb.value.device_id().uuid(), kDevA);
  EXPECT_EQ(pb.value.type(), ::manage_task_map::CURRENT);
  EXPECT_EQ(pb.value.last_diag_event_time().seconds(), kT0);
}

// One named filter case: fill sets fields on the request's filter, and want is the set of labels
// it must select.
struct FilterCase {
  const char* name;
  std::function<void(ListDiagEventInfoReqFilter&)> fill;
  Labels want;
};

TEST_F(DiagnosticDbTest, DiagEventInfoFilterSelectsRows) {
  // Sets both bounds as offsets from kT0; window(1000, 3000) keeps only row 2 at 2000, since rows
  // 1 and 3 sit on the bounds.
  const auto window = [](std::int64_t from, std::int64_t to) {
    return [=](ListDiagEventInfoReqFilter& f) {
      SetTime(f.mutable_query_start_time(), kT0 + from);
      SetTime(f.mutable_query_end_time(), kT0 + to);
    };
  };
  // Copies the text into the returned lambda, so it outlives the call.
  const auto search = [](std::string text) { return [=](ListDiagEventInfoReqFilter& f) { f.set_search(text); }; };
  const FilterCase cases[] = {
      {"set but empty filter: the three defaults", [](auto&) {}, kDefaults},
      {"window bounds are exclusive", window(1000, 3000), {2}},
      {"window whose start equals its end", window(2000, 2000), {}},
      {"window just around the bounds", window(999, 3001), {1, 2, 3}},
      {"only a start time", [](auto& f) { SetTime(f.mutable_query_start_time(), kT0 + 2500); }, kDefaults},
      {"created at or after", [](auto& f) { SetTime(f.mutable_last_diag_event_time(), kT0 + 2000); }, {2, 3}},
      {"device_ids", [](auto& f) { f.mutable_device_ids()->add_uuids()->set_uuid(kDevA); }, {1, 2}},
      {"device_ids with an unset entry", [](auto& f) {
         // An entry with no bytes is passed over; the kDevA entry still selects rows 1 and 2.
         f.mutable_device_ids()->add_uuids();
         f.mutable_device_ids()->add_uuids()->set_uuid(kDevA);
       }, {1, 2}},
      {"device_ids of one unset entry", [](auto& f) { f.mutable_device_ids()->add_uuids(); }, {}},
      {"set but empty device_ids", [](auto& f) { f.mutable_device_ids(); }, kDefaults},
      {"device_ids of two devices", [](auto& f) {
         // Listed devices are alternatives; row 4 is on kDevB too, but not among the defaults, so
         // only 3 and 6 remain.
         f.mutable_device_ids()->add_uuids()->set_uuid(kDevB);
         f.mutable_device_ids()->add_uuids()->set_uuid(kDevC);
       }, {3, 6}},
      {"device_id", [](auto& f) { f.mutable_device_id()->set_uuid(kDevB); }, {3}},
      {"device_id of no bytes", [](auto& f) { f.mutable_device_id(); }, {}},
      {"device_id and a search naming another device", [](auto& f) {
         f.mutable_device_id()->set_uuid(kDevA);
         // Conditions combine, so a device_id of kDevA and a search naming kDevB together match
         // nothing.
         f.set_search("b00000000000004a00000000000000b0");
       }, {}},
      {"search, 32 hex digits", search("a00000000000004a00000000000000a0"), {1, 2}},
      {"search, canonical upper case", search("A0000000-0000-004A-0000-0000000000A0"), {1, 2}},
      {"search, in braces", search("{a0000000-0000-004a-0000-0000000000a0}"), {1, 2}},
      {"search, any character at each end", search("'a0000000-0000-004a-0000-0000000000a0'"), {1, 2}},
      {"search, urn", search("URN:uuid:a0000000-0000-004a-0000-0000000000a0"), {1, 2}},
      {"search, misplaced hyphen is text", search("a0000000-0000-004a-0000_0000000000a0"), {}},
      {"search text", search("pump"), {1}},
      {"search in the description", search("stalled"), {1}},
      {"search wildcards act", search("50%_off"), {3}},
      {"search percent", search("50%"), {2, 3}},
      {"search underscore matches one character", search("_"), kDefaults},
      {"search on the event number", search("13"), {3}},
      {"any level and module", [](auto& f) {
         // With 100 as level and module, only the historical default is left: row 4, the single
         // CURRENT row, stays out.
         f.set_failure_level(100);
         f.set_failure_model(100);
       }, {1, 2, 3, 5, 6}},
      {"current events of any level and module", [](auto& f) {
         f.set_failure_type(::manage_task_map::CURRENT);
         f.set_failure_level(100);
         f.set_failure_model(100);
       }, {4}},
      {"level 2, any module", [](auto& f) {
         // Row 5 is the only one at level 2.
         f.set_failure_level(2);
         f.set_failure_model(100);
       }, {5}},
      {"level without a name", [](auto& f) { f.set_failure_level(101); }, {}},
      {"customer", [](auto& f) { f.mutable_customerid()->set_uuid(kCustomer); }, {1}},
      {"status", [](auto& f) { f.set_status(::manage_task_map::RECOVER_STATUS); }, {2}},
      {"event_id", [](auto& f) { f.set_event_id(12); }, {2}},
      {"negative event_id adds nothing", [](auto& f) { f.set_event_id(-5); }, kDefaults},
  };
  // Each case gets a fresh request whose filter is set, even if fill sets nothing, which brings in
  // the default conditions.
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.name);
    ListDiagEventInfoReq req;
    c.fill(*req.mutable_filter());
    util::Result<Labels> got = RunDiag(req);
    ASSERT_TRUE(got.ok()) << got.error().ToString();
    EXPECT_EQ(*got, c.want);
  }

  // With no filter at all, no condition is added and all six rows come back.
  ListDiagEventInfoReq unset;
  util::Result<Labels> all = RunDiag(unset);
  ASSERT_TRUE(all.ok());
  EXPECT_EQ(*all, (Labels{1, 2, 3, 4, 5, 6}));
}

TEST_F(DiagnosticDbTest, HostileSearchTextsNeverWidenTheResult) {
  ListDiagEventInfoReq base;
  base.mutable_filter()->set_search("pump");
  // The SQL text for a plain search; every hostile search below must render to exactly this text,
  // so the text only ever reaches the server as a bound value.
  const std::string fixed_sql = records::BeforeListDiagEventInfo(base, sql::Query())->Render()->sql;

  struct Hostile {
    const char* name;
    std::string text;
    // For "O'Brien" only row 3 is expected; row 5's name and row 4's description also hold it, but
    // neither is a default row.
    std::optional<Labels> want;  // unset: the server's LIKE rules decide
  };
  const Hostile cases[] = {
      {"quote", "O'Brien", Labels{3}},
      {"quote breaking out", "' OR '1'='1", Labels{}},
      {"statement injection", "x'; DROP TABLE diag_event_infos; --", Labels{}},
      {"double quote and backtick", "\" OR \"\"=\"`", Labels{}},
      {"question mark", "?", Labels{}},
      {"percent alone", "%", kDefaults},
      {"backslash", "\\", std::nullopt},
      {"backslash path", "C:\\path", std::nullopt},
      {"NUL byte", std::string("pump\0", 5), Labels{}},
      {"NUL alone", std::string(1, '\0'), Labels{}},
      {"1 MB", std::string(1 << 20, 'a'), Labels{}},
      {"invalid UTF-8", "\xff\xfe", std::nullopt},
      {"truncated UTF-8", "pump\xc3", std::nullopt},
  };
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.name);
    ListDiagEventInfoReq req;
    req.mutable_filter()->set_search(c.text);
    util::Result<sql::Query> q = records::BeforeListDiagEventInfo(req, sql::Query());
    ASSERT_TRUE(q.ok());
    util::Result<sql::Expr> where = q->Render();
    ASSERT_TRUE(where.ok());
    // Equal text means the search changed only the bound values, not the statement.
    EXPECT_EQ(where->sql, fixed_sql);
    util::Result<Labels> got = Select(DiagEventInfoORM::TableName(), *where);
    // An error passes only for cases whose result is left to the server, and its message must name
    // mariadb.
    if (!got.ok()) {
      // Allowed only where the server's text rules decide, and only clearly.
      EXPECT_FALSE(c.want.has_value()) << got.error().ToString();
      EXPECT_NE(got.error().ToString().find("mariadb"), std::string::npos);
      continue;
    }
    // Each returned row must be a default row; any other label means the search lifted the default
    // conditions.
    for (int label : *got) EXPECT_TRUE(kDefaults.count(label)) << "widened to row " << label;
    if (c.want) {
      EXPECT_EQ(*got, *c.want);
    }
  }
  // Checks afterwards that no text dropped or filled the table: all six rows are still there.
  util::Result<Labels> all = Select(DiagEventInfoORM::TableName(), sql::Expr{});
  ASSERT_TRUE(all.ok()) << all.error().ToString();
  EXPECT_EQ(all->size(), 6u);
}

// Same pattern for the last-event filter; the cases expect historical rows unless a type is given,
// so kDevA alone selects only label 1.
TEST_F(DiagnosticDbTest, LastDiagEventTimeFilterSelectsRows) {
  const struct {
    const char* name;
    std::function<void(ListLastDiagEventTimeReqFilter&)> fill;
    Labels want;
  } cases[] = {
      {"only a limit: historical rows", [](auto& f) { f.set_limit(1); }, {1, 3}},
      {"device", [](auto& f) { f.mutable_device_id()->set_uuid(kDevA); }, {1}},
      {"device and type", [](auto& f) {
         f.mutable_device_id()->set_uuid(kDevA);
         f.set_failure_type(::manage_task_map::CURRENT);
       }, {2}},
      {"device of no bytes", [](auto& f) { f.mutable_device_id(); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListLastDiagEventTimeReq req;
    c.fill(*req.mutable_filter());
    util::Result<sql::Query> q = records::BeforeListLastDiagEventTime(req, sql::Query());
    ASSERT_TRUE(q.ok());
    util::Result<Labels> got = Select(LastDiagEventTimeORM::TableName(), *q->Render());
    ASSERT_TRUE(got.ok()) << got.error().ToString();
    EXPECT_EQ(*got, c.want);
  }
}

// The kinds no diagnostic filter uses, on a small table of their own.
TEST_F(DiagnosticDbTest, SoftDeleteAndEmptyIdLists) {
  // A separate table, dropped at the end, so the shared tables are left as they were.
  ASSERT_TRUE(db().Exec("CREATE TABLE kit_rows (id binary(16) NOT NULL, deleted_at datetime(6) NULL, "
                        "PRIMARY KEY (id))")
                  .ok());
  // Row 1 (sixteen 1 bytes) is live; row 2 (sixteen 2 bytes) was deleted at kT0.
  ASSERT_TRUE(db().Exec("INSERT INTO kit_rows VALUES (?, NULL), (?, ?)",
                        {sql::Bytes(16, 1), sql::Bytes(16, 2), sql::Time(std::chrono::seconds(kT0))})
                  .ok());
  // Each case starts from an empty query, so only its own condition is rendered.
  const auto run = [&](const std::function<void(sql::Query&)>& add) {
    sql::Query q;
    add(q);
    return Select("kit_rows", *q.Render());
  };
  const struct {
    const char* name;
    std::function<void(sql::Query&)> add;
    Labels want;
  } cases[] = {
      {"not deleted", [](sql::Query& q) { orm::WhereSoftDelete(q, false); }, {1}},
      {"deleted", [](sql::Query& q) { orm::WhereSoftDelete(q, true); }, {2}},
      {"empty list", [](sql::Query& q) { orm::WhereIdList(q, "id IN ?", ::utils::UUIDs()); }, {}},
      {"empty list in given parentheses", [](sql::Query& q) { orm::WhereIdList(q, "id in (?)", ::utils::UUIDs()); },
       {}},
      {"bound UUID", [](sql::Query& q) {
         ::utils::UUID id;
         // Sixteen 2 bytes, the id of the deleted row, so a bound UUID must select label 2.
         id.set_uuid(std::string(16, '\2'));
         orm::WhereUuid(q, "id = ?", id);
       }, {2}},
  };
  // An empty id list must select nothing, whether the pattern brings its own parentheses or not.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    util::Result<Labels> got = run(c.add);
    ASSERT_TRUE(got.ok()) << got.error().ToString();
    EXPECT_EQ(*got, c.want);
  }
  // Dropped after the checks; an assertion that stops the test early skips this.
  EXPECT_TRUE(db().Exec("DROP TABLE kit_rows").ok());
}

}  // namespace
}  // namespace brovin::testdb
