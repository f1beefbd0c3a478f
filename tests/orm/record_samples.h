// Sample record messages for conversion and database tests: every field of a
// record filled by reflection with a value unlike its default, and the form a
// record takes after a trip through its row.

#ifndef BROVIN_TESTS_ORM_RECORD_SAMPLES_H_
#define BROVIN_TESTS_ORM_RECORD_SAMPLES_H_

#include <cstdint>
#include <string>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

namespace brovin::test {

inline bool IsUuid(const google::protobuf::Descriptor* d) { return d != nullptr && d->full_name() == "utils.UUID"; }
inline bool IsTimeOrDuration(const google::protobuf::Descriptor* d) {
  return d != nullptr &&
         (d->full_name() == "google.protobuf.Timestamp" || d->full_name() == "google.protobuf.Duration");
}

// A 16-byte id: `seed` in the first byte, the field number in the last.
inline std::string SampleUuid(int seed, int number) {
  std::string b(16, '\x5a');
  b[0] = static_cast<char>(seed);
  b[15] = static_cast<char>(number);
  return b;
}

// Fills every field of `msg`: UUIDs of 16 bytes, times on whole microseconds
// between 1970 and 2100 (what a DATETIME(6) column keeps), durations with a
// fraction, enumeration numbers without a name, text with non-ASCII letters,
// nested messages with fields of their own, one or two entries in repeated
// fields. `seed` makes samples of the same record differ.
inline void FillSample(google::protobuf::Message& msg, int seed, int depth = 0) {
  using google::protobuf::FieldDescriptor;
  const google::protobuf::Reflection* r = msg.GetReflection();
  const google::protobuf::Descriptor* d = msg.GetDescriptor();
  if (IsTimeOrDuration(d)) {
    const bool time = d->full_name() == "google.protobuf.Timestamp";
    r->SetInt64(&msg, d->FindFieldByName("seconds"), time ? 1'700'000'000 + 1000 * seed + depth : 90 + seed);
    r->SetInt32(&msg, d->FindFieldByName("nanos"), time ? 123'456'000 : 500'000'000);
    return;
  }
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* f = d->field(i);
    const int n = f->number();
    const int copies = f->is_repeated() ? 2 : 1;
    for (int k = 0; k < copies; ++k) {
      switch (f->cpp_type()) {
        case FieldDescriptor::CPPTYPE_MESSAGE: {
          if (depth >= 3) break;
          if (f->is_map()) break;
          google::protobuf::Message* sub = f->is_repeated() ? r->AddMessage(&msg, f) : r->MutableMessage(&msg, f);
          if (IsUuid(f->message_type())) {
            sub->GetReflection()->SetString(sub, f->message_type()->field(0), SampleUuid(seed + k, n + 16 * depth));
          } else {
            FillSample(*sub, seed + k, depth + 1);
          }
          break;
        }
        case FieldDescriptor::CPPTYPE_ENUM: {
          const int v = 70 + n + k;  // no enumeration of the records names these
          f->is_repeated() ? r->AddEnumValue(&msg, f, v) : r->SetEnumValue(&msg, f, v);
          break;
        }
        case FieldDescriptor::CPPTYPE_STRING: {
          const std::string s = f->type() == FieldDescriptor::TYPE_BYTES ? std::string("\x00\xff", 2)
                                                                          : "t\xc3\xa9xt-" + f->name() + std::to_string(seed);
          f->is_repeated() ? r->AddString(&msg, f, s) : r->SetString(&msg, f, s);
          break;
        }
        case FieldDescriptor::CPPTYPE_INT32:
          f->is_repeated() ? r->AddInt32(&msg, f, -1000 * n - seed) : r->SetInt32(&msg, f, -1000 * n - seed);
          break;
        case FieldDescriptor::CPPTYPE_INT64:
          f->is_repeated() ? r->AddInt64(&msg, f, (std::int64_t{1} << 40) + n + seed)
                           : r->SetInt64(&msg, f, (std::int64_t{1} << 40) + n + seed);
          break;
        case FieldDescriptor::CPPTYPE_FLOAT:
          f->is_repeated() ? r->AddFloat(&msg, f, 0.1f * static_cast<float>(n + seed))
                           : r->SetFloat(&msg, f, 0.1f * static_cast<float>(n + seed));
          break;
        case FieldDescriptor::CPPTYPE_DOUBLE:
          f->is_repeated() ? r->AddDouble(&msg, f, 1.5 * (n + seed)) : r->SetDouble(&msg, f, 1.5 * (n + seed));
          break;
        case FieldDescriptor::CPPTYPE_BOOL:
          f->is_repeated() ? r->AddBool(&msg, f, true) : r->SetBool(&msg, f, true);
          break;
        default:
          break;
      }
    }
  }
}

// What `msg` becomes after ToORM then ToPB: an unset UUID field reads back as
// 16 zero bytes, an unset serialized message field as an empty message, and a
// repeated field (which has no column) as empty.
inline void AsReadBack(google::protobuf::Message& msg) {
  using google::protobuf::FieldDescriptor;
  const google::protobuf::Reflection* r = msg.GetReflection();
  const google::protobuf::Descriptor* d = msg.GetDescriptor();
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* f = d->field(i);
    if (f->is_repeated()) {
      r->ClearField(&msg, f);
    } else if (f->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE && !IsTimeOrDuration(f->message_type()) &&
               !r->HasField(msg, f)) {
      google::protobuf::Message* sub = r->MutableMessage(&msg, f);
      if (IsUuid(f->message_type())) sub->GetReflection()->SetString(sub, f->message_type()->field(0), std::string(16, '\0'));
    }
  }
}

}  // namespace brovin::test

#endif  // BROVIN_TESTS_ORM_RECORD_SAMPLES_H_
