#ifndef BROVIN_QUERY_FILTER_RECORD_H_
#define BROVIN_QUERY_FILTER_RECORD_H_

// The values a filter can be evaluated against (see query/filter_eval.h):
// a schema message, read through protobuf reflection, or a plain record of a
// service's own, read through the small adapter interface `Record`.
//
// A filter sees each field or member as a `MemberValue` of one of these kinds:
//   text       a string
//   number     a signed or unsigned integer of 8 to 64 bits, an enumeration
//              value (as its number), a float or a double
//   reference  a member that refers to a value or is absent (a pointer, a
//              smart pointer, a std::optional, a message field, an optional
//              scalar field)
//   holder     a member whose value is of varying type (a std::variant, a
//              oneof group) that holds a value or is empty
//   other      anything else: bools, byte strings, lists, maps, nested
//              records and messages reached without a reference

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "util/error.h"

namespace google::protobuf {
class Descriptor;
class Message;
class Reflection;
}  // namespace google::protobuf

namespace varnhelm::api {
class Filtering;
}  // namespace varnhelm::api

namespace brovin::query {

// One member's value as a filter sees it. Trivially copyable; a text value
// refers to the caller's bytes, which must outlive the evaluation.
class MemberValue {
 public:
  enum class Kind : std::uint8_t { kNone, kText, kNumber, kReference, kHolder, kOther };

  // No value at all: no such member, or what an absent reference leads to.
  static constexpr MemberValue None() { return MemberValue(Kind::kNone, Kind::kNone); }
  static constexpr MemberValue Text(std::string_view text) {
    MemberValue v(Kind::kText, Kind::kText);
    v.text_ = text;
    return v;
  }
  // Integers are converted to the nearest double (unsigned ones as
  // unsigned), floats exactly; an enumeration counts as its number.
  template <typename T>
    requires((std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>)
  static constexpr MemberValue Number(T number) {
    MemberValue v(Kind::kNumber, Kind::kNumber);
    if constexpr (std::is_enum_v<T>) {
      v.number_ = static_cast<double>(static_cast<std::underlying_type_t<T>>(number));
    } else {
      v.number_ = static_cast<double>(number);
    }
    return v;
  }
  static constexpr MemberValue Other() { return MemberValue(Kind::kOther, Kind::kOther); }

  // A reference to `target`, and an absent reference.
  static constexpr MemberValue Reference(const MemberValue& target) { return Indirect(Kind::kReference, target); }
  static constexpr MemberValue AbsentReference() { return MemberValue(Kind::kReference, Kind::kNone, true); }
  // A holder holding `held` (not empty, even when `held` is None()), and an
  // empty holder.
  static constexpr MemberValue Holder(const MemberValue& held) { return Indirect(Kind::kHolder, held); }
  static constexpr MemberValue EmptyHolder() { return MemberValue(Kind::kHolder, Kind::kNone, true); }

  // The value of a C++ member by its type: std::string and std::string_view
  // are text; bool is other; other arithmetic and enumeration types are
  // numbers; raw and smart pointers and std::optional are references (to
  // the value of what they point at; a char pointer refers to its C string
  // as text); std::variant is a holder, empty when it holds std::monostate;
  // everything else is other.
  template <typename T>
  static MemberValue Of(const T& member);

  Kind kind() const noexcept { return kind_; }
  // For a reference or holder: it refers to or holds nothing. A reference
  // to an absent reference is not absent itself.
  bool absent() const noexcept { return absent_; }
  // Follows references and holders to what they lead to: a text, a number,
  // an other, or None() when a reference on the way is absent or a holder is
  // empty. Any other value is returned as it is.
  constexpr MemberValue DereferenceValue() const {
    MemberValue v = *this;
    v.kind_ = target_;
    v.absent_ = false;
    return v;
  }

  // REQUIRES: DereferenceValue().kind() == Kind::kText
  std::string_view text() const noexcept { return text_; }
  // REQUIRES: DereferenceValue().kind() == Kind::kNumber
  double number() const noexcept { return number_; }

 private:
  constexpr MemberValue(Kind kind, Kind target, bool absent = false)
      : kind_(kind), target_(target), absent_(absent) {}
  static constexpr MemberValue Indirect(Kind kind, const MemberValue& target) {
    MemberValue v = target;
    v.kind_ = kind;
    v.absent_ = false;
    return v;
  }

  Kind kind_;
  Kind target_;  // the kind after following references and holders
  bool absent_;  // a reference or holder that refers to or holds nothing
  std::string_view text_;
  double number_ = 0;
};

// One member of a plain record, in the record's member order.
struct RecordMember {
  std::string_view name;                   // the member name
  std::optional<std::string_view> json_tag;  // its JSON annotation, e.g. "name,omitempty"
  MemberValue value;
};

// A tested value that evaluates filters itself.
class Matcher {
 public:
  virtual ~Matcher() = default;
  // The result of `filtering` for this value; evaluation passes it on unchanged.
  virtual util::Result<bool> Match(const varnhelm::api::Filtering& filtering) const = 0;
};

// Adapter through which a filter reads a plain record of a service's own.
// A filter looks a member up by its JSON key: the text before the first ","
// of its JSON annotation when it has one (also when that text is empty),
// otherwise its member name. The first member in order whose key equals the
// name wins; names compare exactly.
//
// Implementations must be safe to read from several threads at once if the
// record is evaluated from several threads.
class Record {
 public:
  virtual ~Record() = default;
  virtual std::size_t member_count() const = 0;
  // REQUIRES: index < member_count()
  virtual RecordMember member(std::size_t index) const = 0;
  // A record that evaluates filters itself returns its matcher; then
  // Filter(const Filtering*, ...) gives the matcher's result.
  virtual const Matcher* matcher() const { return nullptr; }
};

// The value a filter is evaluated against: a schema message or a plain
// record. Refers to it without owning it.
class TestedValue {
 public:
  TestedValue(const google::protobuf::Message& message);  // NOLINT: implicit by design
  TestedValue(const Record& record) : record_(&record) {}  // NOLINT: implicit by design

