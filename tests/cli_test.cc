// `brovin` end to end: a loopback build of the command against a TLS gRPC
// server started by the test, with the test's own CA.

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/subprocess.h"
#include "tests/support/test_server.h"

namespace brovin::test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Directory holding the test's key pair and the CA files ca.pem and other-ca.pem used below.
const std::string kTls = BROVIN_TEST_TLS_DIR;
// Base port; the server listens on this port and the two after it.
const int kPort = BROVIN_LOOPBACK_PORT;

// Loopback address at kPort plus offset; offsets 0, 1 and 2 are the three listening addresses.
std::string Address(int offset) { return "127.0.0.1:" + std::to_string(kPort + offset); }

// One TestServer for the whole suite, shared by every test; SetUp resets its recorded calls and
// its reply before each test.
class BrovinCliTest : public ::testing::Test {
 protected:
  // Starts the server once on three loopback addresses with the test's key pair; if the start
  // fails, server_ stays null and SetUp then fails every test.
  static void SetUpTestSuite() {
    std::string error;
    server_ = TestServer::Start({Address(0), Address(1), Address(2)}, kTls + "/server.pem",
                                kTls + "/server.key", &error)
                  .release();
    ASSERT_NE(server_, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  // Recorded calls and the chosen reply carry over from the previous test, so both are reset here:
  // no calls, and OK as the reply.
  void SetUp() override {
    ASSERT_NE(server_, nullptr);
    server_->ClearCalls();
    server_->ReplyWith(grpc::Status::OK);
  }

  // Runs the loopback build with `args`, trusting `ca_bundle`. gRPC's log
  // switch is removed so that what the user would see is what is checked.
  static ProcessResult Brovin(const std::vector<std::string>& args,
                              const std::string& ca_bundle = kTls + "/ca.pem") {
    // The binary path goes first, as argv[0], and the test's words follow unchanged.
    std::vector<std::string> argv = {BROVIN_LOOPBACK_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    // BROVIN_TEST_CA_BUNDLE names the CA file the child trusts; tests change it to make the
    // handshake or the bundle loading fail.
    ProcessResult r = RunProcess(
        argv, {{"BROVIN_TEST_CA_BUNDLE", ca_bundle}, {"GRPC_VERBOSITY", std::nullopt},
               {"GRPC_TRACE", std::nullopt}});
    // A child that could not start would make later checks fail for the wrong reason, so the spawn
    // error is checked directly.
    EXPECT_EQ(r.spawn_error, "");
    return r;
  }

  // Writes contents as raw bytes, NUL bytes included, replacing any earlier file of that name, and
  // returns the path under gtest's temporary directory.
  static std::string TempFile(const std::string& name, const std::string& contents) {
    std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
    return path;
  }

  static TestServer* server_;
};

TestServer* BrovinCliTest::server_ = nullptr;

// One expected call: the command-line words, the gRPC method path, which port should receive it,
// and the request bytes as hex.
struct CallCase {
  std::vector<std::string> args;
  const char* method;
  int port_offset;  // 0 jump, 1 aptly, 2 git-content
  const char* request_hex;
};

// Each row runs the binary once and checks the single call the server recorded: its method, the
// address it was sent to, its exact request bytes, and that it had no deadline or metadata. Both
// stdout and stderr must be empty on success.
TEST_F(BrovinCliTest, EachSubcommandSendsItsRequest) {
  const std::string kJump = "/deploy.BrovinToJumpService/TriggerDeployToJump";
  const std::string kAptly = "/deploy.BrovinToAptlyService/TriggerDeployToAptly";
  const std::string kAptlyNew = "/deploy.BrovinToAptlyNewService/TriggerDeployToAptlyNew";
  const std::string kUpload = "/deploy.GitContentService/TriggerUploadGitContent";
  const CallCase cases[] = {
      // Env 0 and an empty tag: nothing on the wire.
      {{"trigger"}, kJump.c_str(), 0, ""},
      {{"trigger", "-e", "1", "-t", "v1.2.3"}, kJump.c_str(), 0, "0801" "1206" "76312e322e33"},
      {{"trigger", "--env=2", "--tag=x"}, kJump.c_str(), 0, "0802" "120178"},
      // A number without a name goes out as that number.
      {{"trigger", "-e", "7"}, kJump.c_str(), 0, "0807"},
      {{"trigger", "-e", "-1"}, kJump.c_str(), 0, "08ffffffffffffffffff01"},
      {{"trigger", "-e", "-1", "-e", "1"}, kJump.c_str(), 0, "0801"},  // the last one wins
      // Extra words, also a subcommand name, are ignored.
      {{"trigger", "-t", "a", "upload", "more", "words"}, kJump.c_str(), 0, "120161"},
      {{"trigger", "words", "-t", "a"}, kJump.c_str(), 0, "120161"},
      {{"aptly", "-p", "pkg", "-v", "1.2.3-rc_1"}, kAptly.c_str(), 1,
       "1203706b67" "1a0a312e322e332d72635f31"},
      {{"aptly", "-a", "5", "-p", "p", "-v", "1"}, kAptly.c_str(), 1, "0805" "120170" "1a0131"},
      {{"aptly", "--apt=-1", "--pkg=p", "--version=1"}, kAptly.c_str(), 1,
       "08ffffffffffffffffff01" "120170" "1a0131"},
      // Target names lower-cased, package and version as typed.
      {{"aptly-new", "-p", "P1", "-v", "V1", "-d", "Noble", "-r", "KERNEL"}, kAptlyNew.c_str(), 1,
       "0a056e6f626c65" "12066b65726e656c" "1a025031" "22025631"},
      {{"aptly-new", "--pkg", "p", "--version", "1"}, kAptlyNew.c_str(), 1,
       "0a056a616d6d79" "120772656c65617365" "1a0170" "220131"},
      {{"aptly-new", "-p", "p", "-v", "1", "--targetDist=Bookworm", "extra"}, kAptlyNew.c_str(), 1,
       "0a08626f6f6b776f726d" "120772656c65617365" "1a0170" "220131"},
      // A short flag with "=" takes what follows it, as a long one does.
      {{"trigger", "-t=v1"}, kJump.c_str(), 0, "1202" "7631"},
      {{"trigger", "-t==v1"}, kJump.c_str(), 0, "1203" "3d7631"},
      {{"trigger", "-e=1", "-t=v1", "-t="}, kJump.c_str(), 0, "0801"},
      {{"aptly", "-a=3", "-p=p", "-v=1"}, kAptly.c_str(), 1, "0803" "120170" "1a0131"},
      {{"aptly-new", "-p=P", "-v=1", "-d=Noble", "-r=Dev"}, kAptlyNew.c_str(), 1,
       "0a056e6f626c65" "1203646576" "1a0150" "220131"},
      {{"upload", "-s=path", "-r=repo"}, kUpload.c_str(), 2, "0a0470617468" "1a047265706f"},
      {{"upload"}, kUpload.c_str(), 2, ""},
      // StorePath 1, Version 2, RepoName 3, PackageName 4.
      {{"upload", "-s", "a/b", "-r", "repo", "-v", "9", "-p", "pk"}, kUpload.c_str(), 2,
       "0a03612f62" "120139" "1a047265706f" "2202706b"},
  };
  for (const CallCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // Cleared for each row as well as in SetUp, because all rows run inside one test and the count
    // below must belong to this row alone.
    server_->ClearCalls();
    ProcessResult r = Brovin(c.args);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    std::vector<RecordedCall> calls = server_->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, c.method);
    // authority is the address the client dialled, so it shows which of the three ports the
    // subcommand chose.
    EXPECT_EQ(calls[0].authority, Address(c.port_offset));
    EXPECT_EQ(Hex(calls[0].request), c.request_hex);
    // Each call goes out bare: no deadline, no metadata of brovin's own.
    EXPECT_FALSE(calls[0].has_deadline);
    EXPECT_THAT(calls[0].metadata, IsEmpty());
  }
}

struct ErrorCase {
  std::vector<std::string> args;
  const char* text;   // the error text, or null for the command-line parser's own
  const char* usage;  // "Usage: brovin aptly"
};

// "Error: <text>", the usage, then the text once more; exit 2; no call made.
void ExpectReturnedError(const ProcessResult& r, const std::string& text, const std::string& usage) {
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.out, "");
  // The newline after the text makes the first line exactly "Error: " plus the text, so a longer
  // message fails.
  EXPECT_THAT(r.err, StartsWith("Error: " + text + "\n"));
  EXPECT_THAT(r.err, HasSubstr(usage));
  // The leading newline makes the last line exactly the text, not merely a line that ends with it.
  EXPECT_THAT(r.err, EndsWith("\n" + text + "\n"));
}

// Each row breaks one rule on the package, version or target fields. Empty, non-alphanumeric and
// blank values get different messages: a target of spaces only counts as not provided, while "
// jammy" counts as not alphanumeric.
TEST_F(BrovinCliTest, ValidationErrorsMakeNoConnection) {
  const ErrorCase cases[] = {
      {{"aptly"}, "pkg and version must be non-empty and alphanumeric", "Usage: brovin aptly "},
      {{"aptly", "-p", "p"}, "pkg and version must be non-empty and alphanumeric", "Usage: brovin aptly "},
      {{"aptly", "--pkg=", "-v", "1"}, "pkg and version must be non-empty and alphanumeric", "Usage: brovin aptly "},
      {{"aptly-new", "-v", "1"}, "pkg and version must be non-empty and alphanumeric", "Usage: brovin aptly-new"},
      {{"aptly", "-p", "p", "-v", "1.2.3+build"}, "pkg and version must be alphanumeric", "Usage: brovin aptly "},
      {{"aptly-new", "-p", "p q", "-v", "1"}, "pkg and version must be alphanumeric", "Usage: brovin aptly-new"},
      {{"aptly-new", "-p", "p", "-v", "1\n"}, "pkg and version must be alphanumeric", "Usage: brovin aptly-new"},
      {{"aptly-new", "-p", "p", "-v", "1", "-d", "   "}, "targetDist and targetRepo must be provided", "Usage: brovin aptly-new"},
      {{"aptly-new", "-p", "p", "-v", "1", "-r", "\xc2\xa0"}, "targetDist and targetRepo must be provided", "Usage: brovin aptly-new"},
      {{"aptly-new", "-p", "p", "-v", "1", "-d", " jammy"}, "targetDist and targetRepo must be alphanumeric", "Usage: brovin aptly-new"},
      {{"aptly-new", "-p", "p", "-v", "1", "-r", "rel/ease"}, "targetDist and targetRepo must be alphanumeric", "Usage: brovin aptly-new"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // A missing CA bundle: any attempt to connect would report that instead.
    ProcessResult r = Brovin(c.args, "/nonexistent/ca.pem");
    ExpectReturnedError(r, c.text, c.usage);
  }
  // Checked once after all rows, so no row may have reached the server.
  EXPECT_THAT(server_->Calls(), ::testing::IsEmpty());
}

// Errors caught by the command-line parser itself: an unknown subcommand or flag, an env that is
// not an integer or is above the 32-bit int range, and a flag with no value. Only the "Error: "
// prefix and the usage are checked, since the wording comes from the parser.
TEST_F(BrovinCliTest, CommandLineErrorsExitWithStatusTwo) {
  const ErrorCase cases[] = {
      {{"deploy"}, nullptr, "Usage: brovin [OPTIONS]"},
      {{"trigger", "--bogus"}, nullptr, "Usage: brovin trigger"},
      {{"trigger", "-x"}, nullptr, "Usage: brovin trigger"},
      {{"trigger", "-e", "x"}, nullptr, "Usage: brovin trigger"},
      {{"trigger", "-e", "1.5"}, nullptr, "Usage: brovin trigger"},
      {{"trigger", "-e", "2147483648"}, nullptr, "Usage: brovin trigger"},
      {{"trigger", "--env="}, nullptr, "Usage: brovin trigger"},
      {{"trigger", "-e="}, nullptr, "Usage: brovin trigger"},
      {{"trigger", "-e=x"}, nullptr, "Usage: brovin trigger"},
      {{"aptly", "-a"}, nullptr, "Usage: brovin aptly"},
      {{"upload", "--tag", "t"}, nullptr, "Usage: brovin upload"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ProcessResult r = Brovin(c.args);
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_THAT(r.err, StartsWith("Error: "));
    EXPECT_THAT(r.err, HasSubstr(c.usage));
  }
  EXPECT_THAT(server_->Calls(), ::testing::IsEmpty());
}

// Only the upper-case subcommand with everything after it, or the unknown flags, are listed; the
// loose "word" between flags is not. One word gives the singular "argument".
TEST_F(BrovinCliTest, UnexpectedWordsAreListedInTheOrderTyped) {
  const struct {
    std::vector<std::string> args;
    const char* text;
  } cases[] = {
      {{"TRIGGER", "-t", "x"}, "Error: The following arguments were not expected: TRIGGER -t x\n"},
      {{"trigger", "-x", "word", "-z"}, "Error: The following arguments were not expected: -x -z\n"},
      {{"a"}, "Error: The following argument was not expected: a\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ProcessResult r = Brovin(c.args);
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_THAT(r.err, StartsWith(c.text));
  }
  EXPECT_THAT(server_->Calls(), ::testing::IsEmpty());
}

// A text that is not UTF-8 has no proto3 encoding: the call fails before
// anything is sent, routed like any failed call, with no library log line.
TEST_F(BrovinCliTest, InvalidUtf8IsNotSent) {
  // The marshaling failure prefix shared by every case; each case adds the message and field name
  // after it.
  const std::string kDesc = "rpc error: code = Internal desc = grpc: error while marshaling: proto: field ";
  ProcessResult trigger = Brovin({"trigger", "-t", "v1\xff"});
  // trigger exits 2 with only the bare rpc error line, without the "Error: " prefix and usage that
  // upload gets below.
  EXPECT_EQ(trigger.exit_status, 2);
  EXPECT_EQ(trigger.out, "");
  EXPECT_EQ(trigger.err, kDesc + "deploy.BrovinToJump.Tag contains invalid UTF-8\n");
  const struct {
    std::vector<std::string> args;
    const char* field;
  } cases[] = {
      {{"upload", "-s", "a\xc3"}, "StorePath"},         // cut short
      {{"upload", "-r", "\xed\xa0\x80"}, "RepoName"},  // an encoded surrogate
      {{"upload", "-p", "\xc0\xaf"}, "PackageName"},    // overlong
      {{"upload", "-s", "ok", "-v", "1\x80"}, "Version"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // A failed upload call comes back as a returned error, so the usage is printed around the
    // message.
    ExpectReturnedError(Brovin(c.args), kDesc + "deploy.UploadGitContent." + c.field + " contains invalid UTF-8",
                        "Usage: brovin upload");
  }
  // Checked before the valid call below, which does reach the server.
  EXPECT_THAT(server_->Calls(), ::testing::IsEmpty());
  // Valid multi-byte text goes out as it is.
  EXPECT_EQ(Brovin({"trigger", "-t", "\xe6\xb8\x85"}).exit_status, 0);
}

// Help goes to stdout with exit 0, even when other flags or extra words sit beside -h, and stderr
// stays empty.
TEST_F(BrovinCliTest, HelpExitsWithStatusZero) {
  const ErrorCase cases[] = {
      {{}, nullptr, "Usage: brovin [OPTIONS]"},
      {{"--help"}, nullptr, "Usage: brovin [OPTIONS]"},
      {{"-h"}, nullptr, "Usage: brovin [OPTIONS]"},
      {{"trigger", "--help"}, nullptr, "Usage: brovin trigger"},
      {{"aptly-new", "-p", "p", "-h"}, nullptr, "Usage: brovin aptly-new"},
      {{"upload", "-h", "extra"}, nullptr, "Usage: brovin upload"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ProcessResult r = Brovin(c.args);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_THAT(r.out, HasSubstr(c.usage));
  }
  // With no arguments the root help must name all four subcommands.
  ProcessResult root = Brovin({});
  for (const char* name : {"trigger", "aptly", "aptly-new", "upload"}) {
    EXPECT_THAT(root.out, HasSubstr(name));
  }
  // The aptly-new help must show the long and short flag names and the dist choices.
  ProcessResult aptly_new = Brovin({"aptly-new", "--help"});
  for (const char* text : {"-d,--targetDist", "target dist: jammy/bookworm/noble", "jammy",
                           "-r,--targetRepo", "release", "-p,--pkg", "-v,--version"}) {
    EXPECT_THAT(aptly_new.out, HasSubstr(text));
  }
  EXPECT_THAT(server_->Calls(), ::testing::IsEmpty());
}

// A server error on trigger prints only the rpc error line and exits 2; the one recorded call
// shows the request was sent.
TEST_F(BrovinCliTest, ServerErrorOfTriggerEndsTheProcessWithoutUsage) {
  server_->ReplyWith(grpc::Status(grpc::StatusCode::PERMISSION_DENIED, "not today"));
  ProcessResult r = Brovin({"trigger", "-e", "1"});
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "rpc error: code = PermissionDenied desc = not today\n");
  EXPECT_EQ(server_->Calls().size(), 1u);
}

// The same kind of server error on aptly, aptly-new and upload comes back as a returned error with
// "Error: " and usage; one call is made per row, three in all.
TEST_F(BrovinCliTest, ServerErrorOfOtherSubcommandsIsReturned) {
  server_->ReplyWith(grpc::Status(grpc::StatusCode::FAILED_PRECONDITION, "repository locked"));
  const ErrorCase cases[] = {
      {{"aptly", "-p", "p", "-v", "1"}, nullptr, "Usage: brovin aptly "},
      {{"aptly-new", "-p", "p", "-v", "1"}, nullptr, "Usage: brovin aptly-new"},
      {{"upload"}, nullptr, "Usage: brovin upload"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ExpectReturnedError(Brovin(c.args), "rpc error: code = FailedPrecondition desc = repository locked",
                        c.usage);
  }
  EXPECT_EQ(server_->Calls().size(), 3u);
}

// A server certificate that the trusted CA did not sign fails the handshake, so the server records
// no call.
TEST_F(BrovinCliTest, UntrustedServerCertificateFailsTheCallQuietly) {
  ProcessResult r = Brovin({"trigger"}, kTls + "/other-ca.pem");
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.out, "");
  // One line, brovin's own: no log lines of the gRPC runtime.
  EXPECT_THAT(r.err, StartsWith("rpc error: code = Unavailable desc = "));
  // The first newline is the last character, so stderr holds exactly one line.
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;

  ProcessResult upload = Brovin({"upload"}, kTls + "/other-ca.pem");
  EXPECT_EQ(upload.exit_status, 2);
  // upload reports the same failure with the "Error: " prefix, as it does for server errors.
  EXPECT_THAT(upload.err, StartsWith("Error: rpc error: code = Unavailable desc = "));
  EXPECT_THAT(server_->Calls(), ::testing::IsEmpty());
}

// Each bundle fails to load before any connection is made: empty, text with no PEM, missing, an
// endless device, a FIFO, and files holding a NUL byte. The message is "unable to load
// ca-certificates: " followed by the file and the cause.
TEST_F(BrovinCliTest, UnusableCaBundleIsAConnectionError) {
  const std::string empty = TempFile("brovin-empty-ca.pem", "");
  const std::string no_pem = TempFile("brovin-text-ca.pem", "not a certificate\n");
  const std::string fifo = ::testing::TempDir() + "brovin-fifo-ca.pem";  // no writer: never opened blocking
  ::unlink(fifo.c_str());
  // mkfifo fails if the path already exists, so any leftover file is unlinked just before.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The server's CA after a NUL byte: gRPC would stop reading at the NUL.
  std::string error;
  const std::string ca = ReadTextFile(kTls + "/ca.pem", &error);
  const std::string other_ca = ReadTextFile(kTls + "/other-ca.pem", &error);
  ASSERT_EQ(error, "");
  const std::string nul_first = TempFile("brovin-nul-first-ca.pem", std::string(1, '\0') + ca);
  // The NUL can also sit between two certificates, not only at the start of the file.
  const std::string nul_between = TempFile("brovin-nul-between-ca.pem", other_ca + std::string(1, '\0') + ca);
  const struct {
    std::vector<std::string> args;
    std::string bundle;
    std::string cause;
    const char* usage;
  } cases[] = {
      {{"trigger"}, empty, empty + ": no PEM certificate found", "Usage: brovin trigger"},
      {{"upload"}, no_pem, no_pem + ": no PEM certificate found", "Usage: brovin upload"},
      {{"aptly", "-p", "p", "-v", "1"}, "/nonexistent/ca.pem",
       "open /nonexistent/ca.pem: No such file or directory", "Usage: brovin aptly "},
      // Endless: read whole, it would exhaust memory.
      {{"trigger"}, "/dev/zero", "/dev/zero: not a regular file", "Usage: brovin trigger"},
      {{"upload"}, fifo, fifo + ": not a regular file", "Usage: brovin upload"},
      {{"trigger"}, nul_first, nul_first + ": holds a NUL byte", "Usage: brovin trigger"},
      {{"aptly-new", "-p", "p", "-v", "1"}, nul_between, nul_between + ": holds a NUL byte",
       "Usage: brovin aptly-new"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // Every load failure is returned the same way, so even trigger prints its usage here, unlike
    // on its server errors.
    ExpectReturnedError(Brovin(c.args, c.bundle), "unable to load ca-certificates: " + c.cause, c.usage);
  }
  EXPECT_THAT(server_->Calls(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace brovin::test
