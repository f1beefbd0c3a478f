// brovin: asks the platform's deploy services to deploy something.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <span>
#include <vector>

#include <google/protobuf/stubs/logging.h>
#include <grpc/support/log.h>
#include <grpcpp/channel.h>

#include "schemas/cloud/route_table.h"
#include "server/brovin/cmd/commands.h"

#if defined(__SANITIZE_ADDRESS__)
#define BROVIN_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BROVIN_LEAK_CHECKED 1
#endif
#endif

namespace {

void DiscardLog(gpr_log_func_args*) {}

}  // namespace

int main(int argc, char** argv) {
  // First: the HTTP route table. A pattern that does not compile ends the
  // process here (status 1), before the command line is read.
#ifndef BROVIN_NO_ROUTE_TABLE  // a benchmark-only variant leaves it out
  brovin::cloud::HttpRouteTable();
#endif

  // The user sees brovin's own messages only. gRPC's log (TLS handshake
  // failures, resolver errors) stays off unless GRPC_VERBOSITY asks for it.
  // Protobuf's log goes with it.
  if (std::getenv("GRPC_VERBOSITY") == nullptr) {
    gpr_set_log_function(DiscardLog);
    google::protobuf::SetLogHandler(nullptr);
  }

  std::vector<std::shared_ptr<grpc::Channel>> connections;
  int status = brovin::cmd::Execute(std::span<const char* const>(argv, static_cast<size_t>(argc)),
                                    std::cout, std::cerr, connections);
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
#ifdef BROVIN_LEAK_CHECKED
  // Sanitizer builds tear down properly so that the leak check sees a clean
  // process.
  connections.clear();
  return status;
#else
  // The connection ends with the process: closing it and shutting the gRPC
  // runtime down would only delay the exit (by about as much as the call).
  std::_Exit(status);
#endif
}
