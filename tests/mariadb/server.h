#ifndef BROVIN_TESTS_MARIADB_SERVER_H_
#define BROVIN_TESTS_MARIADB_SERVER_H_

// A private MariaDB server for tests, and a small client over Connector/C
// prepared statements that binds sql::Value.
//
//   util::Result<std::unique_ptr<TestServer>> server = TestServer::Start(dir);
//   util::Status s = (*server)->db().Exec("INSERT INTO t (a) VALUES (?)", {std::int64_t{1}});
//   util::Result<Rows> rows = (*server)->db().Select("SELECT a FROM t WHERE a > ?", {std::int64_t{0}},
//                                                    {ValueKind::kInt});
//
// The server runs from a fresh data directory (mariadb-install-db) on a Unix
// socket only, without grant checks, with time zone "+00:00" and utf8mb4. It is
// stopped by its process id when the TestServer is destroyed.
//
// Tests only. Not thread-safe.

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "sql/expr.h"
#include "util/error.h"

struct st_mysql;

namespace brovin::testdb {

// How a result column is read back into a sql::Value.
enum class ValueKind { kInt, kDouble, kBool, kText, kBytes, kTime };

using Row = std::vector<sql::Value>;
using Rows = std::vector<Row>;

class Connection {
 public:
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  // Connects to the server's socket as root, charset utf8mb4, time zone
  // "+00:00", database `database` (may be empty).
  static util::Result<std::unique_ptr<Connection>> Open(const std::string& socket, const std::string& database);

  // Runs a statement with `vars` bound to its "?" in order.
  util::Status Exec(const std::string& statement, const std::vector<sql::Value>& vars = {});
  // Runs a query with `vars` bound; reads each column by `kinds`. NULL reads
  // as sql::Null.
  util::Result<Rows> Select(const std::string& query, const std::vector<sql::Value>& vars,
                            const std::vector<ValueKind>& kinds);

 private:
  explicit Connection(st_mysql* mysql) : mysql_(mysql) {}
  st_mysql* mysql_;
};

class TestServer {
 public:
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;
  // Stops the server (SIGTERM, then SIGKILL after 20 s) and removes its
  // directories.
  ~TestServer();

  // Why the server cannot run here (mariadbd or mariadb-install-db not
  // found), or empty when it can.
  static std::string Unavailable();

  // Creates `parent`/mariadb-XXXXXX, installs a data directory there, starts
  // mariadbd and waits (up to 60 s) until it answers, then creates the
  // database "brovin_test" and connects to it.
  static util::Result<std::unique_ptr<TestServer>> Start(const std::string& parent);

  Connection& db() { return *db_; }

 private:
  TestServer() = default;
  void Stop();

  std::string dir_;
  std::string socket_dir_;  // set when the socket cannot live in dir_
  std::string socket_;
  pid_t pid_ = -1;
  std::unique_ptr<Connection> db_;
};

}  // namespace brovin::testdb

#endif  // BROVIN_TESTS_MARIADB_SERVER_H_
