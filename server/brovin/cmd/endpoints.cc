// Compiled once per build variant, each with its own generated
// endpoints_config.h (see brovin_endpoints() in CMakeLists.txt).
#include "server/brovin/cmd/endpoints.h"

#include "server/brovin/cmd/internal/endpoints_config.h"

#ifdef BROVIN_CA_BUNDLE_ENV
#include <cstdlib>
#endif

namespace brovin::cmd {

configure::GrpcEndpoint JumpEndpoint() { return {BROVIN_JUMP_TARGET, true}; }
configure::GrpcEndpoint AptlyEndpoint() { return {BROVIN_APTLY_TARGET, true}; }
configure::GrpcEndpoint GitContentEndpoint() { return {BROVIN_GIT_CONTENT_TARGET, true}; }

std::string_view CaBundlePath() {
#ifdef BROVIN_CA_BUNDLE_ENV
  // Test builds only: lets a test hand in its own CA without touching the
  // system bundle.
  if (const char* path = std::getenv(BROVIN_CA_BUNDLE_ENV); path != nullptr && *path != '\0') {
    return path;
  }
#endif
  return configure::kCaBundlePath;
}

}  // namespace brovin::cmd
