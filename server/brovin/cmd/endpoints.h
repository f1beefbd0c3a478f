#ifndef BROVIN_SERVER_BROVIN_CMD_ENDPOINTS_H_
#define BROVIN_SERVER_BROVIN_CMD_ENDPOINTS_H_

// The built-in endpoints of the deploy services and the CA bundle they are
// verified against. They are fixed when the program is built (CMake cache
// variables BROVIN_JUMP_HOST, BROVIN_APTLY_HOST, BROVIN_APTLY_SCHEME,
// BROVIN_GIT_CONTENT_HOST, BROVIN_ENDPOINT_PORT); nothing changes them at run
// time.

#include <string_view>

#include "robot-libs/configure/grpc_endpoint.h"

namespace brovin::cmd {

// The jump deploy service (BrovinToJumpService), used by `trigger`.
configure::GrpcEndpoint JumpEndpoint();
// The package-repository deploy service (BrovinToAptlyService,
// BrovinToAptlyNewService), used by `aptly` and `aptly-new`. Its target
// carries the "dns:" resolver prefix.
configure::GrpcEndpoint AptlyEndpoint();
// The git-content service (GitContentService), used by `upload`.
configure::GrpcEndpoint GitContentEndpoint();

// The CA bundle path handed to GetGrpcConnection: configure::kCaBundlePath.
// Only a test build may take it from an environment variable instead.
std::string_view CaBundlePath();

}  // namespace brovin::cmd

#endif  // BROVIN_SERVER_BROVIN_CMD_ENDPOINTS_H_
