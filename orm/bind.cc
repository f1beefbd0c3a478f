/*
 * Converts between the field types of generated row structs and sql::Value alternatives, one
 * column at a time. Each BindValue overload appends exactly one value to the output vector, so the
 * order of calls fixes each value's position. Each ScanValue overload checks which alternative a
 * value holds, and for integers its range, then writes the field or returns an error that names
 * the column. ToSqlTime and FromSqlTime move instants between seconds-plus-nanos and sql::Time
 * ticks using 128-bit products and floor division. ColumnValues and ScanColumns in bind.h drive
 * these overloads through a row's VisitColumns.
 */
#include "orm/bind.h"

#include <chrono>
#include <limits>
#include <string>
#include <type_traits>

namespace brovin::orm {
namespace {

// Used in ToSqlTime so that seconds times ticks-per-second cannot overflow before the range check
// runs.
__extension__ typedef __int128 Int128;  // exact products of 64-bit counts

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::kUuid: return "UUID";
    case Kind::kTime: return "time";
    case Kind::kDuration: return "duration";
    case Kind::kEnum: return "enum";
    case Kind::kMessage: return "message";
    case Kind::kBytes: return "bytes";
    case Kind::kString: return "string";
    case Kind::kInt32: return "int32";
    case Kind::kInt64: return "int64";
    case Kind::kFloat: return "float";
    case Kind::kBool: return "bool";
  }
  return "?";
}

const char* ValueName(const sql::Value& v) {
  // Indexed by the variant's index(), so the entries must stay in the order of sql::Value's
  // alternatives; for example, a double value has index 3 and reads as "double".
  static constexpr const char* kNames[] = {"NULL", "int64", "uint64", "double", "bool", "text", "bytes", "time"};
  return kNames[v.index()];
}

util::Error Mismatch(const Column& col, const sql::Value& v) {
  return util::Error("column " + std::string(col.name) + ": cannot scan " + ValueName(v) + " into a " +
                     KindName(col.kind) + " column");
}

sql::Bytes ToBytes(const std::string& s) { return sql::Bytes(s.begin(), s.end()); }

// An integer value of any integer alternative, range-checked into T.
template <typename T>
util::Status ScanInteger(const Column& col, const sql::Value& v, T& out) {
  // Builds messages such as "column n: 3000000000 is out of range of a int32 column".
  auto out_of_range = [&](const std::string& n) {
    return util::Error("column " + std::string(col.name) + ": " + n + " is out of range of a " + KindName(col.kind) +
                       " column");
  };
  if (const auto* i = std::get_if<std::int64_t>(&v)) {
    // Both bounds are checked because a signed value can fall below T's minimum as well as above
    // its maximum.
    if (*i < std::numeric_limits<T>::min() || *i > std::numeric_limits<T>::max()) {
      return out_of_range(std::to_string(*i));
    }
    out = static_cast<T>(*i);
    return {};
  }
  if (const auto* u = std::get_if<std::uint64_t>(&v)) {
    // Only the upper bound matters for an unsigned value. T's maximum converts exactly to uint64,
    // so an int64 column rejects 2^63 and above.
    if (*u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return out_of_range(std::to_string(*u));
    out = static_cast<T>(*u);
    return {};
  }
  // NULL, double, bool, text, bytes and time all count as mismatches here.
  return Mismatch(col, v);
}

// Text and byte strings are both accepted for string-like columns.
template <typename T>
bool ScanString(const sql::Value& v, T& out) {
  // The output is written only on success, so a mismatch leaves the field untouched.
  if (const auto* s = std::get_if<std::string>(&v)) {
    out = *s;
    return true;
  }
  if (const auto* b = std::get_if<sql::Bytes>(&v)) {
    out = std::string(b->begin(), b->end());
    return true;
  }
  return false;
}

}  // namespace

