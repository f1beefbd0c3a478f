/*
 * Provides a TLS gRPC server for tests that accepts calls to any method name. The generic callback
 * service creates one Reactor per call. Each Reactor reads a single request message and records
 * the method, authority, bytes, whether a deadline was set, and the application metadata into the
 * owning TestServer's `calls_` under `mu_`. It then answers with whatever status `reply_` holds at
 * that moment. Start builds the credentials, binds every address and checks each bound port before
 * handing the server out.
 */
#include "tests/support/test_server.h"

#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>

#include <grpc/support/time.h>
#include <grpcpp/security/server_credentials.h>
#include <grpcpp/server_builder.h>
#include <grpcpp/support/byte_buffer.h>
#include <grpcpp/support/server_callback.h>

namespace brovin::test {

// Reads in binary mode, so the file's bytes come back unchanged.
std::string ReadTextFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path;
    return "";
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

namespace {

// Headers the gRPC runtime of either side writes or reads for every call by
// itself: HTTP/2 pseudo-headers (":path", ":authority"), those listed here,
// and grpc-timeout, which the server turns into the deadline. They say
// nothing about what the calling code asked for, so they are not recorded;
// any other header is, also one named "grpc-...".
bool IsTransportHeader(std::string_view key) {
  static constexpr std::string_view kTransport[] = {
      "te", "content-type", "user-agent", "grpc-accept-encoding", "accept-encoding", "grpc-encoding",
      "grpc-timeout",
  };
  // HTTP/2 pseudo-headers all begin with ':', so one test covers ":path", ":authority" and the
  // rest.
  if (key.starts_with(':')) return true;
  for (std::string_view name : kTransport) {
    if (key == name) return true;
  }
  return false;
}

}  // namespace

// Answers each call after reading its one request message.
class TestServer::Service : public grpc::CallbackGenericService {
 public:
  explicit Service(TestServer* server) : server_(server) {}

  // gRPC calls this once per incoming call. The reactor owns itself and is freed in OnDone.
  grpc::ServerGenericBidiReactor* CreateReactor(grpc::GenericCallbackServerContext* context) override {
    return new Reactor(server_, context);
  }

 private:
  class Reactor : public grpc::ServerGenericBidiReactor {
   public:
    Reactor(TestServer* server, grpc::GenericCallbackServerContext* context)
        : server_(server), context_(context) {
      // Reading starts at construction, so exactly one request message is taken per call. Any
      // later messages are never read.
      StartRead(&request_);
    }

    void OnReadDone(bool ok) override {
      // `ok` is false when the client closed its side without sending a message.
      if (!ok) {
        Finish(grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, "no request message"));
        return;
      }
      std::vector<grpc::Slice> slices;
      std::string bytes;
      // If Dump fails, `bytes` stays empty and the call is still recorded.
      if (request_.Dump(&slices).ok()) {
        for (const grpc::Slice& slice : slices) {
          bytes.append(reinterpret_cast<const char*>(slice.begin()), slice.size());
        }
      }
      RecordedCall call{context_->method(), context_->host(), std::move(bytes)};
      // No deadline is the far future of the deadline's clock.
      const gpr_timespec deadline = context_->raw_deadline();
      // The comparison uses infinity on the deadline's own clock, because a deadline on a
      // different clock never compares equal to it.
      call.has_deadline = gpr_time_cmp(deadline, gpr_inf_future(deadline.clock_type)) != 0;
      for (const auto& [key, value] : context_->client_metadata()) {
        const std::string_view name(key.data(), key.size());
        if (!IsTransportHeader(name)) call.metadata.emplace_back(name, std::string(value.data(), value.size()));
      }
      grpc::Status reply;
      {
        // The call is appended and the reply is read under one lock. A ReplyWith that runs at the
        // same time therefore applies to this call either entirely or not at all.
        std::lock_guard<std::mutex> lock(server_->mu_);
        server_->calls_.push_back(std::move(call));
        reply = server_->reply_;
      }
      if (reply.ok()) {
        // One zero-length slice is the encoding of an empty message. StartWriteAndFinish sends it
        // together with the OK status.
        grpc::Slice empty("");
        reply_ = grpc::ByteBuffer(&empty, 1);
        StartWriteAndFinish(&reply_, grpc::WriteOptions(), reply);
      } else {
        Finish(reply);
      }
    }

    void OnDone() override { delete this; }

   private:
    TestServer* server_;
    grpc::GenericCallbackServerContext* context_;
    grpc::ByteBuffer request_;
    grpc::ByteBuffer reply_;
  };

  TestServer* server_;
};

TestServer::TestServer() = default;

// Members are destroyed in reverse order, so `server_` goes before `service_` and the service
// outlives the server that calls it.
TestServer::~TestServer() { Shutdown(); }

std::unique_ptr<TestServer> TestServer::Start(const std::vector<std::string>& addresses,
                                              const std::string& cert_file,
                                              const std::string& key_file, std::string* error) {
  grpc::SslServerCredentialsOptions tls;
  grpc::SslServerCredentialsOptions::PemKeyCertPair pair;
  pair.cert_chain = ReadTextFile(cert_file, error);
  if (pair.cert_chain.empty()) return nullptr;
  pair.private_key = ReadTextFile(key_file, error);
  if (pair.private_key.empty()) return nullptr;
  tls.pem_key_cert_pairs.push_back(std::move(pair));
  auto credentials = grpc::SslServerCredentials(tls);

  std::unique_ptr<TestServer> server(new TestServer());
  // The service keeps a raw pointer back to the TestServer, which must outlive every call in
  // progress.
  server->service_ = std::make_unique<Service>(server.get());
  grpc::ServerBuilder builder;
  // An entry stays 0 when its address cannot be bound.
  std::vector<int> ports(addresses.size(), 0);
  for (size_t i = 0; i < addresses.size(); ++i) {
    builder.AddListeningPort(addresses[i], credentials, &ports[i]);
  }
  builder.RegisterCallbackGenericService(server->service_.get());
  server->server_ = builder.BuildAndStart();
  if (server->server_ == nullptr) {
    *error = "cannot start the test server (address in use or not permitted)";
    return nullptr;
  }
  for (size_t i = 0; i < addresses.size(); ++i) {
    // BuildAndStart can succeed while some addresses failed to bind. Returning null then destroys
    // the TestServer, and its destructor shuts the server down.
    if (ports[i] == 0) {
      *error = "cannot listen on " + addresses[i];
      return nullptr;
    }
  }
  return server;
}

void TestServer::ReplyWith(grpc::Status status) {
  std::lock_guard<std::mutex> lock(mu_);
  reply_ = std::move(status);
}

std::vector<RecordedCall> TestServer::Calls() const {
  std::lock_guard<std::mutex> lock(mu_);
  return calls_;
}

void TestServer::ClearCalls() {
  std::lock_guard<std::mutex> lock(mu_);
  calls_.clear();
}

void TestServer::Wait() {
  if (server_ != nullptr) server_->Wait();
}

void TestServer::Shutdown() {
  if (server_ != nullptr) server_->Shutdown();
}

}  // namespace brovin::test
