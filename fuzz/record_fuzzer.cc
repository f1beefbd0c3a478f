// libFuzzer target: record conversions and list filters. The first byte picks
// a case, the rest is the serialized message of that case.
//
// Records: ToORM, bound values, scan back, ToPB, and ToORM again must give
// the same bound values; times come back as bound, to the microsecond below
// the instant (the only rounding on the way). Values that cannot be bound (a
// UUID that is not 16 bytes, a time beyond the bound range) must fail with
// their documented errors, never crash.
// List filters: the rendered condition text holds only column names,
// keywords, operators, "?" and the two literal forms (hex bytes, decimal
// integers); every outside text is bound, one value per "?".

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <google/protobuf/stubs/logging.h>

#include "cloud/operate_alert.orm.pb.h"
#include "cloud/operate_alert.pb.h"
#include "cloud/operate_diagnostic.orm.pb.h"
#include "cloud/operate_diagnostic.pb.h"
#include "orm/bind.h"
#include "schemas/cloud/operate_diagnostic_filters.h"

namespace {

using brovin::orm::Column;
using brovin::orm::Kind;
using brovin::orm::Time;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "check failed: %s\n", what);
    __builtin_trap();
  }
}

bool StartsWith(const brovin::util::Status& s, std::string_view prefix) {
  return !s.ok() && s.error().ToString().starts_with(prefix);
}

// The time columns of a row, in column order.
template <typename Row>
std::vector<std::optional<Time>> Times(const Row& row) {
  std::vector<std::optional<Time>> times;
  row.VisitColumns([&](const Column& col, const auto& field) {
    if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::optional<Time>>) {
      if (col.kind == Kind::kTime) times.push_back(field);
    }
  });
  return times;
}

template <typename Message>
void RoundTrip(const std::uint8_t* data, std::size_t size) {
  Message in;
  if (!in.ParseFromArray(data, static_cast<int>(size))) return;
  const std::string before = in.SerializeAsString();

  auto row = ToORM(in);
  Check(in.SerializeAsString() == before, "ToORM changed its source");
  if (!row.status.ok()) {
    Check(StartsWith(row.status, "invalid UUID (got "), "ToORM error");
    return;
  }
  auto values = brovin::orm::ColumnValues(row.value);
  if (!values.ok()) {
    Check(values.error().ToString().find("is outside the range of a bound time") != std::string::npos,
          "ColumnValues error");
    return;
  }
  decltype(row.value) scanned;
  Check(brovin::orm::ScanColumns(*values, scanned).ok(), "ScanColumns failed on its own values");

  const auto want = Times(row.value);
  const auto got = Times(scanned);
  Check(want.size() == got.size(), "time column count");
  for (std::size_t i = 0; i < want.size(); ++i) {
    Check(want[i].has_value() == got[i].has_value(), "time column nullness");
    if (!want[i]) continue;
    Check(got[i]->seconds == want[i]->seconds && got[i]->nanos == want[i]->nanos / 1000 * 1000,
          "time read back differs from the instant bound");
  }

  auto pb = ToPB(scanned);
  Check(pb.status.ok(), "ToPB failed on a row of valid encodings");
  auto again = ToORM(pb.value);
  Check(again.status.ok(), "ToORM failed on ToPB's message");
  auto values_again = brovin::orm::ColumnValues(again.value);
  Check(values_again.ok() && *values_again == *values, "bound values differ after the round trip");
}

bool LiteralChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::string_view("_` (),=<>!?-").find(c) != std::string_view::npos;
}

template <typename Request>
void ListFilter(const std::uint8_t* data, std::size_t size,
                brovin::util::Result<brovin::sql::Query> (*filter)(const Request&, brovin::sql::Query)) {
  Request req;
  if (!req.ParseFromArray(data, static_cast<int>(size))) return;
  const std::string before = req.SerializeAsString();
  auto query = filter(req, brovin::sql::Query());
  Check(req.SerializeAsString() == before, "the filter changed its request");
  if (!query.ok()) {
    Check(query.error().ToString().find("is outside the range of a bound time") != std::string::npos,
          "filter error");
    return;
  }
  auto where = query->Render();
  Check(where.ok(), "a filter's conditions do not render");
  std::size_t placeholders = 0;
  for (char c : where->sql) {
    Check(LiteralChar(c), "condition text holds more than names, operators and literals");
    placeholders += c == '?';
  }
  Check(placeholders == where->vars.size(), "one bound value per placeholder");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  google::protobuf::SetLogHandler(nullptr);  // invalid UTF-8 in a string is a parse failure, not news
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t* rest = data + 1;
  const std::size_t n = size - 1;
  switch (data[0] % 5) {
    case 0: RoundTrip<::manage_task_map::Alert>(rest, n); break;
    case 1: RoundTrip<::manage_task_map::DiagEventInfo>(rest, n); break;
    case 2: RoundTrip<::manage_task_map::LastDiagEventTime>(rest, n); break;
    case 3: ListFilter(rest, n, &brovin::records::BeforeListDiagEventInfo); break;
    case 4: ListFilter(rest, n, &brovin::records::BeforeListLastDiagEventTime); break;
  }
  return 0;
}
