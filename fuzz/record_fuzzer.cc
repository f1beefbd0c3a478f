// libFuzzer target: record conversions and list filters. The first byte picks
// a case, the rest is the serialized message of that case (for the case of
// any record, the second byte picks the record). Record messages are read
// with every string field taken as bytes, so that strings hold what a caller
// may put there, not only what protobuf's decoder lets through.
//
// Records: ToORM, bound values, scan back, ToPB, and ToORM again must give
// the same bound values; times come back as bound, to the microsecond below
// the instant (the only rounding on the way). Values that cannot be bound (a
// UUID that is not 16 bytes, a time beyond the bound range) must fail with
// their documented errors, never crash. Any record: a row that ToORM gives
// always reads back with ToPB, into a message that gives the same row; a
// message that ToORM refuses for its text is one that protobuf cannot read
// back either.
// List filters: the rendered condition text holds only column names,
// keywords, operators, "?" and the two literal forms (hex bytes, decimal
// integers); every outside text is bound, one value per "?".

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>
#include <google/protobuf/stubs/logging.h>

#include "cloud/operate_alert.orm.pb.h"
#include "cloud/operate_alert.pb.h"
#include "cloud/operate_diagnostic.orm.pb.h"
#include "cloud/operate_diagnostic.pb.h"
#include "orm/bind.h"
#include "orm/record_table.h"
#include "schemas/cloud/operate_diagnostic_filters.h"

namespace {

using brovin::orm::Column;
using brovin::orm::Kind;
using brovin::orm::Time;
using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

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

// The generated pool's files again, every string field (map keys included)
// turned into bytes and every map into the repeated message of its entries:
// the same wire form, read without a UTF-8 check.
class BytesTwins {
 public:
  // The twin of `d`, from its file and the files it imports.
  const Descriptor* Twin(const Descriptor& d) {
    if (Add(*d.file()) == nullptr) return nullptr;
    return pool_.FindMessageTypeByName(d.full_name());
  }

  // Reads `data` as a message of `out`'s type into `out`, strings as they are.
  bool Parse(const std::uint8_t* data, std::size_t size, Message& out) {
    const Descriptor* twin = Twin(*out.GetDescriptor());
    if (twin == nullptr) return false;
    std::unique_ptr<Message> read(factory_.GetPrototype(twin)->New());
    if (!read->ParseFromArray(data, static_cast<int>(size))) return false;
    CopyByNumber(*read, out);
    return true;
  }

 private:
  const google::protobuf::FileDescriptor* Add(const google::protobuf::FileDescriptor& file) {
    if (const auto* done = pool_.FindFileByName(file.name())) return done;
    for (int i = 0; i < file.dependency_count(); ++i) Add(*file.dependency(i));
    google::protobuf::FileDescriptorProto proto;
    file.CopyTo(&proto);
    for (auto& message : *proto.mutable_message_type()) AsBytes(message);
    return pool_.BuildFile(proto);
  }

  static void AsBytes(google::protobuf::DescriptorProto& message) {
    message.mutable_options()->clear_map_entry();  // bytes keys are no map's
    for (auto& field : *message.mutable_field()) {
      if (field.type() == google::protobuf::FieldDescriptorProto::TYPE_STRING) {
        field.set_type(google::protobuf::FieldDescriptorProto::TYPE_BYTES);
      }
    }
    for (auto& nested : *message.mutable_nested_type()) AsBytes(nested);
  }

  // Copies the set fields of `from` into the fields of the same numbers of
  // `to`, whose types match but for string and map. Scalars and enums have
  // the same wire form in both and go through it; strings (bytes in `from`)
  // and messages are copied one by one, which keeps text that protobuf's
  // decoder would refuse.
  static void CopyByNumber(const Message& from, Message& to) {
    const Reflection* rf = from.GetReflection();
    const Reflection* rt = to.GetReflection();
    std::vector<const FieldDescriptor*> fields;
    rf->ListFields(from, &fields);
    std::unique_ptr<Message> scalars(from.New());
    scalars->CopyFrom(from);
    for (const FieldDescriptor* f : fields) {
      if (IsStringOrMessage(*f)) scalars->GetReflection()->ClearField(scalars.get(), f);
    }
    Check(to.MergeFromString(scalars->SerializeAsString()), "scalars read back");
    for (const FieldDescriptor* f : fields) {
      const FieldDescriptor* t = to.GetDescriptor()->FindFieldByNumber(f->number());
      if (t == nullptr || !IsStringOrMessage(*f)) continue;  // an extension, or copied above
      const int count = f->is_repeated() ? rf->FieldSize(from, f) : 1;
      for (int i = 0; i < count; ++i) {
        if (f->cpp_type() == FieldDescriptor::CPPTYPE_STRING) {
          if (f->is_repeated()) {
            rt->AddString(&to, t, rf->GetRepeatedString(from, f, i));
          } else {
            rt->SetString(&to, t, rf->GetString(from, f));
          }
        } else if (f->is_repeated()) {
          CopyByNumber(rf->GetRepeatedMessage(from, f, i), *rt->AddMessage(&to, t));
        } else {
          CopyByNumber(rf->GetMessage(from, f), *rt->MutableMessage(&to, t));
        }
      }
    }
  }

