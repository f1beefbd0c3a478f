/*
 * Fills a protobuf message through reflection with extreme values, so tests can run the same check
 * over any record type. FillRecord special-cases three message types by full name (UUID,
 * Timestamp, Duration) and returns at once for them. Other messages are handled field by field,
 * recursing into nested messages until kFillDepth. FillOptions picks the high or low extreme and
 * narrows some values to ones a database keeps.
 */
#ifndef BROVIN_TESTS_ORM_RECORD_FILL_H_
#define BROVIN_TESTS_ORM_RECORD_FILL_H_

// Fills any record message through reflection, for tests that walk every
// record.

#include <cfloat>
#include <cstdint>
#include <limits>
#include <string>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/duration.pb.h>
#include <google/protobuf/message.h>
#include <google/protobuf/timestamp.pb.h>

namespace brovin::test {

struct FillOptions {
  bool high = true;       // the largest values, else the smallest
  bool database = false;  // only values a MariaDB table holds unchanged
};

// Nested levels filled below the top message; a message field at this depth is left untouched, so
// it is not even created.
constexpr int kFillDepth = 3;

// Sets every field of `m` (lists get two entries, nested messages are filled
// in turn): `high` the largest values, else the smallest. UUIDs get 16 bytes
// (told apart by nesting depth), times and durations their extreme valid
// values, enumerations numbers without a name.
inline void FillRecord(google::protobuf::Message& m, const FillOptions& opt, int depth = 0) {
  const bool high = opt.high;
  const google::protobuf::Descriptor* d = m.GetDescriptor();
  const google::protobuf::Reflection* r = m.GetReflection();
  if (d->full_name() == "utils.UUID") {
    std::string bytes(16, '\0');
    // Each byte differs by position and by depth; for example, high at depth 1 starts 0xF1, 0xF2.
    // Sums past 0xFF wrap when cast, so high at depth 3 ends 0x00, 0x01, 0x02.
    for (int i = 0; i < 16; ++i) bytes[i] = static_cast<char>((high ? 0xF0 : 0x10) + i + depth);
    r->SetString(&m, d->FindFieldByName("uuid"), bytes);
    return;
  }
  if (d->full_name() == "google.protobuf.Timestamp") {
    auto& ts = static_cast<google::protobuf::Timestamp&>(m);
    // 9999-12-31T23:59:59, and 0001-01-01 or (the database's first day) 1000-01-01.
    ts.set_seconds(high ? 253'402'300'799 : opt.database ? -30'610'224'000 : -62'135'596'800);
    // With database set, the high value stops at whole microseconds.
    ts.set_nanos(high ? (opt.database ? 999'999'000 : 999'999'999) : 0);
    return;
  }
  if (d->full_name() == "google.protobuf.Duration") {
    auto& du = static_cast<google::protobuf::Duration&>(m);
    // Seconds and nanos joined give ±9,223,372,036,854,775,807 ns, with one more on the negative
    // side.
    du.set_seconds(high ? 9'223'372'036 : -9'223'372'036);  // the 64-bit nanosecond range, exactly
    du.set_nanos(high ? 854'775'807 : -854'775'808);
    return;
  }
  for (int i = 0; i < d->field_count(); ++i) {
    const google::protobuf::FieldDescriptor* f = d->field(i);
    // Map and oneof fields are skipped and stay unset.
    if (f->is_map() || f->containing_oneof() != nullptr) continue;
    // A repeated field gets two equal entries; a singular field is set once.
    const int count = f->is_repeated() ? 2 : 1;
    for (int k = 0; k < count; ++k) {
      const bool rep = f->is_repeated();
      switch (f->cpp_type()) {
        case google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE:
          if (depth < kFillDepth) FillRecord(rep ? *r->AddMessage(&m, f) : *r->MutableMessage(&m, f), opt, depth + 1);
          break;
        case google::protobuf::FieldDescriptor::CPPTYPE_INT32: {
          const std::int32_t v = high ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
          rep ? r->AddInt32(&m, f, v) : r->SetInt32(&m, f, v);
          break;
        }
        case google::protobuf::FieldDescriptor::CPPTYPE_INT64: {
          const std::int64_t v = high ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
          rep ? r->AddInt64(&m, f, v) : r->SetInt64(&m, f, v);
          break;
        }
        case google::protobuf::FieldDescriptor::CPPTYPE_UINT32:
          // The low value is 1, not 0, so the field still differs from its default.
          rep ? r->AddUInt32(&m, f, high ? UINT32_MAX : 1) : r->SetUInt32(&m, f, high ? UINT32_MAX : 1);
          break;
        case google::protobuf::FieldDescriptor::CPPTYPE_UINT64:
          rep ? r->AddUInt64(&m, f, high ? UINT64_MAX : 1) : r->SetUInt64(&m, f, high ? UINT64_MAX : 1);
          break;
        case google::protobuf::FieldDescriptor::CPPTYPE_FLOAT: {
          // With database set, the low float is the negative of the smallest normal value rather
          // than of the smallest subnormal.
          const float v = high ? FLT_MAX : opt.database ? -FLT_MIN : -FLT_TRUE_MIN;
          rep ? r->AddFloat(&m, f, v) : r->SetFloat(&m, f, v);
          break;
        }
        case google::protobuf::FieldDescriptor::CPPTYPE_DOUBLE: {
          const double v = high ? DBL_MAX : -DBL_TRUE_MIN;
          rep ? r->AddDouble(&m, f, v) : r->SetDouble(&m, f, v);
          break;
        }
        case google::protobuf::FieldDescriptor::CPPTYPE_BOOL:
          // Always true, since false is the default and would leave the field looking unset.
          rep ? r->AddBool(&m, f, true) : r->SetBool(&m, f, true);
          break;
        case google::protobuf::FieldDescriptor::CPPTYPE_ENUM: {
          const int v = high ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
          rep ? r->AddEnumValue(&m, f, v) : r->SetEnumValue(&m, f, v);
          break;
        }
        case google::protobuf::FieldDescriptor::CPPTYPE_STRING: {
          std::string v;
          if (f->type() == google::protobuf::FieldDescriptor::TYPE_BYTES) {
            // All 256 byte values, each once, counting down when high and up when low.
            for (int b = 0; b < 256; ++b) v += static_cast<char>(high ? 255 - b : b);
          } else {
            // The low text is built with an explicit length of 3 so the embedded NUL byte is kept.
            v = high ? std::string("line 1\nline 2 \xe6\xb8\x85\xe6\xb4\x81 '\"`\\ %_?") : std::string("x\0y", 3);
          }
          rep ? r->AddString(&m, f, v) : r->SetString(&m, f, v);
          break;
        }
      }
    }
  }
}

}  // namespace brovin::test

#endif  // BROVIN_TESTS_ORM_RECORD_FILL_H_
