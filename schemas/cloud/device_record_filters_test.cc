// The list filters of the configuration, board, IoT and compartment records:
// one table of requests with the conditions, bound values or error each
// gives.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "schemas/cloud/operate_board_info_filters.h"
#include "schemas/cloud/operate_compartment_filters.h"
#include "schemas/cloud/operate_config_file_filters.h"
#include "schemas/cloud/operate_iot_device_filters.h"
#include "schemas/cloud/operate_iot_vendor_filters.h"

namespace brovin::records {
namespace {

namespace mt = ::manage_task_map;

// kKeyHex is the literal the filters write into the condition text for a field holding kKey; kKey
// itself is bound as bytes when it sits in an id list.
const std::string kKey("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff", 16);
const std::string kKeyHex = "0x00112233445566778899AABBCCDDEEFF";
// A second key, different from kKey, so each case can tell which field's value landed where;
// kOtherHex is its literal form.
const std::string kOther(16, '\x01');
const std::string kOtherHex = "0x01010101010101010101010101010101";

// Turns a byte string into the bound-bytes value the rendered query holds, so expected vars can be
// written from the key strings.
sql::Bytes B(std::string_view s) { return sql::Bytes(s.begin(), s.end()); }

// Runs a filter on a request with its filter set and filled by `fill`, and
// checks that the request is left as it was.
template <typename Req>
std::function<util::Result<sql::Query>(sql::Query)> Run(
    util::Result<sql::Query> (*filter)(const Req&, sql::Query),
    std::function<void(std::remove_reference_t<decltype(*Req().mutable_filter())>&)> fill) {
  // The filter and the fill are captured by value, so the returned function can run later and more
  // than once; every run builds a fresh request, so no case sees another's state.
  return [=](sql::Query q) -> util::Result<sql::Query> {
    Req req;
    fill(*req.mutable_filter());
    // The serialized request is kept to show that the filter reads its request and never writes to
    // it; EXPECT rather than ASSERT lets the result still be returned and checked.
    const std::string before = req.SerializeAsString();
    util::Result<sql::Query> out = filter(req, std::move(q));
    EXPECT_EQ(req.SerializeAsString(), before);
    return out;
  };
}

// One row of the table: the name shown on failure, the filter call, and either the expected SQL
// and bound values or, when `error` is set, the exact error text, with sql and vars then unused.
struct Case {
  const char* name;
  std::function<util::Result<sql::Query>(sql::Query)> run;
  std::string sql;  // when ok
  std::vector<sql::Value> vars;
  std::optional<std::string> error = std::nullopt;
};

// The three LIKE tests of the fuzzy search, parenthesised as they render when other conditions
// join them; alone they render without the parentheses.
const std::string kLike3 = "(file_name LIKE ? OR description LIKE ? OR real_config_name LIKE ?)";

// A nullptr entry adds a UUID with nothing set, which the cases show is bound as empty bytes
// rather than skipped.
template <typename F>
void AddIds(F& f, std::initializer_list<const std::string*> ids) {
  for (const std::string* id : ids) {
    if (id == nullptr) {
      f.mutable_ids()->add_uuids();
    } else {
      f.mutable_ids()->add_uuids()->set_uuid(*id);
    }
  }
}

// Builds the whole table anew on each call, so both tests below run the same cases against
// different starting queries.
std::vector<Case> Cases() {
  // What the search "50%_off" binds: the text wrapped in % on each side, with its own % and _ kept
  // as they are; the same value is bound once for each of the three LIKE tests.
  const std::string pct = "%50%_off%";
  return {
      // Configuration files.
      {"config: empty filter", Run(BeforeListConfig, [](auto&) {}), "", {}},
      {"config: set but empty ids selects nothing", Run(BeforeListConfig, [](auto& f) { f.mutable_ids(); }),
       "id IN (NULL)", {}},
      {"config: an unset ids entry binds empty bytes", Run(BeforeListConfig, [](auto& f) { AddIds(f, {nullptr, &kKey}); }),
       "id IN (?,?)", {sql::Bytes{}, B(kKey)}},
      {"config: every condition, in order", Run(BeforeListConfig, [](auto& f) {
         // The fields are set in a different order from the expected SQL, which shows the filter
         // fixes the order; servicename and realconfigname are set but yield no condition.
         AddIds(f, {&kKey});
         f.mutable_nextversion()->set_uuid(kOther);
         f.mutable_customerid()->set_uuid(kKey);
         f.set_servicename("svc");
         f.set_realconfigname("real");
         f.set_fuzzysearch("50%_off");
       }),
       "id IN (?) AND customer_id = " + kKeyHex + " AND next_version = " + kOtherHex + " AND " + kLike3,
       {B(kKey), pct, pct, pct}},
      {"config: search alone is not parenthesised", Run(BeforeListConfig, [](auto& f) { f.set_fuzzysearch("a"); }),
       "file_name LIKE ? OR description LIKE ? OR real_config_name LIKE ?",
       {std::string("%a%"), std::string("%a%"), std::string("%a%")}},
      {"config: service and real name are not read", Run(BeforeListConfig, [](auto& f) {
         f.set_servicename("svc");
         f.set_realconfigname("real");
       }), "", {}},
      {"config: customer of no bytes", Run(BeforeListConfig, [](auto& f) { f.mutable_customerid(); }),
       "customer_id = 0x00", {}},
      // Configuration groups.
      {"group: empty filter", Run(BeforeListConfigGroup, [](auto&) {}), "", {}},
      {"group: every condition", Run(BeforeListConfigGroup, [](auto& f) {
         // Present but empty ids give "id IN (NULL)", which matches no row, rather than dropping
         // the condition.
         f.mutable_ids();
         f.mutable_customerid()->set_uuid(kKey);
         f.set_fuzzysearch("50%_off");
       }),
       "id IN (NULL) AND customer_id = " + kKeyHex + " AND group_name LIKE ?", {pct}},
      // Relations: always the soft-delete condition.
      {"group-config: empty filter", Run(BeforeListGroupConfigRelation, [](auto&) {}), "deleted_at IS NULL", {}},
      {"group-config: every condition", Run(BeforeListGroupConfigRelation, [](auto& f) {
         // The soft-delete condition always comes last, after every condition the filter adds.
         AddIds(f, {&kOther});
         f.mutable_configid()->set_uuid(kKey);
         f.mutable_groupid()->set_uuid(kOther);
       }),
       "id IN (?) AND config_id = " + kKeyHex + " AND group_id = " + kOtherHex + " AND deleted_at IS NULL",
       {B(kOther)}},
      {"robot-group: empty filter", Run(BeforeListRobotGroupRelation, [](auto&) {}), "deleted_at IS NULL", {}},
      {"robot-group: ids are not read", Run(BeforeListRobotGroupRelation, [](auto& f) {
         // The ids are set but this filter adds no id condition; only robot and group appear.
         AddIds(f, {&kKey});
         f.mutable_robotid()->set_uuid(kKey);
         f.mutable_groupid()->set_uuid(kOther);
       }),
       "robot_id = " + kKeyHex + " AND group_id = " + kOtherHex + " AND deleted_at IS NULL", {}},
      // Boards.
      {"board: empty filter", Run(BeforeListBoardInfo, [](auto&) {}), "deleted_at IS NULL", {}},
      {"board: set but empty ids", Run(BeforeListBoardInfo, [](auto& f) { f.mutable_ids(); }),
       "id IN (NULL) AND deleted_at IS NULL", {}},
      {"board: one unset entry", Run(BeforeListBoardInfo, [](auto& f) { AddIds(f, {nullptr}); }),
       "id IN (?) AND deleted_at IS NULL", {sql::Bytes{}}},
      {"association: every condition, in order", Run(BeforeListDeviceBoardAssociation, [](auto& f) {
         AddIds(f, {&kKey, &kOther});
         f.mutable_deviceid()->set_uuid(kKey);
         f.mutable_boardid()->set_uuid(kOther);
       }),
       "id IN (?,?) AND device_id = " + kKeyHex + " AND board_id = " + kOtherHex + " AND deleted_at IS NULL",
       {B(kKey), B(kOther)}},
      // IoT devices and vendors: an empty id list and kind 0 add nothing.
      {"iot device: empty filter", Run(BeforeListIotDevice, [](auto&) {}), "", {}},
      {"iot device: set but empty ids and kind 0", Run(BeforeListIotDevice, [](auto& f) {
         f.mutable_ids();
         f.set_type(mt::IotDeviceType_UNKNOWN);
       }), "", {}},
      {"iot device: every condition, in order", Run(BeforeListIotDevice, [](auto& f) {
         // Set in another order than they render: ids, next version, type, customer. A present
         // next version with no bytes renders as 0x00, and the type is bound as an int64 of its
         // enum value.
         f.mutable_customerid()->set_uuid(kOther);
         f.set_type(mt::IotDeviceTypeBs);
         f.mutable_nextversion();
         AddIds(f, {&kKey});
       }),
       "id IN (?) AND next_version = 0x00 AND type = ? AND customer_id = " + kOtherHex,
       {B(kKey), std::int64_t{2}}},
      {"iot device: a kind without a name is bound", Run(BeforeListIotDevice, [](auto& f) {
         // A kind outside the enum's names is still nonzero, so it is bound as given.
         f.set_type(static_cast<mt::IotDeviceType>(-7));
       }), "type = ?", {std::int64_t{-7}}},
      {"iot vendor: empty filter", Run(BeforeListIotVendor, [](auto&) {}), "", {}},
      {"iot vendor: two ids and a kind", Run(BeforeListIotVendor, [](auto& f) {
         AddIds(f, {&kKey, &kOther});
         f.set_type(mt::IotDeviceTypeLift);
       }), "id IN (?,?) AND type = ?", {B(kKey), B(kOther), std::int64_t{1}}},
      {"iot vendor: access kind, set but empty ids", Run(BeforeListIotVendor, [](auto& f) {
         f.mutable_ids();
         f.set_type(mt::IotDeviceTypeAccess);
       }), "type = ?", {std::int64_t{3}}},
      // Compartment data: ids are required.
      {"compartment: no ids", Run(BeforeListCompartmentData, [](auto&) {}), "", {}, "ids is empty"},
      {"compartment: empty ids", Run(BeforeListCompartmentData, [](auto& f) { f.mutable_ids(); }), "", {},
       "ids is empty"},
      {"compartment: ids with an unset entry", Run(BeforeListCompartmentData, [](auto& f) {
         // Besides the ids this filter always binds ensure_delete = false; the unset entry binds
         // empty bytes like any other filter.
         AddIds(f, {&kKey, nullptr});
       }), "id IN (?,?) AND ensure_delete = ?", {B(kKey), sql::Bytes{}, false}},
  };
}

// For each case, runs the filter on a query with no condition; error cases compare the error text
// and skip rendering, the rest render and compare SQL text and bound values.
TEST(DeviceRecordFiltersTest, Conditions) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    util::Result<sql::Query> q = c.run(sql::Query());
    if (c.error) {
      ASSERT_FALSE(q.ok());
      EXPECT_EQ(q.error().ToString(), *c.error);
      continue;
    }
    // An ASSERT failing inside the loop ends the whole test, so later cases go unchecked until
    // this one passes.
    ASSERT_TRUE(q.ok()) << q.error().ToString();
    util::Result<sql::Expr> e = q->Render();
    ASSERT_TRUE(e.ok()) << e.error().ToString();
    EXPECT_EQ(e->sql, c.sql);
    EXPECT_EQ(e->vars, c.vars);
  }
}

