// libFuzzer target: the input is a serialized varnhelm.api.Filtering; it is
// evaluated against a fixed message and a fixed plain record. Evaluation
// must return a result or an error, never crash, hang or change the filter.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include <google/protobuf/stubs/logging.h>

#include "filtertest/subject.pb.h"
#include "query/filter_eval.h"

namespace {

using brovin::query::MemberValue;
using brovin::query::RecordMember;

const filtertest::Subject& FixedMessage() {
  static const filtertest::Subject* subject = [] {
    auto* s = new filtertest::Subject;
    s->set_name("abc");
    s->set_display_name("ÄBC");
    s->set_count(2);
    s->set_big(18446744073709551615u);
    s->set_delta(-5);
    s->set_ratio(0.5f);
    s->set_score(3.25);
    s->set_color(filtertest::GREEN);
    s->set_active(true);
    s->set_blob("xyz");
    s->set_level(0);
    s->mutable_inner()->set_label("in");
    s->add_tags("t1");
    (*s->mutable_attrs())["k"] = "v";
    s->set_choice_text("pick");
    s->set_small(7);
    return s;
  }();
  return *subject;
}

struct Plain {
  std::string name = "abc";
  std::uint8_t age = 2;
  std::optional<std::string> nick;
  const Plain* next = nullptr;
  std::variant<std::monostate, std::string, double> extra = 1.5;
  bool vip = true;
};

class PlainRecord : public brovin::query::Record {
 public:
  explicit PlainRecord(const Plain& p) : p_(p) {}
  std::size_t member_count() const override { return 6; }
  RecordMember member(std::size_t i) const override {
    switch (i) {
      case 0: return {"Name", "name,omitempty", MemberValue::Of(p_.name)};
      case 1: return {"Age", "age", MemberValue::Of(p_.age)};
      case 2: return {"Nick", std::nullopt, MemberValue::Of(p_.nick)};
      case 3: return {"Next", "next", MemberValue::Of(p_.next)};
      case 4: return {"Extra", ",", MemberValue::Of(p_.extra)};
      default: return {"Vip", "vip", MemberValue::Of(p_.vip)};
    }
  }

 private:
  const Plain& p_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Parse failures (invalid UTF-8 in strings) are expected; keep them quiet.
  google::protobuf::SetLogHandler(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  varnhelm::api::Filtering filter;
  if (!filter.ParseFromArray(data, static_cast<int>(size))) return 0;
  const std::string before = filter.SerializeAsString();

  static const Plain plain;
  static const PlainRecord record(plain);
  const auto on_message = brovin::query::Filter(&filter, FixedMessage());
  const auto on_record = brovin::query::Filter(&filter, record);
  // An error always carries a text.
  if (!on_message.ok() && on_message.error().ToString().empty()) __builtin_trap();
  if (!on_record.ok() && on_record.error().ToString().empty()) __builtin_trap();
  if (filter.SerializeAsString() != before) __builtin_trap();
  return 0;
}