util::Result<sql::Time> ToSqlTime(const Time& time) {
  using Duration = sql::Time::duration;
  using Ratio = Duration::period;
  // Ticks must be whole fractions of a second that divide a nanosecond count evenly, so nanos /
  // (1e9 / den) yields whole ticks.
  static_assert(Ratio::num == 1 && Ratio::den <= kNanosPerSecond && kNanosPerSecond % Ratio::den == 0);
  constexpr std::int64_t kTicksPerSecond = Ratio::den;
  // Nanos finer than a tick are truncated. With microsecond ticks, {-5 s, 250999 ns} gives
  // -5,000,000 + 250 = -4,999,750 ticks.
  const Int128 ticks = static_cast<Int128>(time.seconds) * kTicksPerSecond +
                         time.nanos / (kNanosPerSecond / kTicksPerSecond);
  // The check runs on the 128-bit value before narrowing, so an out-of-range instant fails instead
  // of wrapping.
  if (ticks > std::numeric_limits<Duration::rep>::max() || ticks < std::numeric_limits<Duration::rep>::min()) {
    return util::Error("time " + std::to_string(time.seconds) + "s is outside the range of a bound time");
  }
  return sql::Time(Duration(static_cast<Duration::rep>(ticks)));
}

Time FromSqlTime(sql::Time time) {
  // Whole seconds by floor division of the ticks themselves: converting to a
  // finer unit first would overflow 64 bits outside 1677-2262.
  using Duration = sql::Time::duration;
  constexpr std::int64_t kTicksPerSecond = Duration::period::den;
  const std::int64_t ticks = time.time_since_epoch().count();
  // C++ division truncates toward zero, so negative ticks are corrected below to keep rest within
  // [0, kTicksPerSecond).
  std::int64_t seconds = ticks / kTicksPerSecond;
  std::int64_t rest = ticks % kTicksPerSecond;
  // With microsecond ticks, -4,999,750 gives seconds -4 and rest -999,750, which becomes seconds
  // -5 and rest 250, that is 250,000 ns.
  if (rest < 0) {
    rest += kTicksPerSecond;
    --seconds;
  }
  return Time{seconds, static_cast<std::int32_t>(rest * (kNanosPerSecond / kTicksPerSecond))};
}

