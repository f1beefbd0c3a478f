/*
 * Tests the UUID conversions: a 16-byte round trip, the null and wrong-length errors, how the nil
 * UUID is encoded, and that converted values share no storage with their sources.
 */
#include "robot-libs/protobuf/uuid.h"

#include <string>

#include <gtest/gtest.h>

namespace brovin::protobuf {
namespace {

const std::string kRaw = std::string("\x6b\xa7\xb8\x10\x9d\xad\x11\xd1\x80\xb4\x00\xc0\x4f\xd4\x30\xc8", 16);

TEST(PbUUIDTest, ToUUIDCopiesSixteenBytes) {
  ::utils::UUID pb;
  pb.set_uuid(kRaw);
  util::Result<gormtype::UUID> id = ToUUID(&pb);
  ASSERT_TRUE(id.ok()) << id.error().ToString();
  EXPECT_EQ(id->ToString(), "6ba7b810-9dad-11d1-80b4-00c04fd430c8");
  EXPECT_EQ(FromUUID(*id).uuid(), kRaw);
}

TEST(PbUUIDTest, ToUUIDErrors) {
  EXPECT_EQ(ToUUID(nullptr).error().ToString(), "pbUuid is nil");
  EXPECT_EQ(::utils::UUID().ByteSizeLong(), 0u);  // an empty id travels as no bytes at all
  const std::pair<std::string, std::string> cases[] = {
      {"", "invalid UUID (got 0 bytes)"},
      {kRaw.substr(0, 15), "invalid UUID (got 15 bytes)"},
      {kRaw + "x", "invalid UUID (got 17 bytes)"},
      // Text is never parsed, whatever its form.
      {"6ba7b810-9dad-11d1-80b4-00c04fd430c8", "invalid UUID (got 36 bytes)"},
  };
  // Each wrong length, including the 36-character text form, must fail with its own byte count in
  // the message.
  for (const auto& [raw, error] : cases) {
    ::utils::UUID pb;
    pb.set_uuid(raw);
    util::Result<gormtype::UUID> id = ToUUID(&pb);
    ASSERT_FALSE(id.ok()) << raw;
    EXPECT_EQ(id.error().ToString(), error);
  }
}

TEST(PbUUIDTest, FromUUIDOfNilGivesSixteenZeroBytes) {
  const ::utils::UUID pb = FromUUID(gormtype::kNil);
  EXPECT_EQ(pb.uuid(), std::string(16, '\0'));
  // The 18 bytes are the 16 UUID bytes plus one byte each for the field tag and the length.
  EXPECT_EQ(pb.ByteSizeLong(), 18u);  // the field is present on the wire
}

TEST(PbUUIDTest, FromUUIDResultIsIndependentOfItsSource) {
  ::utils::UUID source;
  source.set_uuid(kRaw);
  const gormtype::UUID id = *ToUUID(&source);
  // Overwriting the source after the conversion must leave id unchanged, since id holds its own
  // copy of the bytes.
  source.mutable_uuid()->assign(16, 'x');
  EXPECT_EQ(FromUUID(id).uuid(), kRaw);

  ::utils::UUID made = FromUUID(id);
  (*made.mutable_uuid())[0] = 'z';
  // Editing a message made by FromUUID must leave id untouched.
  EXPECT_EQ(id.bytes()[0], 0x6b);
  EXPECT_EQ(FromUUID(id).uuid(), kRaw);
}

}  // namespace
}  // namespace brovin::protobuf
