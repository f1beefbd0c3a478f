// Building and rendering the task report list filter with every condition
// set and ten device ids.
#include <string>

#include <benchmark/benchmark.h>

#include "schemas/cloud/operate_task_report_filters.h"

namespace {

// Every listed condition is set once before the loop. Each iteration builds the query from an
// empty sql::Query and renders it.
void BM_TaskReportListFilter(benchmark::State& state) {
  manage_task_map::ListTaskReportReq req;
  manage_task_map::ListTaskReportReqFilter& f = *req.mutable_filter();
  f.mutable_customer_id()->set_uuid(std::string(16, '\x33'));
  f.mutable_task_schedule_id()->set_uuid(std::string(16, '\x44'));
  f.mutable_start_time()->set_seconds(1'700'000'000);
  f.mutable_finish_time()->set_seconds(1'700'086'400);
  f.mutable_device_id()->set_uuid(std::string(16, '\x22'));
  // Each of the ten ids is 16 copies of its index byte, so all ten differ.
  for (char i = 0; i < 10; ++i) f.mutable_device_ids()->add_uuids()->set_uuid(std::string(16, i));
  for (auto _ : state) {
    auto query = brovin::records::BeforeListTaskReport(req, brovin::sql::Query());
    auto where = query->Render();
    benchmark::DoNotOptimize(where);
  }
}
BENCHMARK(BM_TaskReportListFilter);

}  // namespace
