// The one MariaDB server that every database test of the program shares,
// started before the first test and stopped after the last.

#ifndef BROVIN_TESTS_MARIADB_ENVIRONMENT_H_
#define BROVIN_TESTS_MARIADB_ENVIRONMENT_H_

#include <string>

#include "tests/mariadb/server.h"

namespace brovin::testdb {

// The running server, or nullptr when it is not available (see below).
TestServer* SharedServer();

// Non-empty when the tests should skip: mariadbd is not installed here and
// BROVIN_REQUIRE_MARIADB is not set.
const std::string& SkipReason();

// Non-empty when the server should run but did not start.
const std::string& StartError();

}  // namespace brovin::testdb

// In a fixture's SetUp: skip when there is no server here, fail when it did
// not start.
#define BROVIN_REQUIRE_TEST_SERVER()                                                   \
  do {                                                                                 \
    if (!::brovin::testdb::SkipReason().empty()) GTEST_SKIP() << ::brovin::testdb::SkipReason(); \
    ASSERT_NE(::brovin::testdb::SharedServer(), nullptr)                               \
        << "MariaDB test server: " << ::brovin::testdb::StartError();                  \
  } while (false)

#endif  // BROVIN_TESTS_MARIADB_ENVIRONMENT_H_