// Conditions join those already in the query; a failing filter returns no
// query even after conditions were added before it.
TEST(DeviceRecordFiltersTest, ExtendsTheGivenQueryOrReturnsNone) {
  // A starting query with one condition of its own, to show that the filters add to it.
  sql::Query given;
  given.Where("tenant = ?", {std::int64_t{4}});
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    util::Result<sql::Query> q = c.run(given);
    // Error cases must still fail when the query given already holds a condition.
    ASSERT_EQ(q.ok(), !c.error.has_value());
    if (!q.ok()) continue;
    util::Result<sql::Expr> e = q->Render();
    ASSERT_TRUE(e.ok());
    // A condition holding OR is parenthesised next to another.
    std::string want = c.sql.empty() ? "tenant = ?" : "tenant = ? AND " + c.sql;
    // A lone OR-condition gets parenthesised when it joins the tenant one: "file_name LIKE ? OR
    // ..." becomes "tenant = ? AND (file_name LIKE ? OR ...)". Text already holding AND, like the
    // config case ending in kLike3, is expected to be appended as it stands.
    if (c.sql.find(" OR ") != std::string::npos && c.sql.find(" AND ") == std::string::npos) {
      want = "tenant = ? AND (" + c.sql + ")";
    }
    EXPECT_EQ(e->sql, want);
  }
}

