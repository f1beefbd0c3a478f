// brovin_test_server <cert.pem> <key.pem> <address>...
//
// Runs the recording test server until standard input closes; prints "ready"
// once it listens. Used by the benchmark script.

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/test_server.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <cert.pem> <key.pem> <address>...\n", argv[0]);
    return 2;
  }
  std::vector<std::string> addresses(argv + 3, argv + argc);
  std::string error;
  auto server = brovin::test::TestServer::Start(addresses, argv[1], argv[2], &error);
  if (server == nullptr) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  char buf[256];
  while (read(0, buf, sizeof buf) > 0) {
  }
  server->Shutdown();
  std::printf("calls: %zu\n", server->Calls().size());
  return 0;
}
