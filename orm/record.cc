/*
 * Converts between protobuf values and the representations used in columns. Timestamps become Time
 * with nanos normalised to [0, 1e9). Durations become int64 nanoseconds, saturating at the int64
 * limits. UUID messages become gormtype::UUID, and messages become optional serialised bytes. The
 * internal helpers report failure by returning false and setting the caller's status.
 */
#include "orm/record.h"

#include <limits>

#include "robot-libs/protobuf/utf8.h"
#include "robot-libs/protobuf/uuid.h"

namespace brovin::orm {
namespace {

__extension__ typedef __int128 Int128;  // exact products of 64-bit counts

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

}  // namespace

Time TimeFromProto(const google::protobuf::Timestamp& ts) {
  // Floor division of the nanos: the carry is at most 3 seconds either way.
  std::int64_t carry = ts.nanos() / kNanosPerSecond;
  // For example, nanos -1 gives carry 0 and nanos -1, which becomes nanos 999,999,999 and carry
  // -1.
  std::int64_t nanos = ts.nanos() % kNanosPerSecond;
  if (nanos < 0) {
    nanos += kNanosPerSecond;
    --carry;
  }
  std::int64_t seconds = 0;
  // When seconds plus carry overflows, the result saturates at the latest or earliest
  // representable instant.
  if (__builtin_add_overflow(ts.seconds(), carry, &seconds)) {
    return carry > 0 ? Time{kMax, static_cast<std::int32_t>(kNanosPerSecond - 1)} : Time{kMin, 0};
  }
  return Time{seconds, static_cast<std::int32_t>(nanos)};
}

void TimeToProto(const Time& time, google::protobuf::Timestamp& ts) {
  ts.set_seconds(time.seconds);
  ts.set_nanos(time.nanos);
}

std::int64_t DurationFromProto(const google::protobuf::Duration& d) {
  // Computed in 128 bits and clamped by the sign of seconds; for example, 10^10 s is 10^19 ns,
  // which is above the int64 maximum and yields kMax.
  const Int128 count = static_cast<Int128>(d.seconds()) * kNanosPerSecond + d.nanos();
  if (count > kMax || count < kMin) return d.seconds() > 0 ? kMax : kMin;
  return static_cast<std::int64_t>(count);
}

void DurationToProto(std::int64_t nanos, google::protobuf::Duration& d) {
  // The nanos take the sign of the total: -1,500,000,000 gives -1 s and -500,000,000 ns.
  const std::int64_t seconds = nanos / kNanosPerSecond;  // truncates toward zero
  d.set_seconds(seconds);
  d.set_nanos(static_cast<std::int32_t>(nanos - seconds * kNanosPerSecond));
}

namespace internal {

bool UuidToColumn(const ::utils::UUID* pb, gormtype::UUID& col, util::Status& status) {
  // A missing message maps to the nil UUID, and that counts as success.
  if (pb == nullptr) {
    col = gormtype::kNil;
    return true;
  }
  util::Result<gormtype::UUID> id = protobuf::ToUUID(pb);
  if (!id.ok()) {
    status = std::move(id).error();
    return false;
  }
  col = *id;
  return true;
}

void UuidToProto(const gormtype::UUID& col, ::utils::UUID& pb) {
  pb.Clear();
  // Exactly kSize bytes are written after clearing, so the message holds only the uuid field.
  pb.set_uuid(reinterpret_cast<const char*>(col.bytes().data()), gormtype::UUID::kSize);
}

bool EncodeToColumn(const google::protobuf::Message& msg, std::optional<std::string>& col,
                    util::Status& status) {
  // Checked first: protobuf's encoder would log the fault and write the
  // bytes, which no decoder then reads back.
  if (util::Status utf8 = protobuf::CheckUTF8(msg); !utf8.ok()) {
    status = std::move(utf8);
    return false;
  }
  std::string bytes;
  if (!msg.SerializeToString(&bytes)) {
    status = util::Error("proto: cannot encode " + msg.GetTypeName());
    return false;
  }
  col = std::move(bytes);
  return true;
}

bool DecodeFromColumn(const std::optional<std::string>& col, google::protobuf::MessageLite& msg,
                      util::Status& status) {
  // The message is cleared first, so an unset column leaves an empty message and parsing does not
  // merge into old content.
  msg.Clear();
  if (!col.has_value()) return true;
  if (!msg.MergeFromString(*col)) {
    status = util::Error("proto: cannot parse invalid wire-format data");
    return false;
  }
  return true;
}

}  // namespace internal
}  // namespace brovin::orm
