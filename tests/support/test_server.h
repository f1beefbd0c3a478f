#ifndef BROVIN_TESTS_SUPPORT_TEST_SERVER_H_
#define BROVIN_TESTS_SUPPORT_TEST_SERVER_H_

// A TLS gRPC server for tests: it accepts any unary method, records what it
// was sent, and answers with the empty message or with a chosen error status.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <grpcpp/generic/async_generic_service.h>
#include <grpcpp/server.h>
#include <grpcpp/support/status.h>

namespace brovin::test {

// Lower-case hex of recorded request bytes, for comparing with expected
// encodings.
inline std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex.push_back(kDigits[c >> 4]);
    hex.push_back(kDigits[c & 15]);
  }
  return hex;
}

// One call as the server saw it.
struct RecordedCall {
  std::string method;     // full method name, "/deploy.BrovinToJumpService/TriggerDeployToJump"
  std::string authority;  // the :authority the client sent, "127.0.0.1:443"
  std::string request;    // the exact request bytes
  // Whether the caller set a deadline (gRPC sends it as grpc-timeout).
  bool has_deadline = false;
  // The metadata the caller's application added, as received: every header
  // except those the gRPC runtime writes on every call by itself (see
  // test_server.cc).
  std::vector<std::pair<std::string, std::string>> metadata;
};

class TestServer {
 public:
  // Listens with TLS on every address of `addresses` ("127.0.0.1:443") with
  // the PEM certificate chain and key read from the two files. Returns null
  // and sets `*error` when a file cannot be read or a port cannot be bound.
  static std::unique_ptr<TestServer> Start(const std::vector<std::string>& addresses,
                                           const std::string& cert_file,
                                           const std::string& key_file, std::string* error);
  ~TestServer();

  // Every later call is answered with `status` (OK: the empty message).
  void ReplyWith(grpc::Status status);
  // The calls so far, in the order they arrived.
  std::vector<RecordedCall> Calls() const;
  void ClearCalls();

  // Blocks until the server is shut down from another thread or by Shutdown.
  void Wait();
  void Shutdown();

 private:
  class Service;
  TestServer();

  mutable std::mutex mu_;
  std::vector<RecordedCall> calls_;
  grpc::Status reply_;
  std::unique_ptr<Service> service_;
  std::unique_ptr<grpc::Server> server_;
};

// The whole file, or an empty string with `*error` set.
std::string ReadTextFile(const std::string& path, std::string* error);

}  // namespace brovin::test

#endif  // BROVIN_TESTS_SUPPORT_TEST_SERVER_H_