  // Exactly one of these is non-null.
  const google::protobuf::Message* message() const noexcept { return message_; }
  const Record* record() const noexcept { return record_; }

  // The message's type and reflection, looked up once per evaluation.
  // REQUIRES: message() != nullptr
  const google::protobuf::Descriptor& descriptor() const noexcept { return *descriptor_; }
  const google::protobuf::Reflection& reflection() const noexcept { return *reflection_; }

 private:
  const google::protobuf::Message* message_ = nullptr;
  const google::protobuf::Descriptor* descriptor_ = nullptr;
  const google::protobuf::Reflection* reflection_ = nullptr;
  const Record* record_ = nullptr;
};

namespace filter_record_internal {
template <typename T>
struct IsVariant : std::false_type {};
template <typename... Ts>
struct IsVariant<std::variant<Ts...>> : std::true_type {};
template <typename T>
struct IsPointerLike : std::false_type {};
template <typename T, typename D>
struct IsPointerLike<std::unique_ptr<T, D>> : std::true_type {};
template <typename T>
struct IsPointerLike<std::shared_ptr<T>> : std::true_type {};
template <typename T>
struct IsPointerLike<std::optional<T>> : std::true_type {};
}  // namespace filter_record_internal

template <typename T>
MemberValue MemberValue::Of(const T& member) {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>) {
    return Text(member);
  } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
    if (member == nullptr) return AbsentReference();
    return Reference(Text(member));
  } else if constexpr (std::is_same_v<U, bool>) {
    return Other();
  } else if constexpr (std::is_arithmetic_v<U> || std::is_enum_v<U>) {
    return Number(member);
  } else if constexpr (std::is_pointer_v<U> || filter_record_internal::IsPointerLike<U>::value) {
    if (!member) return AbsentReference();
    return Reference(Of(*member));
  } else if constexpr (std::is_same_v<U, std::monostate>) {
    return None();
  } else if constexpr (filter_record_internal::IsVariant<U>::value) {
    if (member.valueless_by_exception()) return EmptyHolder();
    const MemberValue held = std::visit([](const auto& alternative) { return Of(alternative); }, member);
    // std::monostate (None) is no value; a null pointer is one.
    if (held.kind() == Kind::kNone) return EmptyHolder();
    return Holder(held);
  } else {
    return Other();
  }
}

}  // namespace brovin::query

#endif  // BROVIN_QUERY_FILTER_RECORD_H_
