// The smallest client that makes brovin's trigger call: the same request
// (Env 1, Tag "v1") to the same loopback endpoint, with the same TLS set-up
// (roots read from the CA bundle, gRPC's default TLS settings), through the
// generated stub of the deploy schema only, ending the way brovin ends (the
// process exit closes the connection). The yardstick for brovin's own
// start-up and call.
//
//   brovin_minimal_client <ca bundle>
//
// Without the argument it exits at once with status 2: the runtime's start-up
// alone.

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include <google/protobuf/empty.pb.h>
#include <grpcpp/client_context.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>

#include "cloud/deploy.grpc.pb.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  std::ostringstream pem;
  pem << in.rdbuf();
  grpc::SslCredentialsOptions options;
  options.pem_root_certs = pem.str();
  auto channel = grpc::CreateChannel(BROVIN_LOOPBACK_JUMP_TARGET, grpc::SslCredentials(options));
  auto stub = deploy::BrovinToJumpService::NewStub(channel);
  deploy::BrovinToJump request;
  request.set_env(deploy::Staging0);
  request.set_tag("v1");
  google::protobuf::Empty reply;
  grpc::ClientContext context;
  grpc::Status status = stub->TriggerDeployToJump(&context, request, &reply);
  if (!status.ok()) std::cerr << status.error_message() << "\n";
  std::cerr.flush();
  std::_Exit(status.ok() ? 0 : 1);
}
