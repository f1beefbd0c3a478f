/*
 * Tests SetAptlyNewTarget's normalization and the order of its checks, and SetTargetField's checks
 * on field ownership and type. Also tests the text helpers: TrimSpace on white space and malformed
 * UTF-8, and MatchesNamePattern on accepted and refused names.
 */
#include "server/brovin/cmd/aptly_target.h"

#include <string>

#include <gtest/gtest.h>

#include "cloud/deploy.pb.h"
#include "server/brovin/cmd/internal/text.h"

namespace brovin::cmd {
namespace {

TEST(SetAptlyNewTargetTest, TrimsAndLowerCases) {
  deploy::BrovinToAptlyNew message;
  message.set_packagename("P1");
  // The name bytes carry non-ASCII padding besides tabs and newlines; both come back trimmed and
  // lower-cased.
  ASSERT_TRUE(SetAptlyNewTarget(message, " Noble\t", "\xe3\x80\x80KERNEL\n").ok());
  EXPECT_EQ(message.targetdist(), "noble");
  EXPECT_EQ(message.targetrepo(), "kernel");
  // Checking an unrelated field shows that only the two target fields change.
  EXPECT_EQ(message.packagename(), "P1");
}

// Each case expects the error of the first empty name in check order, so the all-empty case
// reports the dist.
TEST(SetAptlyNewTargetTest, EmptyNames) {
  const struct {
    const char* dist;
    const char* repo;
    const char* error;
  } cases[] = {
      {"", "release", "targetDist cannot be empty"},
      {" \xc2\xa0 ", "release", "targetDist cannot be empty"},
      {"jammy", "\xe2\x80\x8a", "targetRepo cannot be empty"},
      {"", "", "targetDist cannot be empty"},
  };
  for (const auto& c : cases) {
    deploy::BrovinToAptlyNew message;
    util::Status s = SetAptlyNewTarget(message, c.dist, c.repo);
    ASSERT_FALSE(s.ok()) << c.dist << "/" << c.repo;
    EXPECT_EQ(s.error().ToString(), c.error);
    // The repo field stays empty because both emptiness checks run before any field is written.
    EXPECT_EQ(message.targetrepo(), "");
  }
}

TEST(SetTargetFieldTest, OnlyTextFieldsOfTheMessage) {
  deploy::BrovinToJump jump;
  const auto* type = deploy::BrovinToJump::descriptor();
  // Env is an enumeration field, so the error names int32.
  util::Status s = SetTargetField(jump, type->FindFieldByName("Env"), "x");
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().ToString(), "unsupported field type for target value: int32");

  s = SetTargetField(jump, nullptr, "x");
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().ToString(), "target field not found in BrovinToAptlyNew");

  // A field of another message type is not settable on this one.
  s = SetTargetField(jump, deploy::BrovinToAptlyNew::descriptor()->FindFieldByName("TargetDist"), "x");
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().ToString(), "target field not found in BrovinToAptlyNew");

  // Tag is a text field of BrovinToJump, so the helper writes it even though its errors name
  // BrovinToAptlyNew.
  ASSERT_TRUE(SetTargetField(jump, type->FindFieldByName("Tag"), "v1").ok());
  EXPECT_EQ(jump.tag(), "v1");
}

// A byte that does not decode stops trimming at that end instead of being skipped.
TEST(TextTest, TrimSpaceKeepsInvalidUtf8) {
  EXPECT_EQ(internal::TrimSpace("\xc2\x85 a b \xe2\x80\xa8"), "a b");
  EXPECT_EQ(internal::TrimSpace("\xc2 a"), "\xc2 a");       // truncated sequence
  EXPECT_EQ(internal::TrimSpace("a \xa0"), "a \xa0");       // lone continuation byte
  EXPECT_EQ(internal::TrimSpace("\xc0\xa0x"), "\xc0\xa0x");  // overlong, not U+0020
  EXPECT_EQ(internal::TrimSpace("\xe2\x80\x8b" "a"), "\xe2\x80\x8b" "a");  // zero width space is no space
}

TEST(TextTest, NamePattern) {
  for (const char* good : {"a", "1.2.3-rc_1", "Noble", "A.b_C-9"}) {
    EXPECT_TRUE(internal::MatchesNamePattern(good)) << good;
  }
  // Blanks, '+', '/', a newline and non-ASCII bytes are each enough to refuse a name.
  for (const char* bad : {"", " a", "a ", "1.2.3+build", "a/b", "a\n", "\xc3\xa9"}) {
    EXPECT_FALSE(internal::MatchesNamePattern(bad)) << bad;
  }
  // The string is built with its length, so the check sees the embedded NUL and refuses it.
  EXPECT_FALSE(internal::MatchesNamePattern(std::string("a\0b", 3)));
}

}  // namespace
}  // namespace brovin::cmd
