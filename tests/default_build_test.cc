// The default build of `brovin`, black box: the real binary with its
// built-in endpoints and the system CA bundle path, run in a private mount
// and network namespace where a test CA is bound over the CA bundle, a hosts
// file over /etc/hosts, and the test server listens on 127.0.0.1 at the
// endpoints' port.
//
// The test re-runs this program under `unshare -mn`; the copy inside (marked
// by kInsideVariable) sets the namespace up and runs the checks.

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/subprocess.h"
#include "tests/support/test_server.h"

namespace brovin::test {
namespace {

// Environment variable that marks the re-run copy inside the namespaces. main registers and runs
// the inside test only when it is set, so the outer run never sets up mounts on the host.
constexpr char kInsideVariable[] = "BROVIN_DEFAULT_BUILD_TEST_INSIDE";
// Directory holding ca.pem, server.pem and server.key; the CA is bound over the system bundle, and
// the other two are the test server's certificate and key.
const std::string kTls = BROVIN_TEST_TLS_DIR;

// Reads errno at call time, so it must be called right after the failing system call, before
// anything else can overwrite errno.
std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

// ip link set lo up
std::string BringLoopbackUp() {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Errno("socket");
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  std::string error;
  // The flags are read first and IFF_UP is OR-ed in, so the interface's other flags are written
  // back unchanged.
  if (ioctl(fd, SIOCGIFFLAGS, &request) != 0) {
    error = Errno("SIOCGIFFLAGS lo");
  } else {
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    if (ioctl(fd, SIOCSIFFLAGS, &request) != 0) error = Errno("SIOCSIFFLAGS lo");
  }
  // The socket is closed on both the success and the error path; an empty string means the
  // interface is up.
  close(fd);
  return error;
}

// Returns "" on success or the errno text, so callers can assert equality with "" and see the
// reason on failure.
std::string BindOver(const std::string& source, const std::string& target) {
  if (mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    return Errno("bind " + source + " over " + target);
  }
  return "";
}

// Runs inside the namespace.
void CallsReachTheBuiltInEndpoints() {
  // Makes every mount below / private, recursively, so the bind mounts that follow stay in this
  // namespace and do not propagate back to the host. This must come before the binds.
  ASSERT_EQ(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0) << Errno("private /");
  ASSERT_EQ(BringLoopbackUp(), "");
  const std::string hosts = ::testing::TempDir() + "brovin-hosts";
  std::ofstream(hosts, std::ios::trunc) << "127.0.0.1 localhost " BROVIN_JUMP_HOST " " BROVIN_APTLY_HOST
                                           " " BROVIN_GIT_CONTENT_HOST "\n";
  ASSERT_EQ(BindOver(hosts, "/etc/hosts"), "");
  // With the test CA over the system bundle path, the binary's default TLS setup accepts the test
  // server's certificate.
  ASSERT_EQ(BindOver(kTls + "/ca.pem", "/etc/ssl/certs/ca-certificates.crt"), "");

  const std::string port = std::to_string(BROVIN_ENDPOINT_PORT);
  std::string error;
  // Listens on the same port the built-in endpoints use, so only name resolution and the CA differ
  // from a real deployment.
  auto server = TestServer::Start({"127.0.0.1:" + port}, kTls + "/server.pem",
                                  kTls + "/server.key", &error);
  ASSERT_NE(server, nullptr) << error;

  // Each case gives brovin's arguments, the gRPC method path and :authority the server must
  // record, and the request message it must receive, as hex of its serialized bytes.
  const struct {
    std::vector<std::string> args;
    std::string method;
    std::string authority;
    std::string request_hex;
  } cases[] = {
      {{"trigger", "-e", "1", "-t", "v9"}, "/deploy.BrovinToJumpService/TriggerDeployToJump",
       BROVIN_JUMP_HOST ":" + port, "0801" "12027639"},
      {{"aptly", "-a", "3", "-p", "p", "-v", "1"}, "/deploy.BrovinToAptlyService/TriggerDeployToAptly",
       BROVIN_APTLY_HOST ":" + port, "0803" "120170" "1a0131"},
      {{"aptly-new", "-p", "P1", "-v", "V1", "-d", "Noble", "-r", "KERNEL"},
       "/deploy.BrovinToAptlyNewService/TriggerDeployToAptlyNew", BROVIN_APTLY_HOST ":" + port,
       "0a056e6f626c65" "12066b65726e656c" "1a025031" "22025631"},
      {{"upload", "-s", "s", "-r", "r", "-v", "v", "-p", "p"},
       "/deploy.GitContentService/TriggerUploadGitContent", BROVIN_GIT_CONTENT_HOST ":" + port,
       "0a0173" "120176" "1a0172" "220170"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // Calls are cleared per case, so the single recorded call checked below belongs to this
    // command alone.
    server->ClearCalls();
    std::vector<std::string> argv = {BROVIN_BIN};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ProcessResult r = RunProcess(argv, {{"GRPC_VERBOSITY", std::nullopt}});
    EXPECT_EQ(r.exit_status, 0) << r.spawn_error << r.err;
    // A successful run must print nothing on either stream.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    std::vector<RecordedCall> calls = server->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, c.method);
    EXPECT_EQ(calls[0].authority, c.authority);
    EXPECT_EQ(Hex(calls[0].request), c.request_hex);
  }
}

TEST(DefaultBuildTest, CallsReachTheBuiltInEndpoints) {
  // A trial unshare tells whether this host allows new mount and network namespaces; when it does
  // not, the test is skipped rather than failed.
  ProcessResult probe = RunProcess({"/usr/bin/unshare", "-mn", "true"});
  if (!probe.spawn_error.empty() || probe.exit_status != 0) {
    GTEST_SKIP() << "mount and network namespaces are refused here: " << probe.spawn_error
                 << probe.err;
  }
  // readlink does not write a terminating NUL, so one byte is kept free for it and n must be
  // positive before it is used as an index.
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = '\0';
  ProcessResult inside = RunProcess({"/usr/bin/unshare", "-mn", "--", self}, {{kInsideVariable, "1"}});
  EXPECT_EQ(inside.exit_status, 0) << inside.out << inside.err;
  // Exit status 0 alone would also follow if the filter matched no test, so the output must show
  // that exactly one test ran and passed.
  EXPECT_THAT(inside.out, ::testing::HasSubstr("[  PASSED  ] 1 test"));
}

}  // namespace
}  // namespace brovin::test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Only the inside copy registers this test, and the filter then keeps DefaultBuildTest from
  // running again inside and unsharing once more.
  if (std::getenv(brovin::test::kInsideVariable) != nullptr) {
    ::testing::RegisterTest("DefaultBuildInside", "CallsReachTheBuiltInEndpoints", nullptr, nullptr,
                            __FILE__, __LINE__, []() -> ::testing::Test* {
                              // The function runs as the body of its own test, so its ASSERT
                              // failures end that body and are reported by gtest.
                              struct Inside : ::testing::Test {
                                void TestBody() override {
                                  brovin::test::CallsReachTheBuiltInEndpoints();
                                }
                              };
                              return new Inside;
                            });
    GTEST_FLAG_SET(filter, "DefaultBuildInside.*");
  }
  return RUN_ALL_TESTS();
}
