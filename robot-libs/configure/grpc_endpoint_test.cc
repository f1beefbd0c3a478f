/*
 * Exercises GrpcEndpoint::GetGrpcConnection and StatusError. It covers each way a CA bundle is
 * refused, with the exact error text and its wrapped cause, and bundles that are accepted. It also
 * shows that plaintext never opens the bundle, that unreachable hosts still give a connection, and
 * that targets gRPC rejects fail to dial. The test files are written under the gtest temporary
 * directory, and a later write to the same name replaces the earlier content.
 */
#include "robot-libs/configure/grpc_endpoint.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace brovin::configure {
namespace {

using ::testing::StartsWith;

// The directory of TLS fixtures (ca.pem, other-ca.pem, server.key), taken from the
// BROVIN_TEST_TLS_DIR macro.
const std::string kTls = BROVIN_TEST_TLS_DIR;

std::string WriteFile(const std::string& name, const std::string& contents) {
  std::string path = ::testing::TempDir() + name;
  // The temporary ofstream is flushed and closed at the end of this statement, so the file is
  // complete when its path is returned. Truncation lets a second write to the same name replace
  // the content.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A path that cannot be read gives an empty string, which the ASSERT_FALSE(ca.empty()) check
  // catches for ca.pem.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(GrpcEndpointTest, UnusableCaBundleIsRefused) {
  const std::string ca = ReadFile(kTls + "/ca.pem");
  ASSERT_FALSE(ca.empty());
  const std::string empty = WriteFile("empty.pem", "");
  const std::string text = WriteFile("text.pem", "hello\n");
  // A PEM block that is not a certificate.
  const std::string key_only = WriteFile("key.pem", ReadFile(kTls + "/server.key"));
  // A FIFO with no writer would block a plain open forever.
  const std::string fifo = ::testing::TempDir() + "fifo.pem";
  ::unlink(fifo.c_str());
  // The path is unlinked first because mkfifo fails when the path already exists, for example
  // after an earlier run.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // One byte over the limit, sparse: refused before it is read.
  const std::string huge = WriteFile("huge.pem", ca);
  // truncate grows the file with a hole, so fstat reports 64 MiB plus one byte although that much
  // was never written.
  ASSERT_EQ(::truncate(huge.c_str(), (off_t{64} << 20) + 1), 0);
  // Exactly the limit, sparse: the zeros past the certificate are NUL bytes,
  // which gRPC would take for the end of the text.
  const std::string zero_padded = WriteFile("zero-padded.pem", ca);
  // At exactly the limit the size check passes and the whole file is read, so it is the NUL check
  // that refuses it.
  ASSERT_EQ(::truncate(zero_padded.c_str(), off_t{64} << 20), 0);
  const std::string nul_first = WriteFile("nul-first.pem", std::string(1, '\0') + ca);
  const std::string nul_between =
      WriteFile("nul-between.pem", ReadFile(kTls + "/other-ca.pem") + std::string(1, '\0') + ca);
  const std::string nul_last = WriteFile("nul-last.pem", ca + std::string(1, '\0'));
  // Each entry pairs a path with the loader's own cause. The full error must be that cause behind
  // the prefix "unable to load ca-certificates: ".
  const struct {
    std::string path;
    std::string cause;
  } cases[] = {
      {"/nonexistent/ca.pem", "open /nonexistent/ca.pem: No such file or directory"},
      {::testing::TempDir(), "read " + ::testing::TempDir() + ": Is a directory"},
      {empty, empty + ": no PEM certificate found"},
      {text, text + ": no PEM certificate found"},
      {key_only, key_only + ": no PEM certificate found"},
      {fifo, fifo + ": not a regular file"},
      {"/dev/zero", "/dev/zero: not a regular file"},  // endless
      {"/dev/null", "/dev/null: not a regular file"},
      {huge, huge + ": larger than 64 MiB"},
      {zero_padded, zero_padded + ": holds a NUL byte"},
      {nul_first, nul_first + ": holds a NUL byte"},
      {nul_between, nul_between + ": holds a NUL byte"},
      {nul_last, nul_last + ": holds a NUL byte"},
  };
  for (const auto& c : cases) {
    // Every case fails while the bundle is loaded, before any channel is created, so the target is
    // never used.
    auto channel = GrpcEndpoint{"127.0.0.1:1", true}.GetGrpcConnection(c.path);
    ASSERT_FALSE(channel.ok()) << c.path;
    EXPECT_EQ(channel.error().ToString(), "unable to load ca-certificates: " + c.cause);
    // The wrapped error keeps the loader's error as its cause, so the cause can be read without
    // the prefix.
    ASSERT_NE(channel.error().cause(), nullptr);
    EXPECT_EQ(channel.error().cause()->ToString(), c.cause);
  }
  // A bundle of exactly the limit is read (its certificate comes first).
  const std::string at_limit =
      WriteFile("at-limit.pem", ca + std::string((std::size_t{64} << 20) - ca.size(), '\n'));
  // The padding is newlines rather than NULs, so the file is exactly the limit, holds no NUL byte,
  // and PEM decoding finds the certificate at its start.
  EXPECT_TRUE((GrpcEndpoint{"127.0.0.1:1", true}.GetGrpcConnection(at_limit).ok()));
  ::unlink(at_limit.c_str());
}

TEST(GrpcEndpointTest, FirstCertificateAfterOtherBlocksIsFound) {
  // gRPC skips blocks of other kinds when it loads the roots; so does the check.
  const std::string path =
      WriteFile("key-then-ca.pem", ReadFile(kTls + "/server.key") + "junk\n" + ReadFile(kTls + "/ca.pem"));
  // This succeeds only because the check passes over the key block and the stray line to reach the
  // certificate behind them.
  EXPECT_TRUE((GrpcEndpoint{"127.0.0.1:1", true}.GetGrpcConnection(path).ok()));
}

TEST(GrpcEndpointTest, BundleIsReadAtEveryCall) {
  // The same path is rewritten between the two calls. The first call sees an empty file and the
  // second sees two certificates, which shows the bundle is read again each time.
  const std::string path = WriteFile("changing.pem", "");
  GrpcEndpoint endpoint{"127.0.0.1:1", true};
  EXPECT_FALSE(endpoint.GetGrpcConnection(path).ok());
  WriteFile("changing.pem", ReadFile(kTls + "/other-ca.pem") + ReadFile(kTls + "/ca.pem"));
  EXPECT_TRUE(endpoint.GetGrpcConnection(path).ok());
}

TEST(GrpcEndpointTest, PlaintextDoesNotReadTheBundle) {
  // The bundle path does not exist, so success shows it is never opened for a plaintext endpoint.
  auto channel = GrpcEndpoint{"127.0.0.1:1", false}.GetGrpcConnection("/nonexistent/ca.pem");
  ASSERT_TRUE(channel.ok()) << channel.error().ToString();
  // A fresh channel is IDLE because GetState is asked not to try to connect.
  EXPECT_EQ(channel.value()->GetState(false), GRPC_CHANNEL_IDLE);
}

TEST(GrpcEndpointTest, UnreachableHostStillGivesAConnection) {
  // A closed port and an unresolvable name, with or without the dns: scheme, go unnoticed at
  // creation, since nothing is dialed until the first call.
  for (const char* target : {"127.0.0.1:1", "dns:unresolvable.invalid:443", "unresolvable.invalid:443"}) {
    auto channel = GrpcEndpoint{target, true}.GetGrpcConnection(kTls + "/ca.pem");
    EXPECT_TRUE(channel.ok()) << target;
  }
}

TEST(GrpcEndpointTest, RejectedTargetFailsToDial) {
  // gRPC rejects these targets when it builds the channel, leaving it in a failure state at once,
  // and GetGrpcConnection reports that as a dial error.
  for (const char* target : {"", "dns:", "dns:///"}) {
    auto channel = GrpcEndpoint{target, false}.GetGrpcConnection();
    ASSERT_FALSE(channel.ok()) << target;
    EXPECT_THAT(channel.error().ToString(), StartsWith("failed to dial gRPC server: "));
    EXPECT_NE(channel.error().cause(), nullptr);
  }
}

TEST(GrpcEndpointTest, StatusErrorNamesTheCode) {
  EXPECT_EQ(StatusError(grpc::Status(grpc::StatusCode::UNAVAILABLE, "down")).ToString(),
            "rpc error: code = Unavailable desc = down");
  // CANCELLED is written "Canceled", with one l, and an empty message leaves nothing after "desc =
  // ".
  EXPECT_EQ(StatusError(grpc::Status(grpc::StatusCode::CANCELLED, "")).ToString(),
            "rpc error: code = Canceled desc = ");
  // 20 is outside the named codes, so CodeName returns null and the number is printed as Code(20).
  EXPECT_EQ(StatusError(grpc::Status(static_cast<grpc::StatusCode>(20), "x")).ToString(),
            "rpc error: code = Code(20) desc = x");
}

}  // namespace
}  // namespace brovin::configure
