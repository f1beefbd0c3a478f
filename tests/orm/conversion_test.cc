// ToORM / ToPB of records holding every column kind, hooks included, and the
// binding of rows to SQL values.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <google/protobuf/stubs/logging.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include "orm/bind.h"
#include "ormtest/kinds.orm.pb.h"
#include "ormtest/kinds.orm_hooks.h"

namespace ormtest {

// A function-local static, so each hook and the HookTest fixture share one Script; the fixture
// resets it before each test.
Script& HookScript() {
  static Script script;
  return script;
}

}  // namespace ormtest

using brovin::orm::Context;
using brovin::util::Error;
using brovin::util::Status;

// Counts the call, records the context's address and writes Name, and optionally When and Id,
// before failing on request. The tests read these to learn which row fields the conversion writes
// after this hook runs.
Status brovin::orm::Hooks<ormtest::Hooked>::BeforeToORM(const ormtest::Hooked&, const Context& ctx,
                                                          ormtest::HookedORM& row) {
  ormtest::Script& s = ormtest::HookScript();
  ++s.calls;
  s.context = &ctx;
  row.Name = s.before_name;
  if (s.before_when) row.When = s.before_when;
  if (s.before_sets_id) row.Id = gormtype::UUID(gormtype::UUID::Bytes{1, 2, 3});
  if (s.fail_before_to_orm) return Error(*s.fail_before_to_orm);
  return {};
}

// Only counts and fails on request, so `calls` shows whether the conversion got past the field
// copy.
Status brovin::orm::Hooks<ormtest::Hooked>::AfterToORM(const ormtest::Hooked&, const Context&, ormtest::HookedORM&) {
  ormtest::Script& s = ormtest::HookScript();
  ++s.calls;
  if (s.fail_after_to_orm) return Error(*s.fail_after_to_orm);
  return {};
}

// Runs before the fields are copied from the row, so a name set here survives only when the
// conversion stops early.
Status brovin::orm::Hooks<ormtest::HookedORM>::BeforeToPB(const ormtest::HookedORM&, const Context& ctx,
                                                            ormtest::Hooked& pb) {
  ormtest::Script& s = ormtest::HookScript();
  ++s.calls;
  s.context = &ctx;
  pb.set_name(s.before_name);
  if (s.fail_before_to_pb) return Error(*s.fail_before_to_pb);
  return {};
}

Status brovin::orm::Hooks<ormtest::HookedORM>::AfterToPB(const ormtest::HookedORM&, const Context&, ormtest::Hooked&) {
  ormtest::Script& s = ormtest::HookScript();
  ++s.calls;
  if (s.fail_after_to_pb) return Error(*s.fail_after_to_pb);
  return {};
}