namespace internal {

util::Status BindValue(const Column&, const gormtype::UUID& v, std::vector<sql::Value>& out) {
  // A UUID always binds as its raw bytes and never as NULL.
  out.emplace_back(sql::Bytes(v.bytes().begin(), v.bytes().end()));
  return {};
}

util::Status BindValue(const Column& col, const std::optional<Time>& v, std::vector<sql::Value>& out) {
  if (!v) {
    out.emplace_back(sql::Null{});
    return {};
  }
  util::Result<sql::Time> t = ToSqlTime(*v);
  // Adds the column name in front of ToSqlTime's message.
  if (!t.ok()) return util::Error("column " + std::string(col.name) + ": " + t.error().ToString());
  out.emplace_back(*t);
  return {};
}

util::Status BindValue(const Column&, const std::optional<std::int64_t>& v, std::vector<sql::Value>& out) {
  if (v) {
    out.emplace_back(*v);
  } else {
    out.emplace_back(sql::Null{});
  }
  return {};
}

util::Status BindValue(const Column&, const std::optional<std::string>& v, std::vector<sql::Value>& out) {
  if (v) {
    // An optional string binds as bytes, not text, whatever the column kind.
    out.emplace_back(ToBytes(*v));
  } else {
    out.emplace_back(sql::Null{});
  }
  return {};
}

util::Status BindValue(const Column& col, const std::string& v, std::vector<sql::Value>& out) {
  // A plain string binds as text unless the column's kind is bytes.
  if (col.kind == Kind::kBytes) {
    out.emplace_back(ToBytes(v));
  } else {
    out.emplace_back(v);
  }
  return {};
}

util::Status BindValue(const Column&, std::int32_t v, std::vector<sql::Value>& out) {
  // The value is widened because int64 is the only signed integer alternative that is bound.
  out.emplace_back(static_cast<std::int64_t>(v));
  return {};
}

util::Status BindValue(const Column&, std::int64_t v, std::vector<sql::Value>& out) {
  out.emplace_back(v);
  return {};
}

util::Status BindValue(const Column&, float v, std::vector<sql::Value>& out) {
  out.emplace_back(static_cast<double>(v));
  return {};
}

util::Status BindValue(const Column&, bool v, std::vector<sql::Value>& out) {
  out.emplace_back(v);
  return {};
}

// NULL, text and bytes are handed to UUID::Scan, and any error it returns is wrapped with the
// column name. Every other alternative is a mismatch.
util::Status ScanValue(const Column& col, const sql::Value& v, gormtype::UUID& out) {
  if (std::holds_alternative<sql::Null>(v) || std::holds_alternative<std::string>(v) ||
      std::holds_alternative<sql::Bytes>(v)) {
    util::Status s = out.Scan(v);
    if (!s.ok()) return util::Error::Wrap("column " + std::string(col.name), std::move(s).error());
    return {};
  }
  return Mismatch(col, v);
}

util::Status ScanValue(const Column& col, const sql::Value& v, std::optional<Time>& out) {
  if (std::holds_alternative<sql::Null>(v)) {
    out.reset();
    return {};
  }
  if (const auto* t = std::get_if<sql::Time>(&v)) {
    out = FromSqlTime(*t);
    return {};
  }
  return Mismatch(col, v);
}

util::Status ScanValue(const Column& col, const sql::Value& v, std::optional<std::int64_t>& out) {
  if (std::holds_alternative<sql::Null>(v)) {
    out.reset();
    return {};
  }
  std::int64_t n = 0;
  // Scanning goes into a local, so `out` keeps its old value when the range check fails.
  util::Status s = ScanInteger(col, v, n);
  if (s.ok()) out = n;
  return s;
}

util::Status ScanValue(const Column& col, const sql::Value& v, std::optional<std::string>& out) {
  if (std::holds_alternative<sql::Null>(v)) {
    out.reset();
    return {};
  }
  // A temporary is used so that `out` is assigned only on success.
  std::string s;
  if (!ScanString(v, s)) return Mismatch(col, v);
  out = std::move(s);
  return {};
}

util::Status ScanValue(const Column& col, const sql::Value& v, std::string& out) {
  if (!ScanString(v, out)) return Mismatch(col, v);
  return {};
}

util::Status ScanValue(const Column& col, const sql::Value& v, std::int32_t& out) { return ScanInteger(col, v, out); }

util::Status ScanValue(const Column& col, const sql::Value& v, std::int64_t& out) { return ScanInteger(col, v, out); }

util::Status ScanValue(const Column& col, const sql::Value& v, float& out) {
  // Only a double is accepted, and it is narrowed to float.
  if (const auto* d = std::get_if<double>(&v)) {
    out = static_cast<float>(*d);
    return {};
  }
  return Mismatch(col, v);
}

util::Status ScanValue(const Column& col, const sql::Value& v, bool& out) {
  if (const auto* b = std::get_if<bool>(&v)) {
    out = *b;
    return {};
  }
  std::int64_t n = 0;
  // An integer of any signedness is also accepted, and any nonzero value is true; for example,
  // int64 2 reads as true. A uint64 above the int64 maximum is reported as a mismatch, not as out
  // of range.
  util::Status s = ScanInteger(col, v, n);
  if (!s.ok()) return Mismatch(col, v);
  out = n != 0;
  return {};
}

}  // namespace internal

std::string ColumnList(std::span<const Column> columns) {
  std::size_t size = 0;
  // Reserves one extra byte per name, which covers the separators with one to spare.
  for (const Column& col : columns) size += col.quoted.size() + 1;
  std::string out;
  out.reserve(size);
  for (const Column& col : columns) {
    // A comma goes before every name except the first, and an empty span gives "".
    if (!out.empty()) out += ',';
    out += col.quoted;
  }
  return out;
}

}  // namespace brovin::orm