// Requests whose filter is not set at all; only the config request also carries paging.
TEST(DeviceRecordFiltersTest, UnsetFilterKeepsTheQuery) {
  sql::Query given;
  given.Where("tenant = ?", {std::int64_t{4}});
  mt::ListConfigReq config;
  config.mutable_paging()->set_limit(3);
  EXPECT_EQ(*BeforeListConfig(config, given), given);
  EXPECT_EQ(*BeforeListConfigGroup(mt::ListConfigGroupReq(), given), given);
  EXPECT_EQ(*BeforeListGroupConfigRelation(mt::ListGroupConfigRelationReq(), given), given);
  EXPECT_EQ(*BeforeListRobotGroupRelation(mt::ListRobotGroupRelationReq(), given), given);
  EXPECT_EQ(*BeforeListBoardInfo(mt::ListBoardInfoReq(), given), given);
  EXPECT_EQ(*BeforeListDeviceBoardAssociation(mt::ListDeviceBoardAssociationReq(), given), given);
  EXPECT_EQ(*BeforeListIotDevice(mt::ListIotDeviceReq(), given), given);
  EXPECT_EQ(*BeforeListIotVendor(mt::ListIotVendorReq(), given), given);
  // Unlike a set filter with no ids, which fails with "ids is empty", a compartment request
  // without a filter returns the query untouched.
  EXPECT_EQ(*BeforeListCompartmentData(mt::ListCompartmentDataReq(), given), given);
}

}  // namespace
}  // namespace brovin::records