namespace brovin::orm {
namespace {

using google::protobuf::util::MessageDifferencer;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Sixteen copies of one byte, the only UUID length ToORM accepts.
std::string Bytes16(char fill) { return std::string(16, fill); }

// The row-side UUID that Bytes16 with the same fill converts to.
gormtype::UUID Uuid(char fill) {
  gormtype::UUID::Bytes b;
  b.fill(static_cast<std::uint8_t>(fill));
  return gormtype::UUID(b);
}

// Every column gets a non-default value, including a negative duration and kMin for big. Tests
// start from this message and change one field.
ormtest::Kinds FullKinds() {
  ormtest::Kinds m;
  m.mutable_id()->set_uuid(Bytes16('a'));
  m.mutable_when()->set_seconds(1'700'000'000);
  m.mutable_when()->set_nanos(123'456'789);
  m.mutable_other_id()->set_uuid(Bytes16('b'));
  m.mutable_took()->set_seconds(-1);
  // Seconds and nanos share a sign, giving -1 * 1'000'000'000 - 500'000'000 = -1'500'000'000
  // stored nanoseconds.
  m.mutable_took()->set_nanos(-500'000'000);
  m.set_color(ormtest::GREEN);
  m.mutable_nested()->set_a(7);
  m.mutable_nested()->set_s("seven");
  m.set_raw(std::string("\0\xff", 2));
  m.set_name("name");
  m.set_small(-32);
  m.set_big(kMin);
  m.set_ratio(0.25f);
  m.set_flag(true);
  m.mutable_many()->add_uuids()->set_uuid(Bytes16('c'));
  return m;
}

TEST(ConversionTest, FullRecordRoundTrip) {
  ormtest::Kinds in = FullKinds();
  in.add_colors(ormtest::GREEN);  // no column: lost on the way to the row
  // Kept to check that ToORM leaves its input unchanged.
  const ormtest::Kinds before = in;

  Conversion<ormtest::KindsORM> row = ToORM(in);
  ASSERT_TRUE(row.status.ok()) << row.status.error().ToString();
  EXPECT_EQ(row.value.Id, Uuid('a'));
  EXPECT_EQ(row.value.OtherId, Uuid('b'));
  EXPECT_EQ(row.value.When, (Time{1'700'000'000, 123'456'789}));
  EXPECT_EQ(row.value.Took, -1'500'000'000);
  // The enum is stored as its number; the test expects 1 for GREEN.
  EXPECT_EQ(row.value.Color, 1);
  ormtest::Nested nested;
  ASSERT_TRUE(row.value.Nested.has_value());
  // A message column holds the serialized message bytes, not a copy of the message.
  ASSERT_TRUE(nested.ParseFromString(*row.value.Nested));
  EXPECT_EQ(nested.s(), "seven");
  EXPECT_EQ(row.value.Raw, std::string("\0\xff", 2));
  EXPECT_EQ(row.value.Big, kMin);
  EXPECT_TRUE(MessageDifferencer::Equals(in, before)) << "source changed";

  Conversion<ormtest::Kinds> back = ToPB(row.value);
  ASSERT_TRUE(back.status.ok());
  // A fresh FullKinds without the colors entry is what ToPB is expected to return.
  ormtest::Kinds want = FullKinds();
  EXPECT_TRUE(MessageDifferencer::Equals(back.value, want))
      << back.value.ShortDebugString() << "\nwant " << want.ShortDebugString();
}

TEST(ConversionTest, EmptyRecord) {
  Conversion<ormtest::KindsORM> row = ToORM(ormtest::Kinds());
  ASSERT_TRUE(row.status.ok());
  // An unset UUID field becomes the nil UUID, while unset time, duration and message fields become
  // nullopt.
  EXPECT_EQ(row.value.Id, gormtype::kNil);
  EXPECT_EQ(row.value.OtherId, gormtype::kNil);
  EXPECT_FALSE(row.value.When.has_value());
  EXPECT_FALSE(row.value.Took.has_value());
  EXPECT_FALSE(row.value.Nested.has_value());
  EXPECT_FALSE(row.value.Many.has_value());
  EXPECT_EQ(row.value.Name, "");
  EXPECT_EQ(row.value.Big, 0);

  Conversion<ormtest::Kinds> back = ToPB(row.value);
  ASSERT_TRUE(back.status.ok());
  // UUID and encoded message fields come back set; time and duration unset.
  ASSERT_TRUE(back.value.has_id());
  // The nil UUID converts back to sixteen zero bytes.
  EXPECT_EQ(back.value.id().uuid(), Bytes16('\0'));
  EXPECT_EQ(back.value.other_id().uuid(), Bytes16('\0'));
  EXPECT_TRUE(back.value.has_nested());
  EXPECT_EQ(back.value.nested().ByteSizeLong(), 0u);
  EXPECT_TRUE(back.value.has_many());
  EXPECT_FALSE(back.value.has_when());
  EXPECT_FALSE(back.value.has_took());
}

// A set but empty message encodes to "", which stays distinct from nullopt; ToPB therefore marks
// it set again.
TEST(ConversionTest, SetButEmptyNestedMessageIsEmptyNotNull) {
  ormtest::Kinds in;
  in.mutable_nested();
  Conversion<ormtest::KindsORM> row = ToORM(in);
  ASSERT_TRUE(row.value.Nested.has_value());
  EXPECT_EQ(*row.value.Nested, "");
  EXPECT_FALSE(row.value.Many.has_value());
  EXPECT_TRUE(ToPB(row.value).value.has_nested());
}

TEST(ConversionTest, BadUuidStopsAtTheFieldWithTheRowSoFar) {
  struct Case {
    const char* name;
    std::string id;
    std::string other_id;
    std::string error;
    bool id_written;
  };
  // Only raw 16-byte UUIDs are accepted, so the 36-character text form fails like a short value.
  const Case cases[] = {
      {"second field 15 bytes", Bytes16('a'), std::string(15, 'b'), "invalid UUID (got 15 bytes)", true},
      {"second field empty", Bytes16('a'), "", "invalid UUID (got 0 bytes)", true},
      {"first field text", "6ba7b810-9dad-11d1-80b4-00c04fd430c8", Bytes16('b'), "invalid UUID (got 36 bytes)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ormtest::Kinds in = FullKinds();
    in.mutable_id()->set_uuid(c.id);
    in.mutable_other_id()->set_uuid(c.other_id);
    const ormtest::Kinds before = in;
    Conversion<ormtest::KindsORM> row = ToORM(in);
    ASSERT_FALSE(row.status.ok());
    EXPECT_EQ(row.status.error().ToString(), c.error);
    // id_written holds when other_id is the failing field, because id is converted first; when id
    // itself fails, neither column is written.
    EXPECT_EQ(row.value.Id, c.id_written ? Uuid('a') : gormtype::kNil);
    EXPECT_EQ(row.value.When.has_value(), c.id_written);  // declared between the two UUIDs
    EXPECT_EQ(row.value.OtherId, gormtype::kNil);
    EXPECT_FALSE(row.value.Took.has_value());  // declared after: never converted
    EXPECT_EQ(row.value.Name, "");
    EXPECT_EQ(row.value.Color, 0);
    EXPECT_TRUE(MessageDifferencer::Equals(in, before));
  }
}

// A duration is stored as int64 nanoseconds, seconds * 1e9 + nanos, and saturates at kMin or kMax.
// ToPB splits it with both parts sharing the sign, so kMax gives 9'223'372'036 s and 854'775'807
// ns.
TEST(ConversionTest, Durations) {
  struct Case {
    std::int64_t seconds;
    std::int32_t nanos;
    std::int64_t stored;
    std::int64_t back_seconds;
    std::int32_t back_nanos;
  };
  const Case cases[] = {
      {-1, -500'000'000, -1'500'000'000, -1, -500'000'000},
      {0, 999'999'999, 999'999'999, 0, 999'999'999},
      {0, -1, -1, 0, -1},
      {10'000'000'000, 0, kMax, 9'223'372'036, 854'775'807},
      {-10'000'000'000, 0, kMin, -9'223'372'036, -854'775'808},
      {9'223'372'036, 854'775'807, kMax, 9'223'372'036, 854'775'807},   // exactly the largest count
      {9'223'372'036, 854'775'808, kMax, 9'223'372'036, 854'775'807},   // one past it
      {-9'223'372'036, -854'775'808, kMin, -9'223'372'036, -854'775'808},
      {-9'223'372'036, -854'775'809, kMin, -9'223'372'036, -854'775'808},
      {-9'223'372'037, 999'999'999, -9'223'372'036'000'000'001, -9'223'372'036, -1},  // fits once nanos count
      {kMax, 999'999'999, kMax, 9'223'372'036, 854'775'807},
      {kMin, -999'999'999, kMin, -9'223'372'036, -854'775'808},
      {0, std::numeric_limits<std::int32_t>::max(), 2'147'483'647, 2, 147'483'647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.seconds) + "s " + std::to_string(c.nanos) + "ns");
    ormtest::Kinds in;
    in.mutable_took()->set_seconds(c.seconds);
    in.mutable_took()->set_nanos(c.nanos);
    Conversion<ormtest::KindsORM> row = ToORM(in);
    ASSERT_TRUE(row.value.Took.has_value());
    EXPECT_EQ(*row.value.Took, c.stored);
    Conversion<ormtest::Kinds> back = ToPB(row.value);
    EXPECT_EQ(back.value.took().seconds(), c.back_seconds);
    EXPECT_EQ(back.value.took().nanos(), c.back_nanos);
  }
}

// A time is stored as seconds plus nanos normalized into [0, 1e9), with no limit to the 64-bit
// nanosecond range. {1, -1} borrows to {0, 999'999'999}, {0, 2'000'000'001} carries to {2, 1}, and
// a carry past kMax or a borrow past kMin saturates instead.
TEST(ConversionTest, Times) {
  struct Case {
    std::int64_t seconds;
    std::int32_t nanos;
    Time stored;
  };
  const Case cases[] = {
      {0, 0, {0, 0}},
      {-1, 999'999'999, {-1, 999'999'999}},                  // 1969-12-31T23:59:59.999999999Z
      {-62'135'596'800, 0, {-62'135'596'800, 0}},            // 0001-01-01
      {253'402'300'799, 999'999'999, {253'402'300'799, 999'999'999}},  // 9999-12-31
      {10'000'000'000, 5, {10'000'000'000, 5}},              // after 2262
      {-10'000'000'000, 5, {-10'000'000'000, 5}},            // before 1678
      {1, -1, {0, 999'999'999}},                             // nanos out of range are carried
      {0, 2'000'000'001, {2, 1}},
      {kMax, 1'000'000'000, {kMax, 999'999'999}},            // saturates instead of overflowing
      {kMin, -1, {kMin, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.seconds) + "s " + std::to_string(c.nanos) + "ns");
    ormtest::Kinds in;
    in.mutable_when()->set_seconds(c.seconds);
    in.mutable_when()->set_nanos(c.nanos);
    Conversion<ormtest::KindsORM> row = ToORM(in);
    ASSERT_TRUE(row.value.When.has_value());
    EXPECT_EQ(*row.value.When, c.stored);
    Conversion<ormtest::Kinds> back = ToPB(row.value);
    // ToPB is checked against the stored value, not the input, because normalization is not
    // undone.
    EXPECT_EQ(back.value.when().seconds(), c.stored.seconds);
    EXPECT_EQ(back.value.when().nanos(), c.stored.nanos);
  }
}

// Numbers with no enumerator, including negative ones and the int32 maximum, pass through both
// directions unchanged.
TEST(ConversionTest, EnumNumbersWithoutNamesAreKept) {
  for (int number : {7, -3, std::numeric_limits<std::int32_t>::max()}) {
    ormtest::Kinds in;
    in.set_color(static_cast<ormtest::Color>(number));
    Conversion<ormtest::KindsORM> row = ToORM(in);
    EXPECT_EQ(row.value.Color, number);
    EXPECT_EQ(static_cast<int>(ToPB(row.value).value.color()), number);
  }
}

TEST(ConversionTest, UndecodableMessageColumnStopsToPB) {
  ormtest::KindsORM row = ToORM(FullKinds()).value;
  // The value is deliberately not a complete encoding of Nested.
  row.Nested = std::string("\x0a\x05", 2) + "ab";  // field 1 as a 5-byte string, cut short
  const ormtest::KindsORM before = row;
  Conversion<ormtest::Kinds> back = ToPB(row);
  ASSERT_FALSE(back.status.ok());
  EXPECT_EQ(back.status.error().ToString(), "proto: cannot parse invalid wire-format data");
  // ToPB stops at the nested column: fields declared before it are set, raw after it stays empty,
  // and the row is not modified.
  EXPECT_TRUE(back.value.has_id());
  EXPECT_TRUE(back.value.has_nested());
  EXPECT_EQ(back.value.raw(), "");  // declared after the nested message
  EXPECT_FALSE(back.value.has_many());
  EXPECT_EQ(row.Nested, before.Nested);
}

// Collects protobuf's log lines while alive.
class ProtobufLog {
 public:
  // Installs Collect and keeps the previous handler to restore on destruction. Lines is static
  // because the handler is a plain function pointer with no object to write to.
  ProtobufLog() { previous_ = google::protobuf::SetLogHandler(&Collect); }
  ~ProtobufLog() {
    google::protobuf::SetLogHandler(previous_);
    // Cleared so the next object starts with no lines from an earlier case.
    Lines().clear();
  }
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }

 private:
  static void Collect(google::protobuf::LogLevel, const char*, int, const std::string& message) {
    Lines().push_back(message);
  }
  google::protobuf::LogHandler* previous_;
};

// A proto3 string that is not UTF-8 anywhere in a message column has no
// encoding that reads back: ToORM stops at that column, with the row so far,
// and protobuf logs nothing.
TEST(ConversionTest, InvalidUtf8InAMessageColumnStopsToORM) {
  struct Case {
    const char* name;
    void (*set)(ormtest::Nested&);
    // The full proto field name the error must report.
    std::string field;  // "" when the column encodes
  };
  const Case cases[] = {
      {"string", [](ormtest::Nested& n) { n.set_s("Zone \xff"); }, "ormtest.Nested.s"},
      {"map key", [](ormtest::Nested& n) { (*n.mutable_labels())["k\xc3"] = "v"; }, "ormtest.Nested.LabelsEntry.key"},
      {"map value", [](ormtest::Nested& n) { (*n.mutable_labels())["k"] = "\xed\xa0\x80"; },
       "ormtest.Nested.LabelsEntry.value"},
      {"repeated string",
       [](ormtest::Nested& n) {
         n.add_tags("ok");
         n.add_tags("\x80");
       },
       "ormtest.Nested.tags"},
      {"nested repeated message",
       [](ormtest::Nested& n) {
         n.add_children()->set_s("ok");
         n.add_children()->add_children()->set_text("Zone \xe6\xb8");
       },
       "ormtest.Nested.text"},
      {"oneof string", [](ormtest::Nested& n) { n.set_text("\xc0\xaf"); }, "ormtest.Nested.text"},
      {"bytes hold anything", [](ormtest::Nested& n) { n.add_children()->set_blob("\xff\xfe"); }, ""},
      {"valid text", [](ormtest::Nested& n) { (*n.mutable_labels())["\xe6\xb8\x85"] = "\xf0\x9f\x98\x80"; }, ""},
  };
  // Each case mutates only the nested message of a full record, so every column before Nested is
  // expected to hold its FullKinds value.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ormtest::Kinds in = FullKinds();
    c.set(*in.mutable_nested());
    // Constructed after the message is built and before ToORM, so only lines logged during the
    // conversion are collected.
    const ProtobufLog log;
    Conversion<ormtest::KindsORM> row = ToORM(in);
    // front() is read only when the list is non-empty, since gtest streams the message only when
    // the check fails.
    EXPECT_TRUE(ProtobufLog::Lines().empty()) << ProtobufLog::Lines().front();
    if (c.field.empty()) {
      ASSERT_TRUE(row.status.ok()) << row.status.error().ToString();
      Conversion<ormtest::Kinds> back = ToPB(row.value);
      ASSERT_TRUE(back.status.ok()) << back.status.error().ToString();
      // Valid text and bytes fields must survive the whole round trip.
      EXPECT_TRUE(MessageDifferencer::Equals(back.value, in));
      continue;
    }
    ASSERT_FALSE(row.status.ok());
    EXPECT_EQ(row.status.error().ToString(), "proto: field " + c.field + " contains invalid UTF-8");
    // The columns of the fields declared before it, and no more.
    EXPECT_EQ(row.value.Id, Uuid('a'));
    EXPECT_EQ(row.value.Took, -1'500'000'000);
    EXPECT_EQ(row.value.Color, 1);
    // A failing message column is left unset rather than partly written.
    EXPECT_FALSE(row.value.Nested.has_value());
    EXPECT_EQ(row.value.Raw, "");
    EXPECT_EQ(row.value.Name, "");
    EXPECT_FALSE(row.value.Many.has_value());
  }
}

class HookTest : public ::testing::Test {
 protected:
  // Replaces the shared Script with a default one, so counters and failure settings never leak
  // between tests.
  void SetUp() override { ormtest::HookScript() = ormtest::Script(); }
  ormtest::Script& script() { return ormtest::HookScript(); }
};

TEST_F(HookTest, BeforeToORMErrorReturnsTheRowAsTheHookLeftIt) {
  script().before_name = "from hook";
  script().fail_before_to_orm = "before failed";
  ormtest::Hooked in;
  in.set_name("from message");
  in.mutable_when()->set_seconds(5);
  Context ctx;
  // The context is passed through by reference; the hook records its address, and the test
  // compares it below.
  Conversion<ormtest::HookedORM> row = ToORM(in, ctx);
  ASSERT_FALSE(row.status.ok());
  EXPECT_EQ(row.status.error().ToString(), "before failed");
  // Name keeps the hook's value and When stays unset even though the message sets both, so the
  // field copy runs only after BeforeToORM succeeds.
  EXPECT_EQ(row.value.Name, "from hook");
  EXPECT_FALSE(row.value.When.has_value());
  EXPECT_EQ(script().calls, 1);  // AfterToORM not called
  EXPECT_EQ(script().context, &ctx);
}

// AfterToORM fails only after every field is copied, so the returned row is complete and both
// hooks were called.
TEST_F(HookTest, AfterToORMErrorComesWithTheCompleteRow) {
  script().fail_after_to_orm = "after failed";
  ormtest::Hooked in;
  in.set_name("n");
  Conversion<ormtest::HookedORM> row = ToORM(in);
  EXPECT_EQ(row.status.error().ToString(), "after failed");
  EXPECT_EQ(row.value.Name, "n");
  EXPECT_EQ(script().calls, 2);
}

TEST_F(HookTest, BeforeToORMValuesAndUnsetFields) {
  // An unset time leaves the hook's value; an unset UUID writes the nil UUID.
  script().before_when = Time{42, 0};
  script().before_sets_id = true;
  Conversion<ormtest::HookedORM> row = ToORM(ormtest::Hooked());
  ASSERT_TRUE(row.status.ok());
  EXPECT_EQ(row.value.When, (Time{42, 0}));
  // The hook's Id is overwritten with the nil UUID because the field copy runs after BeforeToORM.
  EXPECT_EQ(row.value.Id, gormtype::kNil);
}

TEST_F(HookTest, ToPBHooks) {
  ormtest::HookedORM row;
  row.Name = "row";
  script().before_name = "hook";
  script().fail_before_to_pb = "before pb";
  Conversion<ormtest::Hooked> pb = ToPB(row);
  EXPECT_EQ(pb.status.error().ToString(), "before pb");
  EXPECT_EQ(pb.value.name(), "hook");
  EXPECT_FALSE(pb.value.has_id());

  // Called directly to reset the shared Script between the phases of this test.
  SetUp();
  script().fail_after_to_pb = "after pb";
  pb = ToPB(row);
  EXPECT_EQ(pb.status.error().ToString(), "after pb");
  // The row's name replaces the hook's, since the fields are copied after BeforeToPB.
  EXPECT_EQ(pb.value.name(), "row");
  EXPECT_EQ(script().calls, 2);

  // A column that does not decode ends the conversion before AfterToPB.
  SetUp();
  script().fail_after_to_pb = "after pb";
  row.Nested = "\xff";
  pb = ToPB(row);
  EXPECT_EQ(pb.status.error().ToString(), "proto: cannot parse invalid wire-format data");
  // Only BeforeToPB ran; the decode failure returns before AfterToPB.
  EXPECT_EQ(script().calls, 1);
}

TEST(BindTest, ColumnValuesAndScanBack) {
  ormtest::KindsORM row = ToORM(FullKinds()).value;
  util::Result<std::vector<sql::Value>> values = ColumnValues(row);
  ASSERT_TRUE(values.ok()) << values.error().ToString();
  ASSERT_EQ(values->size(), ormtest::KindsORM::kColumns.size());
  // Finds a value by column name, because ColumnValues yields one value per kColumns entry in the
  // same order.
  auto at = [&](std::string_view column) -> const sql::Value& {
    for (size_t i = 0; i < ormtest::KindsORM::kColumns.size(); ++i) {
      if (ormtest::KindsORM::kColumns[i].name == column) return (*values)[i];
    }
    ADD_FAILURE() << "no column " << column;
    // Returns the first value after recording the failure, so the lambda still has a reference to
    // return.
    return (*values)[0];
  };
  EXPECT_EQ(std::get<sql::Bytes>(at("id")), sql::Bytes(16, 'a'));
  EXPECT_EQ(std::get<std::int64_t>(at("took")), -1'500'000'000);
  EXPECT_EQ(std::get<std::int64_t>(at("color")), 1);
  EXPECT_EQ(std::get<sql::Bytes>(at("raw")), (sql::Bytes{0, 0xff}));
  EXPECT_EQ(std::get<std::string>(at("name")), "name");
  EXPECT_EQ(std::get<bool>(at("flag")), true);
  EXPECT_EQ(std::get<double>(at("ratio")), 0.25);
  // Bound to the microsecond, as a DATETIME(6) column keeps it.
  EXPECT_EQ(FromSqlTime(std::get<sql::Time>(at("when"))), (Time{1'700'000'000, 123'456'000}));

  ormtest::KindsORM scanned;
  Status s = ScanColumns(*values, scanned);
  ASSERT_TRUE(s.ok()) << s.error().ToString();
  ormtest::Kinds want = FullKinds();
  // The expected nanos are cut to the microsecond to match what was bound.
  want.mutable_when()->set_nanos(123'456'000);
  EXPECT_TRUE(MessageDifferencer::Equals(ToPB(scanned).value, want));

  // Unset nullable columns bind NULL and scan back as null.
  values = ColumnValues(ormtest::KindsORM());
  EXPECT_TRUE(std::holds_alternative<sql::Null>(at("when")));
  EXPECT_TRUE(std::holds_alternative<sql::Null>(at("took")));
  EXPECT_TRUE(std::holds_alternative<sql::Null>(at("nested")));
  // Pre-set so the test shows that scanning NULL clears the field rather than leaving it alone.
  scanned.When = Time{1, 0};
  ASSERT_TRUE(ScanColumns(*values, scanned).ok());
  EXPECT_FALSE(scanned.When.has_value());
  EXPECT_FALSE(scanned.Nested.has_value());
}

// Every valid timestamp (years 1 to 9999) comes back from its bound value
// unchanged, down to the microsecond, also outside the 64-bit nanosecond
// range (1677-09-21 .. 2262-04-11).
TEST(BindTest, TimesOfEveryYearScanBackUnchanged) {
  const Time cases[] = {
      {-62'135'596'800, 0},                // 0001-01-01, an "unset" sentinel
      {-62'135'596'800, 1'000},            // its first microsecond
      {-9'224'000'000, 0},                 // 1677-09-13
      {-9'223'372'037, 0},                 // 1677-09-21T00:12:43, first second outside it
      {-9'223'372'036, 0},                 // the second after: inside
      {-1, 999'999'000},                   // 1969-12-31T23:59:59.999999
      {0, 0},
      {9'223'372'037, 0},                  // 2262-04-11T23:47:17, first second past it
      {10'413'792'000, 0},                 // 2300-01-01
      {253'402'214'400, 0},                // 9999-12-31, a "never" sentinel
      {253'402'300'799, 999'999'000},      // its last microsecond
  };
  for (const Time& t : cases) {
    SCOPED_TRACE(std::to_string(t.seconds) + "s " + std::to_string(t.nanos) + "ns");
    ormtest::Kinds in;
    in.mutable_when()->set_seconds(t.seconds);
    in.mutable_when()->set_nanos(t.nanos);
    util::Result<std::vector<sql::Value>> values = ColumnValues(ToORM(in).value);
    ASSERT_TRUE(values.ok()) << values.error().ToString();
    ormtest::KindsORM scanned;
    ASSERT_TRUE(ScanColumns(*values, scanned).ok());
    ASSERT_TRUE(scanned.When.has_value());
    // Exact equality holds because every case's nanos are a whole number of microseconds, the
    // precision kept by binding.
    EXPECT_EQ(*scanned.When, t);
    Conversion<ormtest::Kinds> back = ToPB(scanned);
    EXPECT_EQ(back.value.when().seconds(), t.seconds);
    EXPECT_EQ(back.value.when().nanos(), t.nanos);
  }
}

TEST(BindTest, Errors) {
  ormtest::KindsORM row;
  // 10'000'000'000'000 seconds is outside the range a bound time accepts, so ColumnValues fails.
  row.When = Time{10'000'000'000'000, 0};
  util::Result<std::vector<sql::Value>> values = ColumnValues(row);
  ASSERT_FALSE(values.ok());
  EXPECT_EQ(values.error().ToString(), "column when: time 10000000000000s is outside the range of a bound time");

  row.When.reset();
  values = ColumnValues(row);
  ASSERT_TRUE(values.ok());
  std::vector<sql::Value> bad = *values;
  bad[0] = std::string("not a number");  // column "big"
  EXPECT_EQ(ScanColumns(bad, row).error().ToString(), "column big: cannot scan text into a int64 column");
  bad = *values;
  for (size_t i = 0; i < bad.size(); ++i) {
    // small is found by name; 1 << 40 = 1'099'511'627'776 does not fit an int32.
    if (ormtest::KindsORM::kColumns[i].name == "small") bad[i] = std::int64_t{1} << 40;
  }
  EXPECT_EQ(ScanColumns(bad, row).error().ToString(), "column small: 1099511627776 is out of range of a int32 column");
  // Dropping the last value leaves 12 values for the 13 columns, which fails before any column is
  // scanned.
  bad.pop_back();
  EXPECT_EQ(ScanColumns(bad, row).error().ToString(), "got 12 values for 13 columns");
}

}  // namespace
}  // namespace brovin::orm
