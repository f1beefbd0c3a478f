/*
 * Registers a gtest global environment. Before the first test it either records why the MariaDB
 * tests must skip, or starts one TestServer from BROVIN_MARIADB_DIR and records any start error.
 * After the last test it deletes that server and ends the client library. The three accessors at
 * the end return this shared state.
 */
#include "tests/mariadb/environment.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>
#include <mysql.h>

namespace brovin::testdb {
namespace {

TestServer* g_server = nullptr;
std::string g_skip;
std::string g_error;

class MariaDbEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    g_skip = TestServer::Unavailable();
    if (!g_skip.empty()) {
      // With this variable set, an unavailable server is reported as a start error instead of a
      // skip, so BROVIN_REQUIRE_TEST_SERVER fails the tests rather than skipping them.
      if (std::getenv("BROVIN_REQUIRE_MARIADB") != nullptr) {
        g_error = g_skip;
        g_skip.clear();
      } else {
        std::printf("Skipping the MariaDB tests: %s\n", g_skip.c_str());
      }
      return;
    }
    util::Result<std::unique_ptr<TestServer>> server = TestServer::Start(BROVIN_MARIADB_DIR);
    if (!server.ok()) {
      g_error = server.error().ToString();
      return;
    }
    // Ownership moves into the raw global, so the server lives until TearDown deletes it.
    g_server = server->release();
  }
  void TearDown() override {
    delete g_server;  // stops the server by its pid
    g_server = nullptr;
    mysql_library_end();
  }
};

const ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new MariaDbEnvironment);

}  // namespace

TestServer* SharedServer() { return g_server; }
const std::string& SkipReason() { return g_skip; }
const std::string& StartError() { return g_error; }

}  // namespace brovin::testdb
