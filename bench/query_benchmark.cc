// Building and rendering list filters with every condition set.
#include <string>

#include <benchmark/benchmark.h>

#include "schemas/cloud/operate_config_file_filters.h"
#include "schemas/cloud/operate_diagnostic_filters.h"

namespace {

// Sets every filter condition, and the search text is passed in so the two cases differ only in
// it. device_ids holds two UUIDs besides the single device_id, and each UUID is 16 copies of its
// own byte.
manage_task_map::ListDiagEventInfoReq FullRequest(const std::string& search) {
  manage_task_map::ListDiagEventInfoReq req;
  manage_task_map::ListDiagEventInfoReqFilter& f = *req.mutable_filter();
  f.mutable_device_ids()->add_uuids()->set_uuid(std::string(16, '\x01'));
  f.mutable_device_ids()->add_uuids()->set_uuid(std::string(16, '\x02'));
  f.mutable_device_id()->set_uuid(std::string(16, '\x22'));
  f.set_failure_type(manage_task_map::CURRENT);
  f.mutable_customerid()->set_uuid(std::string(16, '\x33'));
  f.mutable_last_diag_event_time()->set_seconds(1'700'000'000);
  f.mutable_query_start_time()->set_seconds(1'700'000'100);
  f.mutable_query_end_time()->set_seconds(1'700'086'400);
  f.set_event_id(4021);
  f.set_failure_level(2);
  f.set_failure_model(1);
  f.set_search(search);
  f.set_status(manage_task_map::EXIST_STATUS);
  return req;
}

// Each iteration starts from an empty sql::Query, lets BeforeListDiagEventInfo add the filter's
// conditions, and renders the result. The rendered text is passed to DoNotOptimize so the work is
// kept.
void Run(benchmark::State& state, const manage_task_map::ListDiagEventInfoReq& req) {
  for (auto _ : state) {
    auto query = brovin::records::BeforeListDiagEventInfo(req, brovin::sql::Query());
    auto where = query->Render();
    benchmark::DoNotOptimize(where);
  }
}

// Search as text: the three LIKE terms.
void BM_DiagEventInfoListFilter(benchmark::State& state) { Run(state, FullRequest("motor over current")); }
BENCHMARK(BM_DiagEventInfoListFilter);

// Search naming a device in canonical UUID form.
void BM_DiagEventInfoListFilterUuidSearch(benchmark::State& state) {
  // The search is the 36-character canonical text of a UUID, so it takes the UUID branch of the
  // search instead of the text terms.
  Run(state, FullRequest("6ba7b810-9dad-11d1-80b4-00c04fd430c8"));
}
BENCHMARK(BM_DiagEventInfoListFilterUuidSearch);

// The configuration file list: 10 ids, both UUID literals and the
// three-column search, built and rendered.
void BM_ConfigListFilter(benchmark::State& state) {
  // The request is built once before the loop, so only building and rendering the filter are
  // timed.
  manage_task_map::ListConfigReq req;
  manage_task_map::ListConfigReqFilter& f = *req.mutable_filter();
  // Ten ids, each 16 copies of its loop index, so indexes 0 through 9 give ten distinct ids.
  for (int i = 0; i < 10; ++i) f.mutable_ids()->add_uuids()->set_uuid(std::string(16, static_cast<char>(i)));
  f.mutable_customerid()->set_uuid(std::string(16, '\x33'));
  f.mutable_nextversion()->set_uuid(std::string(16, '\x44'));
  f.set_fuzzysearch("navigation");
  for (auto _ : state) {
    auto query = brovin::records::BeforeListConfig(req, brovin::sql::Query());
    auto where = query->Render();
    benchmark::DoNotOptimize(where);
  }
}
BENCHMARK(BM_ConfigListFilter);

}  // namespace