  static bool IsStringOrMessage(const FieldDescriptor& f) {
    return f.cpp_type() == FieldDescriptor::CPPTYPE_STRING || f.cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE;
  }

  google::protobuf::DescriptorPool pool_;
  google::protobuf::DynamicMessageFactory factory_;
};

BytesTwins& Twins() {
  static BytesTwins twins;
  return twins;
}

template <typename Record>
void RoundTrip(const std::uint8_t* data, std::size_t size) {
  Record in;
  if (!Twins().Parse(data, size, in)) return;
  const std::string before = in.SerializeAsString();

  auto row = ToORM(in);
  Check(in.SerializeAsString() == before, "ToORM changed its source");
  if (!row.status.ok()) {
    Check(StartsWith(row.status, "invalid UUID (got ") || StartsWith(row.status, "proto: field "), "ToORM error");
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

// Whether two rows hold the same values, floats compared bit for bit (a NaN
// is kept as it is).
bool SameBits(const brovin::orm::RowValues& a, const brovin::orm::RowValues& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const float* x = std::get_if<float>(&a[i]);
    const float* y = std::get_if<float>(&b[i]);
    if (x != nullptr && y != nullptr ? std::bit_cast<std::uint32_t>(*x) != std::bit_cast<std::uint32_t>(*y)
                                     : !(a[i] == b[i])) {
      return false;
    }
  }
  return true;
}

// Any record, picked by `pick`: a row of ToORM reads back with ToPB into a
// message whose row is the same (null message columns aside); a message
// refused for its text is one that protobuf's decoder refuses too.
void AnyRecord(std::uint8_t pick, const std::uint8_t* data, std::size_t size) {
  static const std::vector<const brovin::orm::RecordType*> types = [] {
    std::vector<const brovin::orm::RecordType*> all;
    for (const brovin::orm::RecordFile* file : brovin::orm::RecordFiles()) {
      for (const brovin::orm::RecordType& type : file->records) all.push_back(&type);
    }
    return all;
  }();
  const brovin::orm::RecordType& type = *types[pick % types.size()];
  std::unique_ptr<Message> in = type.New();
  if (!Twins().Parse(data, size, *in)) return;

  auto row = type.to_orm(*in, brovin::orm::Context());
  if (!row.status.ok()) {
    if (StartsWith(row.status, "proto: field ")) {
      std::unique_ptr<Message> decoded = type.New();
      Check(!decoded->ParseFromString(in->SerializeAsString()), "ToORM refused text that protobuf reads back");
    } else {
      Check(StartsWith(row.status, "invalid UUID (got "), "ToORM error");
    }
    return;
  }
  auto pb = type.to_pb(row.value, brovin::orm::Context());
  Check(pb.status.ok(), "ToPB failed on a row that ToORM gave");
  // A null message column reads back as a set, empty message.
  brovin::orm::RowValues want = row.value;
  for (std::size_t i = 0; i < want.size(); ++i) {
    auto* message = std::get_if<std::optional<std::string>>(&want[i]);
    if (type.columns[i].kind == Kind::kMessage && !message->has_value()) *message = std::string();
  }
  auto again = type.to_orm(*pb.value, brovin::orm::Context());
  Check(again.status.ok() && SameBits(again.value, want), "the row differs after ToPB and ToORM");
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
  switch (data[0] % 6) {
    case 0: RoundTrip<::manage_task_map::Alert>(rest, n); break;
    case 1: RoundTrip<::manage_task_map::DiagEventInfo>(rest, n); break;
    case 2: RoundTrip<::manage_task_map::LastDiagEventTime>(rest, n); break;
    case 3: ListFilter(rest, n, &brovin::records::BeforeListDiagEventInfo); break;
    case 4: ListFilter(rest, n, &brovin::records::BeforeListLastDiagEventTime); break;
    case 5:
      if (n > 0) AnyRecord(rest[0], rest + 1, n - 1);
      break;
  }
  return 0;
}
