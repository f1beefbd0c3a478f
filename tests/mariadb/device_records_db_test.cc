// The device and configuration records on the real MariaDB server: every
// record's rows made by ToORM stored and read back, column sizes and keys
// without default, and each list filter's conditions run against rows.

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "cloud/operate_board_info.orm.pb.h"
#include "cloud/operate_calibration_data.orm.pb.h"
#include "cloud/operate_compartment.orm.pb.h"
#include "cloud/operate_config_file.orm.pb.h"
#include "cloud/operate_iot_device.orm.pb.h"
#include "cloud/operate_iot_vendor.orm.pb.h"
#include "cloud/operate_robot_location.orm.pb.h"
#include "cloud/operate_session.orm.pb.h"
#include "orm/bind.h"
#include "orm/record_table.h"
#include "schemas/cloud/operate_board_info_filters.h"
#include "schemas/cloud/operate_compartment_filters.h"
#include "schemas/cloud/operate_config_file_filters.h"
#include "schemas/cloud/operate_iot_device_filters.h"
#include "schemas/cloud/operate_iot_vendor_filters.h"
#include "tests/mariadb/environment.h"
#include "tests/mariadb/server.h"
#include "tests/mariadb/tables.h"
#include "tests/orm/record_fill.h"

namespace brovin::testdb {
namespace {

namespace mt = ::manage_task_map;
using Labels = std::set<int>;

// A 16-byte id whose last byte is its label.
std::string Key(unsigned char kind, int label) {
  // Every other byte stays zero, so Key(0xB0, 3) is 0xB0, fourteen zero bytes, then 3; the label
  // fits one byte and wraps past 255.
  std::string b(16, '\0');
  b[0] = static_cast<char>(kind);
  b[15] = static_cast<char>(label);
  return b;
}
// Fixed customer and group ids shared by the fixture rows and the filter cases below.
const std::string kCustomerA = Key(0xCA, 0xA);
const std::string kCustomerB = Key(0xCB, 0xB);
const std::string kGroup1 = Key(0x61, 1);
const std::string kGroup2 = Key(0x62, 2);

// Every query in these tests goes through the one connection of the shared server.
Connection& Db() { return SharedServer()->db(); }

// Without a WHERE clause every row is selected; only the id column is read, as bytes, and its last
// byte, the label that Key put there, is kept.
util::Result<Labels> SelectLabels(std::string_view table, const sql::Expr& where) {
  std::string query = "SELECT id FROM " + Quote(table);
  if (!where.sql.empty()) query += " WHERE " + where.sql;
  util::Result<Rows> rows = Db().Select(query, where.vars, {ValueKind::kBytes});
  if (!rows.ok()) return std::move(rows).error();
  Labels labels;
  for (const Row& row : *rows) labels.insert(std::get<sql::Bytes>(row[0]).back());
  return labels;
}

// The rows that a filter's conditions select, or its error.
template <typename Req>
util::Result<Labels> RunFilter(util::Result<sql::Query> (*filter)(const Req&, sql::Query), const Req& req,
                               std::string_view table) {
  // The filter starts from an empty query, so the selected rows are exactly those its own
  // conditions pick; an error from the filter, from rendering or from the server is passed on
  // unchanged.
  util::Result<sql::Query> q = filter(req, sql::Query());
  if (!q.ok()) return std::move(q).error();
  util::Result<sql::Expr> where = q->Render();
  if (!where.ok()) return std::move(where).error();
  return SelectLabels(table, *where);
}

template <typename Pb>
util::Status Insert(const Pb& pb) {
  // A failed conversion is returned before the server is touched.
  auto row = ToORM(pb);
  if (!row.status.ok()) return row.status;
  return InsertRow(Db(), row.value);
}

// --- every record, through its erased row ----------------------------------

std::string Show(const orm::FieldValue& v) {
  // Only optional time values are printed, as seconds and nanos or NULL; every other alternative
  // prints as an empty string.
  if (const auto* t = std::get_if<std::optional<orm::Time>>(&v)) {
    return *t ? std::to_string((*t)->seconds) + "s " + std::to_string((*t)->nanos) + "ns" : "NULL";
  }
  return "";
}

// Each slot is bound with its column's own binder, stopping at the first failure, so the row must
// have the columns' length and order.
util::Status InsertValues(std::string_view table, const orm::RecordType& type, const orm::RowValues& row) {
  std::vector<sql::Value> values;
  util::Status status;
  for (size_t i = 0; i < row.size() && status.ok(); ++i) {
    std::visit([&](const auto& v) { status = orm::internal::BindValue(type.columns[i], v, values); }, row[i]);
  }
  if (!status.ok()) return status;
  std::string statement = "INSERT INTO " + Quote(table) + " (" +
                          orm::ColumnList(type.columns) + ") VALUES (";
  // For three slots the placeholders read "?,?,?".
  for (size_t i = 0; i < row.size(); ++i) statement += i == 0 ? "?" : ",?";
  return Db().Exec(statement + ")", values);
}

// Reads back the row whose primary key equals the key held in `like`, with one read kind per
// column.
util::Result<orm::RowValues> SelectByKey(std::string_view table, const orm::RecordType& type,
                                         const orm::RowValues& like) {
  std::vector<ValueKind> kinds;
  std::string key;
  std::vector<sql::Value> key_value;
  for (size_t i = 0; i < type.columns.size(); ++i) {
    kinds.push_back(ReadKind(type.columns[i].kind));
    if (type.columns[i].primary_key) {
      key = std::string(type.columns[i].quoted);
      std::visit([&](const auto& v) { (void)orm::internal::BindValue(type.columns[i], v, key_value); }, like[i]);
    }
  }
  // The key column's quoted name and its bound value from `like` make the only condition.
  util::Result<Rows> rows =
      Db().Select("SELECT " + orm::ColumnList(type.columns) + " FROM " + Quote(table) +
                      " WHERE " + key + " = ?",
                  key_value, kinds);
  if (!rows.ok()) return std::move(rows).error();
  // Zero rows or more than one both give an error naming the count.
  if (rows->size() != 1) return util::Error("got " + std::to_string(rows->size()) + " rows");
  // Copying `like` gives each slot the variant alternative its column holds, so the visitor below
  // scans each server value into the right type.
  orm::RowValues out = like;  // the right alternative in every slot
  util::Status status;
  for (size_t i = 0; i < out.size() && status.ok(); ++i) {
    std::visit([&](auto& v) { status = orm::internal::ScanValue(type.columns[i], (*rows)[0][i], v); }, out[i]);
  }
  if (!status.ok()) return std::move(status).error();
  return out;
}

class DeviceRecordsDbTest : public ::testing::Test {
 protected:
  // Each test first checks for the test server through BROVIN_REQUIRE_TEST_SERVER.
  void SetUp() override { BROVIN_REQUIRE_TEST_SERVER(); }
};

// Every record of the pool: an empty row and rows at both ends of each
// column's values are stored and read back unchanged, and convert back.
TEST_F(DeviceRecordsDbTest, EveryRecordRoundTripsThroughItsTable) {
  // Every record type of every registered file gets its own table, prefixed "rt_" so that it does
  // not take the name the typed tests below create.
  for (const orm::RecordFile* file : orm::RecordFiles()) {
    for (const orm::RecordType& type : file->records) {
      SCOPED_TRACE(std::string(type.full_name));
      const std::string table = "rt_" + std::string(type.table);
      ASSERT_TRUE(Db().Exec(CreateTableStatement(table, type.columns.data(), type.columns.size())).ok());
      std::vector<std::unique_ptr<google::protobuf::Message>> messages;
      // An auto-increment key of 0 asks the server for a number: the empty
      // row would not come back under its own key.
      bool numbered = false;
      // Types with an auto-increment column are checked with the two filled rows only.
      for (const orm::Column& col : type.columns) numbered = numbered || col.auto_increment;
      if (!numbered) messages.push_back(type.New());
      // Two filled messages per type, one with `high` set and one without, both with FillRecord's
      // `database` option.
      for (const bool high : {true, false}) {
        messages.push_back(type.New());
        test::FillRecord(*messages.back(), {.high = high, .database = true});
      }
      for (const auto& pb : messages) {
        // The erased conversion uses a default context; a failure here stops the test.
        orm::Conversion<orm::RowValues> row = type.to_orm(*pb, orm::Context());
        ASSERT_TRUE(row.status.ok()) << row.status.error().ToString();
        util::Status inserted = InsertValues(table, type, row.value);
        ASSERT_TRUE(inserted.ok()) << inserted.error().ToString();
        // The row is looked up by the key of the converted row, not of the message.
        util::Result<orm::RowValues> back = SelectByKey(table, type, row.value);
        ASSERT_TRUE(back.ok()) << back.error().ToString();
        // Each slot is compared on its own, so a failure names the column; Show prints only time
        // values.
        for (size_t i = 0; i < row.value.size(); ++i) {
          EXPECT_TRUE((*back)[i] == row.value[i]) << type.columns[i].name << " " << Show((*back)[i]) << " want "
                                                  << Show(row.value[i]);
        }
        // The row read back must convert to a message again; only the status is checked, not the
        // content.
        EXPECT_TRUE(type.to_pb(*back, orm::Context()).status.ok());
      }
      EXPECT_TRUE(Db().Exec("DROP TABLE " + Quote(table)).ok());
    }
  }
}

// --- keys, sizes and floats ---------------------------------------------------

TEST_F(DeviceRecordsDbTest, KeysWithoutDefaultRefuseASecondUnsetId) {
  // Two typed tables whose keys have no default; SessionInfo's id is left unset in both messages.
  ASSERT_TRUE(CreateTable<mt::SessionInfoORM>(Db()).ok());
  ASSERT_TRUE(CreateTable<mt::BoardInfoORM>(Db()).ok());
  mt::SessionInfo first;
  first.set_clientid("first");
  ASSERT_TRUE(Insert(first).ok());
  mt::SessionInfo second;
  second.set_clientid("second");
  // The second unset id is stored as the same key as the first, so the server refuses it with its
  // "Duplicate entry" error.
  util::Status dup = Insert(second);
  ASSERT_FALSE(dup.ok());
  EXPECT_NE(dup.error().ToString().find("Duplicate entry"), std::string::npos) << dup.error().ToString();
  util::Result<std::vector<mt::SessionInfoORM>> rows = SelectRows<mt::SessionInfoORM>(Db(), sql::Expr{});
  ASSERT_TRUE(rows.ok());
  ASSERT_EQ(rows->size(), 1u);
  // The refused insert left the first row and its nil id in place.
  EXPECT_EQ(rows->front().ClientId, "first");  // nothing overwritten
  EXPECT_EQ(rows->front().Id, gormtype::kNil);

  // An unset BoardInfo goes in once; changing boardtype keeps the unset key, so inserting again is
  // refused too.
  mt::BoardInfo board;
  ASSERT_TRUE(Insert(board).ok());
  board.set_boardtype(device_info::BOARD_AI);
  EXPECT_FALSE(Insert(board).ok());
  EXPECT_TRUE(Db().Exec("DROP TABLE session_infos").ok());
  EXPECT_TRUE(Db().Exec("DROP TABLE board_infos").ok());
}

// "tinyblob" holds 255 bytes, "blob" and "text" 65,535: the strict server
// refuses a longer value and never truncates it.
TEST_F(DeviceRecordsDbTest, ColumnSizesAreTheTablesFormat) {
  ASSERT_TRUE(CreateTable<mt::RobotLocationORM>(Db()).ok());
  ASSERT_TRUE(CreateTable<mt::RobotCalibrationInfoORM>(Db()).ok());
  ASSERT_TRUE(CreateTable<mt::IotVendorORM>(Db()).ok());
  int label = 0;
  // Each call takes a new label, so inserts never collide on the key and only the size of the
  // position column varies.
  const auto location = [&](size_t position_bytes) {
    mt::RobotLocation loc;
    loc.mutable_id()->set_uuid(Key(0x10, ++label));
    // Bytes the schema does not declare travel with the encoding.
    // Tag and length take two bytes each here.
    loc.mutable_position()->GetReflection()->MutableUnknownFields(loc.mutable_position())
        ->AddLengthDelimited(99, std::string(position_bytes - 4, 'p'));
    // Checks the size sum before insert, so a size refusal below is due to the column and not to
    // the arithmetic.
    EXPECT_EQ(loc.position().ByteSizeLong(), position_bytes);
    return Insert(loc);
  };
  // 255 bytes fill the tinyblob exactly; one byte more gets the server's "Data too long" error
  // naming the column.
  util::Status fits = location(255);
  EXPECT_TRUE(fits.ok()) << fits.error().ToString();
  util::Status too_long = location(256);
  ASSERT_FALSE(too_long.ok());
  EXPECT_NE(too_long.error().ToString().find("Data too long for column 'position'"), std::string::npos)
      << too_long.error().ToString();

  // Only the number of ids varies; the label byte of Key(0x12, i) wraps, and repeated ids leave
  // each encoding's size unchanged.
  const auto calibration = [&](int ids) {
    mt::RobotCalibrationInfo info;
    info.mutable_id()->set_uuid(Key(0x11, ++label));
    for (int i = 0; i < ids; ++i) info.mutable_files()->add_uuids()->set_uuid(Key(0x12, i));
    return Insert(info);
  };
  // 3,276 × 20 = 65,520 stays under 65,535, while 3,277 × 20 = 65,540 passes it.
  fits = calibration(3276);  // 20 bytes each: 65,520
  EXPECT_TRUE(fits.ok()) << fits.error().ToString();
  util::Status blob = calibration(3277);  // 65,540
  ASSERT_FALSE(blob.ok());
  EXPECT_NE(blob.error().ToString().find("Data too long for column 'files'"), std::string::npos);

  // 'v' takes one byte, so the count of chars is the text column's byte size.
  const auto vendor = [&](size_t chars) {
    mt::IotVendor v;
    v.mutable_id()->set_uuid(Key(0x13, ++label));
    v.set_vendor_conf(std::string(chars, 'v'));
    return Insert(v);
  };
  // 65,535 fills the text column exactly; 65,536 is refused.
  EXPECT_TRUE(vendor(65'535).ok());
  util::Status text = vendor(65'536);
  ASSERT_FALSE(text.ok());
  EXPECT_NE(text.error().ToString().find("Data too long for column 'vendor_conf'"), std::string::npos);

  // Dropped at the end so the filter suite below creates these tables afresh.
  for (const char* t : {"robot_locations", "robot_calibration_infos", "iot_vendors"}) {
    EXPECT_TRUE(Db().Exec(std::string("DROP TABLE ") + t).ok());
  }
}

// Floats keep their bits through the conversions; the server stores finite
// values unchanged and refuses NaN and the infinities as out of range.
TEST_F(DeviceRecordsDbTest, FloatsOnTheServer) {
  ASSERT_TRUE(CreateTable<mt::RobotLocationORM>(Db()).ok());
  // Finite extremes, the largest negative and the smallest normal positive float, must be stored;
  // NaN and both infinities must be refused.
  const struct {
    float value;
    bool stored;
  } cases[] = {
      {1.5f, true},
      {-std::numeric_limits<float>::max(), true},
      {std::numeric_limits<float>::min(), true},
      {std::numeric_limits<float>::quiet_NaN(), false},
      {std::numeric_limits<float>::infinity(), false},
      {-std::numeric_limits<float>::infinity(), false},
  };
  int label = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    mt::RobotLocation loc;
    loc.mutable_id()->set_uuid(Key(0x20, ++label));
    loc.set_taskprogress(c.value);
    orm::Conversion<mt::RobotLocationORM> row = ToORM(loc);
    // memcmp compares bits, so NaN, which never equals itself, is still checked to pass through
    // ToORM unchanged.
    EXPECT_EQ(std::memcmp(&row.value.TaskProgress, &c.value, sizeof(float)), 0);
    // The row is already converted, so it is inserted directly rather than through Insert.
    util::Status s = InsertRow(Db(), row.value);
    EXPECT_EQ(s.ok(), c.stored) << (s.ok() ? "" : s.error().ToString());
    // Refused values are checked for the server's out-of-range message naming the column, and are
    // not read back.
    if (!s.ok()) {
      EXPECT_NE(s.error().ToString().find("Out of range value for column 'task_progress'"), std::string::npos)
          << s.error().ToString();
      continue;
    }
    // Rebuilds Key(0x20, label) as bound bytes: sixteen zeros with 0x20 first and the label last.
    sql::Expr where{"id = ?", {sql::Bytes(16, 0)}};
    std::get<sql::Bytes>(where.vars[0])[0] = 0x20;
    std::get<sql::Bytes>(where.vars[0])[15] = static_cast<std::uint8_t>(label);
    util::Result<std::vector<mt::RobotLocationORM>> back = SelectRows<mt::RobotLocationORM>(Db(), where);
    ASSERT_TRUE(back.ok()) << back.error().ToString();
    ASSERT_EQ(back->size(), 1u);
    // Only finite values reach this line, so exact float equality is meaningful.
    EXPECT_EQ(back->front().TaskProgress, c.value);
  }
  EXPECT_TRUE(Db().Exec("DROP TABLE robot_locations").ok());
}

// --- list filters ---------------------------------------------------------------

class DeviceFiltersDbTest : public ::testing::Test {
 protected:
  // The rows are built once for the whole suite; with no server setup_ keeps its default and each
  // test's SetUp handles the missing server.
  static void SetUpTestSuite() {
    if (SharedServer() == nullptr) return;
    setup_ = Fill();
  }

  // Creates nine tables, then inserts the fixture rows, returning the first failing status.
  static util::Status Fill() {
    // Every CreateTable call runs while the list is built, before any status is looked at; the
    // loop only picks the first failure.
    for (util::Status s : {CreateTable<mt::OperateConfigFileORM>(Db()), CreateTable<mt::ConfigGroupORM>(Db()),
                           CreateTable<mt::GroupConfigRelationORM>(Db()), CreateTable<mt::RobotGroupRelationORM>(Db()),
                           CreateTable<mt::BoardInfoORM>(Db()), CreateTable<mt::DeviceBoardAssociationORM>(Db()),
                           CreateTable<mt::IotDeviceORM>(Db()), CreateTable<mt::IotVendorORM>(Db()),
                           CreateTable<mt::CompartmentDataORM>(Db())}) {
      if (!s.ok()) return s;
    }
    // Searching "pump" matches config 1 in all three columns and config 4 only through
    // "navigation_pump"; the descriptions and names hold quotes, a backslash, '%' and '_' for the
    // escape and wildcard cases.
    const struct {
      int label;
      const std::string* customer;
      const char* name;
      const char* desc;
      const char* real;
    } configs[] = {
        {1, &kCustomerA, "pump.yaml", "the pump", "pump"},
        {2, &kCustomerA, "arm.yaml", "50% speed", "arm"},
        {3, &kCustomerB, "50x_off.yaml", "O'Brien C:\\path", "other"},
        {4, nullptr, "nav.yaml", "", "navigation_pump"},
    };
    for (const auto& c : configs) {
      mt::OperateConfigFile pb;
      pb.mutable_id()->set_uuid(Key(0xC0, c.label));
      // Config 4 gets no customer id at all.
      if (c.customer) pb.mutable_customerid()->set_uuid(*c.customer);
      // Config 2 names config 1 as its next version, the only config that sets one.
      if (c.label == 2) pb.mutable_nextversion()->set_uuid(Key(0xC0, 1));
      pb.set_filename(c.name);
      pb.set_description(c.desc);
      pb.set_realconfigname(c.real);
      if (util::Status s = Insert(pb); !s.ok()) return s;
    }
    const struct {
      int label;
      const std::string* customer;
      const char* name;
    } groups[] = {{1, &kCustomerA, "north"}, {2, &kCustomerA, "north_east"}, {3, &kCustomerB, "50% off"}};
    for (const auto& g : groups) {
      mt::ConfigGroup pb;
      pb.mutable_id()->set_uuid(Key(0xD0, g.label));
      pb.mutable_customerid()->set_uuid(*g.customer);
      pb.set_groupname(g.name);
      if (util::Status s = Insert(pb); !s.ok()) return s;
    }
    // Relations 1-3 live, 4 deleted.
    for (int label = 1; label <= 4; ++label) {
      // Relations 1 and 2 point at config 1, 3 and 4 at config 3; odd labels go to group 1 and
      // even ones to group 2, so group 2 with deleted rows left out keeps only relation 2.
      mt::GroupConfigRelation gc;
      gc.mutable_id()->set_uuid(Key(0xE0, label));
      gc.mutable_config_id()->set_uuid(Key(0xC0, label <= 2 ? 1 : 3));
      gc.mutable_group_id()->set_uuid(label % 2 == 1 ? kGroup1 : kGroup2);
      // A deletion time marks relation 4 deleted in both relation tables.
      if (label == 4) gc.mutable_deletedat()->set_seconds(1'700'000'000);
      mt::RobotGroupRelation rg;
      rg.mutable_id()->set_uuid(Key(0xE1, label));
      // Robot relations 1 and 2 belong to one robot and 3 and 4 to another.
      rg.mutable_robot_id()->set_uuid(Key(0xAB, label <= 2 ? 1 : 2));
      rg.mutable_group_id()->set_uuid(label % 2 == 1 ? kGroup1 : kGroup2);
      if (label == 4) rg.mutable_deletedat()->set_seconds(1'700'000'000);
      if (util::Status s = Insert(gc); !s.ok()) return s;
      if (util::Status s = Insert(rg); !s.ok()) return s;
    }
    // Boards 1-2 live, 3 deleted; associations likewise.
    for (int label = 1; label <= 3; ++label) {
      // Association 1 is for device 1 and associations 2 and 3 for device 2; association i always
      // points at board i.
      mt::BoardInfo b;
      b.mutable_id()->set_uuid(Key(0xB0, label));
      if (label == 3) b.mutable_deletedat()->set_seconds(1'700'000'000);
      mt::DeviceBoardAssociation a;
      a.mutable_id()->set_uuid(Key(0xB1, label));
      a.mutable_deviceid()->set_uuid(Key(0xDE, label == 1 ? 1 : 2));
      a.mutable_boardid()->set_uuid(Key(0xB0, label));
      if (label == 3) a.mutable_deletedat()->set_seconds(1'700'000'000);
      if (util::Status s = Insert(b); !s.ok()) return s;
      if (util::Status s = Insert(a); !s.ok()) return s;
    }
    // IoT devices and vendors of kinds 0, 1, 2.
    for (int label = 1; label <= 3; ++label) {
      // Device and vendor i get kind i - 1; device 3 belongs to customer B and the others to A,
      // and device 2 names device 1 as its next version.
      mt::IotDevice d;
      d.mutable_id()->set_uuid(Key(0x10, label));
      d.set_type(static_cast<mt::IotDeviceType>(label - 1));
      d.mutable_customerid()->set_uuid(label == 3 ? kCustomerB : kCustomerA);
      if (label == 2) d.mutable_nextversion()->set_uuid(Key(0x10, 1));
      mt::IotVendor v;
      v.mutable_id()->set_uuid(Key(0x11, label));
      v.set_type(static_cast<mt::IotDeviceType>(label - 1));
      if (util::Status s = Insert(d); !s.ok()) return s;
      if (util::Status s = Insert(v); !s.ok()) return s;
    }
    // Compartment data: 1 plain, 2 soft-deleted, 3 ensure-deleted.
    for (int label = 1; label <= 3; ++label) {
      // Compartment 1 has neither flag set, 2 only softdelete and 3 only ensuredelete.
      mt::CompartmentData c;
      c.mutable_id()->set_uuid(Key(0xCD, label));
      c.set_softdelete(label == 2);
      c.set_ensuredelete(label == 3);
      if (util::Status s = Insert(c); !s.ok()) return s;
    }
    return util::Status();
  }

  // Each test stops early if building the shared rows failed.
  void SetUp() override {
    BROVIN_REQUIRE_TEST_SERVER();
    ASSERT_TRUE(setup_.ok()) << setup_.error().ToString();
  }

  static util::Status setup_;
};

// Default-constructed until SetUpTestSuite stores the fill result.
util::Status DeviceFiltersDbTest::setup_;

// mutable_ids is called first so that even an empty list marks the ids field present, which the
// "empty ids" cases need.
template <typename F>
void Ids(F& f, std::initializer_list<std::string> ids) {
  f.mutable_ids();
  for (const std::string& id : ids) f.mutable_ids()->add_uuids()->set_uuid(id);
}

// A named case: `run` yields the labels a filter selects, `want` the expected set.
struct DbCase {
  const char* name;
  std::function<util::Result<Labels>()> run;
  Labels want;
};

// A filter run on a request whose filter `fill` sets.
template <typename Req>
std::function<util::Result<Labels>()> With(util::Result<sql::Query> (*filter)(const Req&, sql::Query),
                                           std::string_view table,
                                           std::function<void(decltype(*Req().mutable_filter())&)> fill) {
  // The request is built only when the case runs, and `fill` edits the filter inside it, so the
  // filter is present even when `fill` does nothing.
  return [=]() {
    Req req;
    fill(*req.mutable_filter());
    return RunFilter(filter, req, table);
  };
}
template <typename Req>
std::function<util::Result<Labels>()> Unfiltered(util::Result<sql::Query> (*filter)(const Req&, sql::Query),
                                                 std::string_view table) {
  // The request has no filter message at all; the group-config cases show the difference, {1, 2,
  // 3, 4} unfiltered but {1, 2, 3} with an empty filter.
  return [=]() { return RunFilter(filter, Req(), table); };
}

TEST_F(DeviceFiltersDbTest, FiltersSelectRows) {
  // Cases run in order against the shared rows, and each is named in the trace if it fails.
  const DbCase cases[] = {
      {"config: no filter", Unfiltered(records::BeforeListConfig, "operate_config_files"), {1, 2, 3, 4}},
      {"config: empty filter", With(records::BeforeListConfig, "operate_config_files", [](auto&) {}), {1, 2, 3, 4}},
      {"config: empty ids select nothing", With(records::BeforeListConfig, "operate_config_files",
                                                [](auto& f) { f.mutable_ids(); }), {}},
      {"config: ids", With(records::BeforeListConfig, "operate_config_files",
                           [](auto& f) { Ids(f, {Key(0xC0, 2), Key(0xC0, 4), std::string()}); }), {2, 4}},
      {"config: customer", With(records::BeforeListConfig, "operate_config_files",
                                [](auto& f) { f.mutable_customerid()->set_uuid(kCustomerA); }), {1, 2}},
      {"config: unset customer column is all zero", With(records::BeforeListConfig, "operate_config_files",
                                [](auto& f) { f.mutable_customerid()->set_uuid(std::string(16, '\0')); }), {4}},
      {"config: next version", With(records::BeforeListConfig, "operate_config_files",
                                    [](auto& f) { f.mutable_nextversion()->set_uuid(Key(0xC0, 1)); }), {2}},
      {"config: search over three columns", With(records::BeforeListConfig, "operate_config_files",
                                                 [](auto& f) { f.set_fuzzysearch("pump"); }), {1, 4}},
      {"config: search and customer", With(records::BeforeListConfig, "operate_config_files", [](auto& f) {
         // Search alone gives {1, 4}; adding customer A drops config 4, which has no customer.
         f.set_fuzzysearch("pump");
         f.mutable_customerid()->set_uuid(kCustomerA);
       }), {1}},
      {"config: wildcards act", With(records::BeforeListConfig, "operate_config_files",
                                     [](auto& f) { f.set_fuzzysearch("50%_off"); }), {3}},
      {"group: customer", With(records::BeforeListConfigGroup, "config_groups",
                               [](auto& f) { f.mutable_customerid()->set_uuid(kCustomerA); }), {1, 2}},
      {"group: search", With(records::BeforeListConfigGroup, "config_groups",
                             [](auto& f) { f.set_fuzzysearch("north"); }), {1, 2}},
      {"group: underscore is one character", With(records::BeforeListConfigGroup, "config_groups",
                                                  [](auto& f) { f.set_fuzzysearch("h_e"); }), {2}},
      {"group: empty ids", With(records::BeforeListConfigGroup, "config_groups", [](auto& f) { f.mutable_ids(); }),
       {}},
      {"group-config: no filter lists deleted ones", Unfiltered(records::BeforeListGroupConfigRelation,
                                                                "group_config_relations"), {1, 2, 3, 4}},
      {"group-config: empty filter", With(records::BeforeListGroupConfigRelation, "group_config_relations",
                                          [](auto&) {}), {1, 2, 3}},
      {"group-config: group", With(records::BeforeListGroupConfigRelation, "group_config_relations",
                                   [](auto& f) { f.mutable_groupid()->set_uuid(kGroup2); }), {2}},
      {"group-config: config and group", With(records::BeforeListGroupConfigRelation, "group_config_relations",
                                              [](auto& f) {
                                                // Config 3 holds relations 3 and 4, group 1 holds 1
                                                // and 3, so only relation 3 is in both.
                                                f.mutable_configid()->set_uuid(Key(0xC0, 3));
                                                f.mutable_groupid()->set_uuid(kGroup1);
                                              }), {3}},
      {"group-config: ids of a deleted one", With(records::BeforeListGroupConfigRelation, "group_config_relations",
                                                  [](auto& f) { Ids(f, {Key(0xE0, 4), Key(0xE0, 1)}); }), {1}},
      {"robot-group: ids are not read", With(records::BeforeListRobotGroupRelation, "robot_group_relations",
                                             [](auto& f) { Ids(f, {Key(0xE1, 1)}); }), {1, 2, 3}},
      {"robot-group: robot", With(records::BeforeListRobotGroupRelation, "robot_group_relations",
                                  [](auto& f) { f.mutable_robotid()->set_uuid(Key(0xAB, 2)); }), {3}},
      {"board: empty filter", With(records::BeforeListBoardInfo, "board_infos", [](auto&) {}), {1, 2}},
      {"board: no filter", Unfiltered(records::BeforeListBoardInfo, "board_infos"), {1, 2, 3}},
      {"board: empty ids", With(records::BeforeListBoardInfo, "board_infos", [](auto& f) { f.mutable_ids(); }), {}},
      {"association: device", With(records::BeforeListDeviceBoardAssociation, "device_board_associations",
                                   [](auto& f) { f.mutable_deviceid()->set_uuid(Key(0xDE, 2)); }), {2}},
      {"association: board of a deleted one", With(records::BeforeListDeviceBoardAssociation,
                                                   "device_board_associations",
                                                   [](auto& f) { f.mutable_boardid()->set_uuid(Key(0xB0, 3)); }),
       {}},
      {"iot device: empty ids add nothing", With(records::BeforeListIotDevice, "iot_devices",
                                                 [](auto& f) { f.mutable_ids(); }), {1, 2, 3}},
      {"iot device: kind 0 adds nothing", With(records::BeforeListIotDevice, "iot_devices",
                                               [](auto& f) { f.set_type(mt::IotDeviceType_UNKNOWN); }), {1, 2, 3}},
      {"iot device: kind 2", With(records::BeforeListIotDevice, "iot_devices",
                                  [](auto& f) { f.set_type(mt::IotDeviceTypeBs); }), {3}},
      {"iot device: next version and customer", With(records::BeforeListIotDevice, "iot_devices", [](auto& f) {
         // Device 2 alone names device 1 as next version, and it belongs to customer A.
         f.mutable_nextversion()->set_uuid(Key(0x10, 1));
         f.mutable_customerid()->set_uuid(kCustomerA);
       }), {2}},
      {"iot vendor: ids and kind", With(records::BeforeListIotVendor, "iot_vendors", [](auto& f) {
         // Ids narrow the vendors to 1 and 2, and the expected set shows that only vendor 2 has
         // this kind.
         Ids(f, {Key(0x11, 1), Key(0x11, 2)});
         f.set_type(mt::IotDeviceTypeLift);
       }), {2}},
      {"compartment: ensure_delete rows never", With(records::BeforeListCompartmentData, "compartment_data",
                                                     [](auto& f) {
                                                       // Compartment 3 is left out though its id is asked
                                                       // for, while the soft-deleted compartment 2 is still
                                                       // listed.
                                                       Ids(f, {Key(0xCD, 1), Key(0xCD, 2), Key(0xCD, 3)});
                                                     }), {1, 2}},
  };
  // ASSERT stops at the first case whose filter or query fails, since its labels would mean
  // nothing.
  for (const DbCase& c : cases) {
    SCOPED_TRACE(c.name);
    util::Result<Labels> got = c.run();
    ASSERT_TRUE(got.ok()) << got.error().ToString();
    EXPECT_EQ(*got, c.want);
  }
  // With no ids this filter fails with "ids is empty" rather than selecting every row.
  util::Result<Labels> none = With(records::BeforeListCompartmentData, "compartment_data", [](auto&) {})();
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().ToString(), "ids is empty");
}

// Hostile search texts leave both searches' SQL unchanged and never select
// more than the search could reach.
TEST_F(DeviceFiltersDbTest, HostileSearchesNeverWiden) {
  // The string constructor with a length keeps the embedded NUL; 1 << 20 gives one MiB of 'a'.
  const std::string texts[] = {
      "' OR '1'='1", "x'; DROP TABLE config_groups; --", "\" OR \"\"=\"`", "?", "O'Brien", "C:\\path",
      std::string("pump\0", 5), std::string(1 << 20, 'a'), "%", "\\%", ") OR (1=1",
  };
  mt::ListConfigReq config;
  config.mutable_filter()->set_fuzzysearch("x");
  config.mutable_filter()->mutable_customerid()->set_uuid(kCustomerA);
  // The reference SQL is rendered with search "x"; any search text lives only in the bound values,
  // so the SQL text must stay the same.
  const std::string config_sql = records::BeforeListConfig(config, sql::Query())->Render()->sql;
  mt::ListConfigGroupReq group;
  group.mutable_filter()->set_fuzzysearch("x");
  group.mutable_filter()->mutable_customerid()->set_uuid(kCustomerB);
  const std::string group_sql = records::BeforeListConfigGroup(group, sql::Query())->Render()->sql;
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 40));
    // Only the search changes between rounds; the customer conditions stay set.
    config.mutable_filter()->set_fuzzysearch(text);
    group.mutable_filter()->set_fuzzysearch(text);
    util::Result<sql::Expr> c = records::BeforeListConfig(config, sql::Query())->Render();
    util::Result<sql::Expr> g = records::BeforeListConfigGroup(group, sql::Query())->Render();
    EXPECT_EQ(c->sql, config_sql);
    EXPECT_EQ(g->sql, group_sql);
    util::Result<Labels> cl = SelectLabels("operate_config_files", *c);
    util::Result<Labels> gl = SelectLabels("config_groups", *g);
    ASSERT_TRUE(cl.ok()) << cl.error().ToString();
    ASSERT_TRUE(gl.ok()) << gl.error().ToString();
    // The config filter keeps customer A, so only configs 1 and 2 may be selected; the group
    // filter keeps customer B, so only group 3.
    for (int l : *cl) EXPECT_TRUE(l == 1 || l == 2) << "widened to config " << l;  // customer A only
    for (int l : *gl) EXPECT_EQ(l, 3) << "widened to group " << l;                // customer B only
  }
  // config_groups still holds its three rows, so the DROP text was never run.
  EXPECT_EQ(SelectLabels("config_groups", sql::Expr{})->size(), 3u);
}

// UUID filter fields of odd lengths match nothing and fail nothing.
TEST_F(DeviceFiltersDbTest, OddUuidLengthsMatchNothing) {
  // None of these lengths is 16, including a one-MiB value.
  for (const size_t length : {size_t{0}, size_t{4}, size_t{17}, size_t{1} << 20}) {
    SCOPED_TRACE(length);
    const std::string bytes(length, '\xCA');
    mt::ListConfigReq config;
    config.mutable_filter()->mutable_customerid()->set_uuid(bytes);
    util::Result<Labels> c = RunFilter(records::BeforeListConfig, config, "operate_config_files");
    ASSERT_TRUE(c.ok()) << c.error().ToString();
    EXPECT_TRUE(c->empty());
    mt::ListBoardInfoReq board;
    board.mutable_filter()->mutable_ids()->add_uuids()->set_uuid(bytes);
    util::Result<Labels> b = RunFilter(records::BeforeListBoardInfo, board, "board_infos");
    ASSERT_TRUE(b.ok()) << b.error().ToString();
    EXPECT_TRUE(b->empty());
  }
}

// 100,000 ids render one placeholder each; the server's limit on
// placeholders gives its error, and nothing is cut off.
TEST_F(DeviceFiltersDbTest, HundredThousandIds) {
  mt::ListBoardInfoReq req;
  // 100,000 ids, their labels wrapping every 256, so most ids repeat.
  for (int i = 0; i < 100'000; ++i) req.mutable_filter()->mutable_ids()->add_uuids()->set_uuid(Key(0xB0, i % 256));
  util::Result<sql::Query> q = records::BeforeListBoardInfo(req, sql::Query());
  ASSERT_TRUE(q.ok());
  util::Result<sql::Expr> where = q->Render();
  ASSERT_TRUE(where.ok());
  EXPECT_EQ(where->vars.size(), 100'000u);
  // Each id adds "?," to the parentheses except the last, which has no comma: 2 × 100,000 − 1 =
  // 199,999 more chars than the empty form.
  EXPECT_EQ(where->sql.size(), std::string("id IN () AND deleted_at IS NULL").size() + 2 * 100'000 - 1);
  util::Result<Labels> got = SelectLabels("board_infos", *where);
  // The server refuses this many placeholders, and its error text contains "mariadb".
  ASSERT_FALSE(got.ok());
  EXPECT_NE(got.error().ToString().find("mariadb"), std::string::npos) << got.error().ToString();
}

}  // namespace
}  // namespace brovin::testdb
