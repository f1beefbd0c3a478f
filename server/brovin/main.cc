// brovin: asks the platform's deploy services to deploy something.

#include <cstdlib>
#include <iostream>
#include <span>

#include <grpc/support/log.h>

#include "server/brovin/cmd/commands.h"

namespace {

void DiscardLog(gpr_log_func_args*) {}

}  // namespace

int main(int argc, char** argv) {
  // The user sees brovin's own messages only. gRPC's log (TLS handshake
  // failures, resolver errors) stays off unless GRPC_VERBOSITY asks for it.
  if (std::getenv("GRPC_VERBOSITY") == nullptr) gpr_set_log_function(DiscardLog);

  int status = brovin::cmd::Execute(std::span<const char* const>(argv, static_cast<size_t>(argc)),
                                    std::cout, std::cerr);
  std::cout.flush();
  return status;
}
