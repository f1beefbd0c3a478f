// Filter evaluation against a ten-field message and a ten-member plain
// record. Each case reports "allocs", the heap allocations per evaluation.

#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>
#include <google/protobuf/text_format.h>

#include "bench/alloc_report.h"
#include "filtertest/subject.pb.h"
#include "query/filter_eval.h"

namespace brovin::query {
namespace {

namespace api = varnhelm::api;

filtertest::Item MakeItem() {
  filtertest::Item item;
  item.set_id("3f2c9a1e-5b7d-4c8e-9f10-2a3b4c5d6e7f");
  item.set_name("widget");
  item.set_category("tools");
  item.set_description("a small blue widget with a steel handle");
  item.set_price(12.5);
  item.set_quantity(40);
  item.set_rating(4.5f);
  item.set_created_at(1765700000);
  item.set_views(123456);
  item.set_color(filtertest::GREEN);
  return item;
}

// The same record as a plain struct behind the adapter.
struct PlainItem {
  std::string id, name, category, description;
  double price;
  int quantity;
  float rating;
  long long created_at;
  unsigned long long views;
  int color;
};

// Exposes a PlainItem through Record. member(i) gives the member's name, a tag string and a
// MemberValue over the struct's field. It keeps only a reference, so the PlainItem must outlive
// it, as in BM_FilterRecord.
class PlainItemRecord : public Record {
 public:
  explicit PlainItemRecord(const PlainItem& item) : item_(item) {}
  // Must agree with the switch below, whose default answers index 9 and any larger index.
  std::size_t member_count() const override { return 10; }
  RecordMember member(std::size_t i) const override {
    switch (i) {
      case 0: return {"ID", "id", MemberValue::Of(item_.id)};
      case 1: return {"Name", "name", MemberValue::Of(item_.name)};
      case 2: return {"Category", "category", MemberValue::Of(item_.category)};
      case 3: return {"Description", "description,omitempty", MemberValue::Of(item_.description)};
      case 4: return {"Price", "price", MemberValue::Of(item_.price)};
      case 5: return {"Quantity", "quantity", MemberValue::Of(item_.quantity)};
      case 6: return {"Rating", "rating", MemberValue::Of(item_.rating)};
      case 7: return {"CreatedAt", "createdAt", MemberValue::Of(item_.created_at)};
      case 8: return {"Views", "views", MemberValue::Of(item_.views)};
      default: return {"Color", "color", MemberValue::Of(item_.color)};
    }
  }

 private:
  const PlainItem& item_;
};

// A constant that fails to parse aborts the whole run instead of being benchmarked.
api::Filtering ParseFilter(const char* text) {
  api::Filtering filter;
  if (!google::protobuf::TextFormat::ParseFromString(text, &filter)) std::abort();
  return filter;
}

// Every condition holds, so every one is evaluated.
constexpr char kAnd3[] = R"pb(
  operator {
    left_string_condition { field_path: "name" value: "widget" }
    right_operator {
      left_number_condition { field_path: "price" type: GT value: 10 }
      right_string_condition { field_path: "description" type: MATCH value: "blue|red" }
    }
  }
)pb";
// Equal to the whole 39-character description of both subjects, so the comparison reads every
// byte.
constexpr char kStringEq[] = R"pb(string_condition { field_path: "description" value: "a small blue widget with a steel handle" })pb";
constexpr char kNumberGt[] = R"pb(number_condition { field_path: "views" type: GT value: 1000 })pb";
constexpr char kMatch[] = R"pb(string_condition { field_path: "description" type: MATCH value: "blue|red" })pb";
constexpr char kIeq[] = R"pb(string_condition { field_path: "category" type: IEQ value: "TOOLS" })pb";

// Parsing happens once, outside the timed loop. The two checking evaluations must succeed and
// yield true, else the process aborts, so each case times a passing evaluation. The count is taken
// after them, so their allocations stay out of "allocs".
void Run(benchmark::State& state, const char* filter_text, TestedValue value) {
  const api::Filtering filter = ParseFilter(filter_text);
  if (!Filter(filter, value).ok() || !*Filter(filter, value)) std::abort();
  const long before = bench::AllocationCount();
  for (auto _ : state) {
    // DoNotOptimize keeps the result, so the evaluation cannot be dropped as unused.
    util::Result<bool> pass = Filter(filter, value);
    benchmark::DoNotOptimize(pass);
  }
  bench::ReportAllocations(state, before);
}

void BM_FilterMessage(benchmark::State& state, const char* filter_text) {
  const filtertest::Item item = MakeItem();
  // The message reaches Run through a conversion to TestedValue.
  Run(state, filter_text, item);
}

void BM_FilterRecord(benchmark::State& state, const char* filter_text) {
  // Same strings and numbers as MakeItem, with color given as the plain int 2.
  const PlainItem plain{"3f2c9a1e-5b7d-4c8e-9f10-2a3b4c5d6e7f",
                        "widget",
                        "tools",
                        "a small blue widget with a steel handle",
                        12.5,
                        40,
                        4.5f,
                        1765700000,
                        123456,
                        2};
  // Holds a reference to plain, which lives until Run returns.
  const PlainItemRecord record(plain);
  Run(state, filter_text, record);
}

BENCHMARK_CAPTURE(BM_FilterMessage, And3, kAnd3);
BENCHMARK_CAPTURE(BM_FilterMessage, StringEq, kStringEq);
BENCHMARK_CAPTURE(BM_FilterMessage, NumberGt, kNumberGt);
// Single-thread baseline for the eight-thread Match case that follows.
BENCHMARK_CAPTURE(BM_FilterMessage, Match, kMatch);
// Eight threads evaluating the same pattern share its kept form.
BENCHMARK_CAPTURE(BM_FilterMessage, Match, kMatch)->Threads(8)->UseRealTime();
BENCHMARK_CAPTURE(BM_FilterMessage, Ieq, kIeq);
// The record side covers only And3, StringEq and NumberGt. Match and Ieq run against the message
// alone.
BENCHMARK_CAPTURE(BM_FilterRecord, And3, kAnd3);
BENCHMARK_CAPTURE(BM_FilterRecord, StringEq, kStringEq);
BENCHMARK_CAPTURE(BM_FilterRecord, NumberGt, kNumberGt);

}  // namespace
}  // namespace brovin::query
