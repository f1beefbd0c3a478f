#ifndef BROVIN_SCHEMAS_CLOUD_OPERATE_CONFIG_FILE_FILTERS_H_
#define BROVIN_SCHEMAS_CLOUD_OPERATE_CONFIG_FILE_FILTERS_H_

// List filters of the configuration file records: each turns the filter of a
// list request into WHERE conditions added to the query under construction.
//
//   util::Result<sql::Query> q = records::BeforeListConfig(req, std::move(query));
//
// A request whose `filter` is unset gets the query back unchanged (so a list
// without a filter also returns deleted relations). The request is never
// changed. None of these filters fails.
//
// Thread-safety: no state; filters on different requests and queries may run
// at the same time.

#include "cloud/operate_config_file.pb.h"
#include "orm/record.h"
#include "sql/query.h"
#include "util/error.h"

namespace brovin::records {

// Adds, in this order:
//  1. "id IN ?" with the bytes of every `ids` entry whenever `ids` is set;
//     an empty list renders "(NULL)" and selects nothing;
//  2. "customer_id = 0x<hex>" when `CustomerId` is set;
//  3. "next_version = 0x<hex>" when `NextVersion` is set;
//  4. "file_name LIKE ? OR description LIKE ? OR real_config_name LIKE ?"
//     with "%<FuzzySearch>%" bound three times, for a non-empty search ("%"
//     and "_" in the text act as wildcards).
// `ServiceName` and `RealConfigName` are not read.
util::Result<sql::Query> BeforeListConfig(const ::manage_task_map::ListConfigReq& req, sql::Query query);

// Adds "id IN ?" whenever `ids` is set (empty: selects nothing), then
// "customer_id = 0x<hex>" when `CustomerId` is set, then "group_name LIKE ?"
// with "%<FuzzySearch>%" for a non-empty search.
util::Result<sql::Query> BeforeListConfigGroup(const ::manage_task_map::ListConfigGroupReq& req, sql::Query query);

// Adds "id IN ?" whenever `ids` is set (empty: selects nothing),
// "config_id = 0x<hex>" and "group_id = 0x<hex>" for the set fields, and
// always "deleted_at IS NULL".
util::Result<sql::Query> BeforeListGroupConfigRelation(const ::manage_task_map::ListGroupConfigRelationReq& req,
                                                       sql::Query query);

// Adds "robot_id = 0x<hex>" and "group_id = 0x<hex>" for the set fields, and
// always "deleted_at IS NULL". `ids` is not read (kept: a relation list has
// never been narrowed by it).
util::Result<sql::Query> BeforeListRobotGroupRelation(const ::manage_task_map::ListRobotGroupRelationReq& req,
                                                      sql::Query query);

}  // namespace brovin::records

// The record table calls the filters through these (orm/record.h).
template <>
struct brovin::orm::ListFilter<::manage_task_map::OperateConfigFile> {
  static constexpr auto kBeforeList = &records::BeforeListConfig;
};
template <>
struct brovin::orm::ListFilter<::manage_task_map::ConfigGroup> {
  static constexpr auto kBeforeList = &records::BeforeListConfigGroup;
};
template <>
struct brovin::orm::ListFilter<::manage_task_map::GroupConfigRelation> {
  static constexpr auto kBeforeList = &records::BeforeListGroupConfigRelation;
};
template <>
struct brovin::orm::ListFilter<::manage_task_map::RobotGroupRelation> {
  static constexpr auto kBeforeList = &records::BeforeListRobotGroupRelation;
};

#endif  // BROVIN_SCHEMAS_CLOUD_OPERATE_CONFIG_FILE_FILTERS_H_
