/*
 * Tests gormtype::UUID around one sample value. It covers every accepted text form and the exact
 * Parse errors, round trips through the text forms, version and variant decoding, and FromBytes
 * lengths. It also covers the column type and written form, the Scan rules and the JSON form. The
 * static_asserts check the constexpr members at compile time.
 */
#include "robot-libs/gormtype/uuid.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace brovin::gormtype {
namespace {

// These are the sample's 16 bytes in order, and kSampleText is the same value written canonically.
constexpr UUID::Bytes kSampleBytes = {0x6b, 0xa7, 0xb8, 0x10, 0x9d, 0xad, 0x11, 0xd1,
                                      0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};
constexpr UUID kSample(kSampleBytes);
constexpr char kSampleText[] = "6ba7b810-9dad-11d1-80b4-00c04fd430c8";

static_assert(UUID().IsNil());
static_assert(kNil == UUID());
// Comparison is byte by byte from the first byte, so the nil UUID sorts before every other value.
static_assert(kSample != kNil && kNil < kSample);
// Byte 6 is 0x11, and its top four bits give version 1.
static_assert(kSample.version() == 1);

struct ParseCase {
  std::string text;
  std::string error;  // empty: parses to kSample
};

TEST(UUIDTest, ParseReadsEveryTextForm) {
  // Lengths 35 and 37, including a text with only one brace, are refused before any character is
  // read. The quoted-prefix case checks Quote: a quote and a backslash gain a backslash and the
  // newline becomes \x0a. The NUL and 0xff cases show that those bytes map to the not-a-digit
  // mark.
  const ParseCase cases[] = {
      {kSampleText, ""},
      {"6BA7B810-9DAD-11D1-80B4-00C04FD430C8", ""},
      {"urn:uuid:6ba7b810-9dad-11d1-80b4-00c04fd430c8", ""},
      {"URN:UUID:6ba7b810-9dad-11d1-80b4-00c04fd430c8", ""},
      {"{6ba7b810-9dad-11d1-80b4-00c04fd430c8}", ""},
      {"6ba7b8109dad11d180b400c04fd430c8", ""},
      {"", "invalid UUID length: 0"},
      {"6ba7b810-9dad-11d1-80b4-00c04fd430c", "invalid UUID length: 35"},
      {"6ba7b810-9dad-11d1-80b4-00c04fd430c8-", "invalid UUID length: 37"},
      {"urn:uuiX:6ba7b810-9dad-11d1-80b4-00c04fd430c8", "invalid urn prefix: \"urn:uuiX:\""},
      {"urn\"uu\\\n:6ba7b810-9dad-11d1-80b4-00c04fd430c8", "invalid urn prefix: \"urn\\\"uu\\\\\\x0a:\""},
      {"(6ba7b810-9dad-11d1-80b4-00c04fd430c8)", ""},
      {"(6ba7b810+9dad-11d1-80b4-00c04fd430c8)", "invalid UUID format"},
      {"{6ba7b810-9dad-11d1-80b4-00c04fd430c8", "invalid UUID length: 37"},
      {"6ba7b810+9dad-11d1-80b4-00c04fd430c8", "invalid UUID format"},
      {"6ba7b810-9dad-11d1-80b4-00c04fd430cg", "invalid UUID format"},
      {"6ba7b810-9dad-11d1-80b4-00c04fd430 8", "invalid UUID format"},
      {"6ba7b8109dad11d180b400c04fd430cX", "invalid UUID format"},
      {std::string("6ba7b810-9dad-11d1-80b4-00c04fd430c\0", 36), "invalid UUID format"},
      {std::string("6ba7b810-9dad-11d1-80b4-00c04fd430c\xff", 36), "invalid UUID format"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    util::Result<UUID> got = UUID::Parse(c.text);
    if (c.error.empty()) {
      ASSERT_TRUE(got.ok()) << got.error().ToString();
      // Every accepted form must decode to exactly the sample bytes.
      EXPECT_EQ(*got, kSample);
    } else {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.error().ToString(), c.error);
    }
  }
}

TEST(UUIDTest, TextFormsRoundTrip) {
  EXPECT_EQ(kSample.ToString(), kSampleText);
  EXPECT_EQ(kSample.URN(), std::string("urn:uuid:") + kSampleText);
  EXPECT_EQ(kNil.ToString(), "00000000-0000-0000-0000-000000000000");
  UUID::Bytes all{};
  // Each byte is 0x0f + 0x10*i, so byte 0 is 0x0f and byte 15 is 0xff. Every hex digit therefore
  // appears as a high nibble in the round trip.
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint8_t>(0x0f + 0x10 * i);
  const UUID id(all);
  EXPECT_EQ(id.ToString(), "0f1f2f3f-4f5f-6f7f-8f9f-afbfcfdfefff");
  EXPECT_EQ(*UUID::Parse(id.ToString()), id);
  EXPECT_EQ(*UUID::Parse(id.URN()), id);
}

TEST(UUIDTest, VersionAndVariant) {
  struct Case {
    std::uint8_t byte6;
    std::uint8_t byte8;
    std::uint8_t version;
    Variant variant;
    const char* name;
  };
  // Byte 8 sits at the edges of each mask: 0x80 and 0xbf for 10xxxxxx, 0xc0 and 0xdf for 110xxxxx,
  // 0xe0 and 0xff for 111xxxxx, and 0x00 and 0x7f for a clear top bit.
  const Case cases[] = {
      {0x41, 0x80, 4, Variant::kRFC4122, "RFC4122"},  {0x11, 0xbf, 1, Variant::kRFC4122, "RFC4122"},
      {0x00, 0x00, 0, Variant::kReserved, "Reserved"}, {0x70, 0x7f, 7, Variant::kReserved, "Reserved"},
      {0xf0, 0xc0, 15, Variant::kMicrosoft, "Microsoft"}, {0x50, 0xdf, 5, Variant::kMicrosoft, "Microsoft"},
      {0x30, 0xe0, 3, Variant::kFuture, "Future"},     {0x30, 0xff, 3, Variant::kFuture, "Future"},
  };
  for (const Case& c : cases) {
    UUID::Bytes bytes{};
    bytes[6] = c.byte6;
    bytes[8] = c.byte8;
    const UUID id(bytes);
    EXPECT_EQ(id.version(), c.version);
    EXPECT_EQ(id.variant(), c.variant);
    EXPECT_EQ(VariantName(id.variant()), c.name);
  }
  EXPECT_EQ(VariantName(Variant::kInvalid), "Invalid");
  // 9 is outside the enumeration, so VariantName falls through to the numbered name.
  EXPECT_EQ(VariantName(static_cast<Variant>(9)), "BadVariant9");
}

TEST(UUIDTest, FromBytesTakesExactlySixteen) {
  EXPECT_EQ(*UUID::FromBytes(kSampleBytes), kSample);
  const std::vector<std::uint8_t> short_bytes(15), long_bytes(17);
  EXPECT_EQ(UUID::FromBytes(short_bytes).error().ToString(), "invalid UUID (got 15 bytes)");
  EXPECT_EQ(UUID::FromBytes(long_bytes).error().ToString(), "invalid UUID (got 17 bytes)");
  // {} gives an empty span, so the length check sees 0.
  EXPECT_EQ(UUID::FromBytes({}).error().ToString(), "invalid UUID (got 0 bytes)");
}

TEST(UUIDTest, ColumnTypeAndWrittenForm) {
  EXPECT_EQ(UUID::DataType(), "binary(16)");
  const sql::Expr expr = kSample.ToExpr();
  EXPECT_EQ(expr.sql, "?");
  ASSERT_EQ(expr.vars.size(), 1u);
  // The bound value is the 16 raw bytes, not text.
  EXPECT_EQ(expr.vars[0], sql::Value(sql::Bytes(kSampleBytes.begin(), kSampleBytes.end())));
  // Nil binds 16 zero bytes, not NULL.
  EXPECT_EQ(kNil.ToExpr().vars[0], sql::Value(sql::Bytes(16, 0)));
  EXPECT_EQ(kSample.DriverValue(), sql::Value(std::string(kSampleText)));
}

struct ScanCase {
  const char* name;
  sql::Value value;
  std::string error;  // empty: succeeds
  UUID want;          // the value after the scan, starting from kSample
};

TEST(UUIDTest, ScanRules) {
  const sql::Bytes raw(kSampleBytes.begin(), kSampleBytes.end());
  sql::Bytes other_raw = raw;
  // other differs from the sample only in its last byte, which is zero, so its text ends in
  // "3000".
  other_raw[15] = 0;
  UUID::Bytes other_bytes = kSampleBytes;
  other_bytes[15] = 0;
  const UUID other(other_bytes);
  const std::string other_text = other.ToString();
  // "16 characters of text" shows that only a 16-byte byte string is taken raw, while a
  // 16-character string goes to Parse and fails on length. "15 bytes" is likewise parsed as text.
  const ScanCase cases[] = {
      {"null", sql::Null{}, "", kSample},
      {"empty text", std::string(), "", kSample},
      {"empty bytes", sql::Bytes(), "", kSample},
      {"16 raw bytes", other_raw, "", other},
      {"canonical text", std::string("6ba7b810-9dad-11d1-80b4-00c04fd43000"), "", other},
      {"canonical text as bytes", sql::Bytes(other_text.begin(), other_text.end()), "", other},
      {"urn text", other.URN(), "", other},
      {"32 hex digits", std::string("6ba7b8109dad11d180b400c04fd43000"), "", other},
      {"16 characters of text", std::string(16, 'a'), "Scan: invalid UUID length: 16", kSample},
      {"15 bytes", sql::Bytes(15, 1), "Scan: invalid UUID length: 15", kSample},
      {"bad text", std::string("6ba7b810-9dad-11d1-80b4-00c04fd430zz"), "Scan: invalid UUID format", kSample},
      {"number", std::int64_t{7}, "Scan: unable to scan type int64 into UUID", kSample},
      {"flag", true, "Scan: unable to scan type bool into UUID", kSample},
      {"time", sql::Time(), "Scan: unable to scan type time into UUID", kSample},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from kSample, so a value left unchanged reads as kSample afterwards.
    UUID id = kSample;
    util::Status status = id.Scan(c.value);
    if (c.error.empty()) {
      EXPECT_TRUE(status.ok()) << status.error().ToString();
    } else {
      ASSERT_FALSE(status.ok());
      EXPECT_EQ(status.error().ToString(), c.error);
    }
    EXPECT_EQ(id, c.want);
  }
}

TEST(UUIDTest, JsonForm) {
  EXPECT_EQ(kSample.ToJSON(), std::string("\"") + kSampleText + "\"");
  EXPECT_EQ(*UUID::FromJSON(kSample.ToJSON()), kSample);
  EXPECT_EQ(*UUID::FromJSON(kNil.ToJSON()), kNil);
  // Whitespace outside the quotes is trimmed, and the braced form inside them is accepted.
  EXPECT_EQ(*UUID::FromJSON(" \n\"{6ba7b810-9dad-11d1-80b4-00c04fd430c8}\"\t"), kSample);
  // The cases before the empty string are refused by FromJSON itself. The last two pass its checks
  // and show Parse's own errors unwrapped.
  const std::pair<std::string, std::string> bad[] = {
      {"", "invalid UUID JSON: not a JSON string"},
      {"\"", "invalid UUID JSON: not a JSON string"},
      {"null", "invalid UUID JSON: not a JSON string"},
      {kSampleText, "invalid UUID JSON: not a JSON string"},
      {"\"6ba7b810-9dad-11d1-80b4-00c04fd430c8", "invalid UUID JSON: not a JSON string"},
      {"\"6ba7b810-9dad-11d1-80b4-00c04fd\\u0030c8\"", "invalid UUID JSON: not a JSON string"},
      {"\"\"", "invalid UUID length: 0"},
      {"\"6ba7b810-9dad-11d1-80b4-00c04fd430cx\"", "invalid UUID format"},
  };
  for (const auto& [json, error] : bad) {
    util::Result<UUID> got = UUID::FromJSON(json);
    ASSERT_FALSE(got.ok()) << json;
    EXPECT_EQ(got.error().ToString(), error) << json;
  }
}

}  // namespace
}  // namespace brovin::gormtype
