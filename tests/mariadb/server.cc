/*
 * Runs a throw-away MariaDB server for tests and talks to it through the C client's
 * prepared-statement API. TestServer::Start finds the server programs and makes a temporary
 * directory. It then builds a data directory with mariadb-install-db, launches mariadbd on a Unix
 * socket through Spawn, polls until a connection succeeds, creates the test database and keeps a
 * Connection to it. Stop, which the destructor also runs, ends the server and removes its
 * directories. Connection::Exec and Select run each query through a one-shot Statement with
 * parameters from Params, and Select turns fetched columns back into sql::Value by the caller's
 * ValueKind list.
 */
#include "tests/mariadb/server.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <mysql.h>

namespace brovin::testdb {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// sockaddr_un holds at most 107 characters.
constexpr std::size_t kMaxSocketPath = 100;

// Tries PATH entries first, then the fixed system directories, and returns the first candidate
// that passes access(X_OK), or an empty string. Empty entries are skipped so "/name" is never
// tried; for PATH "/opt/x::/bin" the order is /opt/x/name, /bin/name, /usr/sbin/name and so on.
std::string FindProgram(const std::string& name) {
  std::string dirs = "/usr/sbin:/usr/bin:/usr/local/sbin:/usr/local/bin";
  if (const char* path = std::getenv("PATH")) dirs = std::string(path) + ":" + dirs;
  std::stringstream in(dirs);
  for (std::string dir; std::getline(in, dir, ':');) {
    if (dir.empty()) continue;
    const std::string candidate = dir + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// Gives the last 2000 characters of a file for error messages; a missing or unreadable file reads
// as nothing and yields an empty string.
std::string Tail(const std::string& file) {
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  constexpr std::size_t kKeep = 2000;
  return text.size() > kKeep ? text.substr(text.size() - kKeep) : text;
}

// Starts `argv` with stdout and stderr to `log`. The child is told to end
// with this process, so a killed test run leaves no server behind.
util::Result<pid_t> Spawn(const std::vector<std::string>& argv, const std::string& log) {
  // Everything the child needs is made before fork: after it, only
  // async-signal-safe calls.
  std::vector<char*> args;
  // The pointers point into argv's strings, so argv must stay alive until fork; execv only takes
  // non-const pointers by signature.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // O_CLOEXEC keeps this descriptor out of the exec'd program, but the dup2 copies on 1 and 2 do
  // not carry the flag, so the program still writes to the log.
  const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return util::Error("open " + log + ": " + std::strerror(errno));
  // Taken before fork so the child can tell whether the parent died before PR_SET_PDEATHSIG was in
  // place: then getppid differs and the child exits instead of running orphaned.
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fd);
    return util::Error(std::string("fork: ") + std::strerror(errno));
  }
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(fd);
  // The caller owns the child and must waitpid it; a failed execv shows up as exit status 127.
  return pid;
}

// The MYSQL_TIME of an instant, in UTC.
MYSQL_TIME ToMysqlTime(sql::Time t) {
  using namespace std::chrono;
  // floor, not truncation, so instants before the epoch still land in the right day and in_day
  // stays in [0, 24h). For 1970-01-02T03:04:05.6789012 this gives day 2, 03:04:05 and second_part
  // 678901; anything below a microsecond is dropped.
  const auto day = floor<days>(t);
  const year_month_day ymd{day};
  const auto in_day = t - day;
  const auto secs = floor<seconds>(in_day);
  const hh_mm_ss<seconds> hms{secs};
  MYSQL_TIME out{};
  out.year = static_cast<unsigned>(static_cast<int>(ymd.year()));
  out.month = static_cast<unsigned>(ymd.month());
  out.day = static_cast<unsigned>(ymd.day());
  out.hour = static_cast<unsigned>(hms.hours().count());
  out.minute = static_cast<unsigned>(hms.minutes().count());
  out.second = static_cast<unsigned>(hms.seconds().count());
  out.second_part = static_cast<unsigned long>(floor<microseconds>(in_day - secs).count());
  out.time_type = MYSQL_TIMESTAMP_DATETIME;
  return out;
}

// Reads the fields as a UTC date and time, the inverse of ToMysqlTime, without checking their
// ranges.
sql::Time FromMysqlTime(const MYSQL_TIME& t) {
  using namespace std::chrono;
  const sys_days day{year_month_day{year{static_cast<int>(t.year)}, month{t.month}, std::chrono::day{t.day}}};
  return sql::Time(day) + hours(t.hour) + minutes(t.minute) + seconds(t.second) + microseconds(t.second_part);
}

// Buffers of the bound parameters; sized once so pointers stay valid.
struct Params {
  // Every vector gets one slot per value and is never resized, so the addresses stored in binds
  // stay valid while Params lives. Each value uses only the slot of its own kind, and vector
  // value-initialization leaves every other MYSQL_BIND field zero.
  explicit Params(const std::vector<sql::Value>& vars)
      : binds(vars.size()), ints(vars.size()), doubles(vars.size()), flags(vars.size()), times(vars.size()),
        lengths(vars.size()) {
    // Gives empty strings and byte arrays a non-null buffer; being static, it outlives any
    // statement.
    static char empty = 0;
    for (std::size_t i = 0; i < vars.size(); ++i) {
      MYSQL_BIND& b = binds[i];
      const sql::Value& v = vars[i];
      if (std::holds_alternative<sql::Null>(v)) {
        b.buffer_type = MYSQL_TYPE_NULL;
      } else if (const auto* n = std::get_if<std::int64_t>(&v)) {
        ints[i] = *n;
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &ints[i];
      } else if (const auto* u = std::get_if<std::uint64_t>(&v)) {
        // The bits are kept as they are, and is_unsigned makes the client read them back as
        // unsigned, so UINT64_MAX, stored here as -1, is sent as 18446744073709551615.
        ints[i] = static_cast<long long>(*u);
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &ints[i];
        b.is_unsigned = 1;
      } else if (const auto* d = std::get_if<double>(&v)) {
        doubles[i] = *d;
        b.buffer_type = MYSQL_TYPE_DOUBLE;
        b.buffer = &doubles[i];
      } else if (const auto* f = std::get_if<bool>(&v)) {
        flags[i] = *f ? 1 : 0;
        b.buffer_type = MYSQL_TYPE_TINY;
        b.buffer = &flags[i];
      } else if (const auto* s = std::get_if<std::string>(&v)) {
        b.buffer_type = MYSQL_TYPE_STRING;
        // The buffer points into the caller's string without a copy, so vars must stay unchanged
        // until execute.
        b.buffer = s->empty() ? &empty : const_cast<char*>(s->data());
        lengths[i] = s->size();
        b.buffer_length = s->size();
        b.length = &lengths[i];
      } else if (const auto* bytes = std::get_if<sql::Bytes>(&v)) {
        b.buffer_type = MYSQL_TYPE_BLOB;
        b.buffer = bytes->empty() ? static_cast<void*>(&empty) : const_cast<std::uint8_t*>(bytes->data());
        lengths[i] = bytes->size();
        b.buffer_length = bytes->size();
        b.length = &lengths[i];
      } else {
        // std::get throws std::bad_variant_access for any alternative not matched above.
        times[i] = ToMysqlTime(std::get<sql::Time>(v));
        b.buffer_type = MYSQL_TYPE_DATETIME;
        b.buffer = &times[i];
      }
    }
  }
  std::vector<MYSQL_BIND> binds;
  std::vector<long long> ints;
  std::vector<double> doubles;
  std::vector<signed char> flags;
  std::vector<MYSQL_TIME> times;
  std::vector<unsigned long> lengths;
};

// Owns one MYSQL_STMT and closes it once on destruction; copying is deleted so the handle cannot
// be closed twice. mysql_stmt_init may return null, which Run reports.
class Statement {
 public:
  explicit Statement(MYSQL* mysql) : stmt_(mysql_stmt_init(mysql)) {}
  ~Statement() {
    if (stmt_ != nullptr) mysql_stmt_close(stmt_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  MYSQL_STMT* get() { return stmt_; }

  util::Error Fail(std::string_view step) {
    return util::Error("mariadb " + std::string(step) + ": " + mysql_stmt_error(stmt_));
  }

  // Prepares and runs `text` with `vars` bound.
  util::Status Run(const std::string& text, const std::vector<sql::Value>& vars) {
    if (stmt_ == nullptr) return util::Error("mariadb: out of memory");
    if (mysql_stmt_prepare(stmt_, text.data(), text.size()) != 0) return Fail("prepare");
    // Checked before Params is built, so binding never reads more buffers than there are values.
    if (mysql_stmt_param_count(stmt_) != vars.size()) {
      return util::Error("mariadb: statement has " + std::to_string(mysql_stmt_param_count(stmt_)) +
                         " parameters for " + std::to_string(vars.size()) + " values");
    }
    Params params(vars);
    // Parameterless statements skip binding, where binds.data() may be null. params lives until
    // Run returns, which covers execute reading its buffers.
    if (!vars.empty() && mysql_stmt_bind_param(stmt_, params.binds.data()) != 0) return Fail("bind");
    if (mysql_stmt_execute(stmt_) != 0) return Fail("execute");
    return util::Status::Ok();
  }

 private:
  MYSQL_STMT* stmt_;
};

}  // namespace

Connection::~Connection() { mysql_close(mysql_); }

// Connects as root over the Unix socket with no password; an empty database means no default
// schema. The error text is copied before mysql_close frees the handle.
util::Result<std::unique_ptr<Connection>> Connection::Open(const std::string& socket, const std::string& database) {
  MYSQL* mysql = mysql_init(nullptr);
  if (mysql == nullptr) return util::Error("mariadb: out of memory");
  mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  if (mysql_real_connect(mysql, nullptr, "root", nullptr, database.empty() ? nullptr : database.c_str(), 0,
                         socket.c_str(), 0) == nullptr) {
    util::Error err("mariadb connect: " + std::string(mysql_error(mysql)));
    mysql_close(mysql);
    return err;
  }
  // Ownership moves to Connection before the time-zone statement, so if that fails the destructor
  // closes the handle.
  std::unique_ptr<Connection> conn(new Connection(mysql));
  // Pins the session to UTC, matching the UTC MYSQL_TIME values the bind code sends and reads.
  if (util::Status s = conn->Exec("SET time_zone = '+00:00'"); !s.ok()) return std::move(s).error();
  return conn;
}

util::Status Connection::Exec(const std::string& statement, const std::vector<sql::Value>& vars) {
  Statement stmt(mysql_);
  return stmt.Run(statement, vars);
}

// kinds must give one entry per result column, in order. Fixed-size kinds get buffers of their
// own; text and bytes get none, so a fetch only reports their length into lengths and the data is
// read afterwards with mysql_stmt_fetch_column.
util::Result<Rows> Connection::Select(const std::string& query, const std::vector<sql::Value>& vars,
                                      const std::vector<ValueKind>& kinds) {
  Statement stmt(mysql_);
  if (util::Status s = stmt.Run(query, vars); !s.ok()) return std::move(s).error();
  if (mysql_stmt_field_count(stmt.get()) != kinds.size()) {
    return util::Error("mariadb: query gives " + std::to_string(mysql_stmt_field_count(stmt.get())) +
                       " columns, expected " + std::to_string(kinds.size()));
  }
  const std::size_t n = kinds.size();
  std::vector<MYSQL_BIND> binds(n);
  std::vector<long long> ints(n);
  std::vector<double> doubles(n);
  std::vector<signed char> flags(n);
  std::vector<MYSQL_TIME> times(n);
  std::vector<unsigned long> lengths(n);
  std::vector<my_bool> nulls(n);
  for (std::size_t i = 0; i < n; ++i) {
    MYSQL_BIND& b = binds[i];
    b.is_null = &nulls[i];
    b.length = &lengths[i];
    switch (kinds[i]) {
      case ValueKind::kInt:
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &ints[i];
        break;
      case ValueKind::kDouble:
        b.buffer_type = MYSQL_TYPE_DOUBLE;
        b.buffer = &doubles[i];
        break;
      case ValueKind::kBool:
        b.buffer_type = MYSQL_TYPE_TINY;
        b.buffer = &flags[i];
        break;
      case ValueKind::kTime:
        b.buffer_type = MYSQL_TYPE_DATETIME;
        b.buffer = &times[i];
        break;
      case ValueKind::kText:
      case ValueKind::kBytes:
        // Read with mysql_stmt_fetch_column once the length is known.
        b.buffer_type = kinds[i] == ValueKind::kText ? MYSQL_TYPE_STRING : MYSQL_TYPE_BLOB;
        break;
    }
  }
  if (mysql_stmt_bind_result(stmt.get(), binds.data()) != 0) return stmt.Fail("bind result");
  Rows rows;
  for (;;) {
    const int rc = mysql_stmt_fetch(stmt.get());
    // mysql_stmt_fetch returns 0, 1 on error, MYSQL_NO_DATA at the end or MYSQL_DATA_TRUNCATED.
    // Truncation is expected here because text and bytes columns have no buffer, so it is handled
    // like success.
    if (rc == MYSQL_NO_DATA) break;
    if (rc == 1) return stmt.Fail("fetch");
    Row row;
    row.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      // NULL is checked before the kind, so a NULL column of any kind becomes sql::Null.
      if (nulls[i]) {
        row.emplace_back(sql::Null{});
        continue;
      }
      switch (kinds[i]) {
        case ValueKind::kInt:
          row.emplace_back(std::int64_t{ints[i]});
          break;
        case ValueKind::kDouble:
          row.emplace_back(doubles[i]);
          break;
        case ValueKind::kBool:
          // Any nonzero TINY value reads as true.
          row.emplace_back(flags[i] != 0);
          break;
        case ValueKind::kTime:
          row.emplace_back(FromMysqlTime(times[i]));
          break;
        case ValueKind::kText:
        case ValueKind::kBytes: {
          // The buffer is exactly the reported length, and offset 0 copies the whole column. An
          // empty value skips the fetch and gives "" or empty bytes, which stays distinct from
          // NULL.
          std::string data(lengths[i], '\0');
          if (!data.empty()) {
            MYSQL_BIND col{};
            col.buffer_type = binds[i].buffer_type;
            col.buffer = data.data();
            col.buffer_length = data.size();
            if (mysql_stmt_fetch_column(stmt.get(), &col, static_cast<unsigned>(i), 0) != 0) {
              return stmt.Fail("fetch column");
            }
          }
          if (kinds[i] == ValueKind::kText) {
            row.emplace_back(std::move(data));
          } else {
            row.emplace_back(sql::Bytes(data.begin(), data.end()));
          }
          break;
        }
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// An empty result means both programs were found; otherwise it names the first one missing.
std::string TestServer::Unavailable() {
  for (const char* program : {"mariadbd", "mariadb-install-db"}) {
    if (FindProgram(program).empty()) return std::string(program) + " not found (install mariadb-server)";
  }
  return "";
}

util::Result<std::unique_ptr<TestServer>> TestServer::Start(const std::string& parent) {
  const std::string mariadbd = FindProgram("mariadbd");
  const std::string install_db = FindProgram("mariadb-install-db");
  if (mariadbd.empty() || install_db.empty()) return util::Error(Unavailable());

  // Owning the server from here means any early return below runs the destructor, whose Stop kills
  // a started mariadbd and removes any directories already recorded.
  std::unique_ptr<TestServer> server(new TestServer());
  std::error_code ec;
  // The error is ignored; if parent is unusable, mkdtemp fails next and reports it.
  fs::create_directories(parent, ec);
  std::string templ = parent + "/mariadb-XXXXXX";
  if (::mkdtemp(templ.data()) == nullptr) return util::Error("mkdtemp " + templ + ": " + std::strerror(errno));
  server->dir_ = templ;
  server->socket_ = server->dir_ + "/sock";
  // The socket path is parent plus 20 characters, so a parent longer than 80 characters moves the
  // socket to a short directory under /tmp.
  if (server->socket_.size() > kMaxSocketPath) {
    // A deep build tree: the socket alone goes to a directory of its own.
    std::string short_dir = "/tmp/brovin-mariadb-XXXXXX";
    if (::mkdtemp(short_dir.data()) == nullptr) return util::Error("mkdtemp: " + std::string(std::strerror(errno)));
    server->socket_dir_ = short_dir;
    server->socket_ = short_dir + "/sock";
  }
  const std::string data = server->dir_ + "/data";
  // mariadbd and the installer refuse to run as root unless --user=root is passed.
  const bool root = ::geteuid() == 0;

  // Small redo log and no doublewrite: a throw-away server.
  const std::vector<std::string> speed = {"--innodb-log-file-size=4M", "--innodb-buffer-pool-size=32M",
                                          "--innodb-flush-log-at-trx-commit=0", "--innodb-doublewrite=0"};
  std::vector<std::string> install = {install_db, "--no-defaults", "--auth-root-authentication-method=normal",
                                      "--datadir=" + data, "--skip-test-db"};
  if (root) install.push_back("--user=root");
  install.insert(install.end(), speed.begin(), speed.end());
  const std::string install_log = server->dir_ + "/install.log";
  util::Result<pid_t> installer = Spawn(install, install_log);
  if (!installer.ok()) return std::move(installer).error();
  int status = 0;
  // Only a normal exit with status 0 counts as success; anything else returns the end of the
  // install log.
  if (::waitpid(*installer, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return util::Error("mariadb-install-db failed: " + Tail(install_log));
  }

  std::vector<std::string> run = {mariadbd,
                                  "--no-defaults",
                                  "--datadir=" + data,
                                  "--socket=" + server->socket_,
                                  "--skip-networking",
                                  "--skip-grant-tables",
                                  "--pid-file=" + server->dir_ + "/mariadbd.pid",
                                  "--log-error=" + server->dir_ + "/error.log",
                                  "--default-time-zone=+00:00",
                                  "--character-set-server=utf8mb4",
                                  "--collation-server=utf8mb4_general_ci",
                                  "--skip-log-bin"};
  if (root) run.push_back("--user=root");
  run.insert(run.end(), speed.begin(), speed.end());
  util::Result<pid_t> pid = Spawn(run, server->dir_ + "/mariadbd.out");
  if (!pid.ok()) return std::move(pid).error();
  server->pid_ = *pid;

  // Polls every 50 ms for up to 60 s. A server that has exited fails at once; the socket must
  // exist before a connect is tried, and a refused connect just retries.
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  std::unique_ptr<Connection> admin;
  for (;;) {
    if (::waitpid(server->pid_, &status, WNOHANG) == server->pid_) {
      // waitpid has already reaped the child, so -1 keeps Stop from signalling a pid that may have
      // been reused.
      server->pid_ = -1;
      return util::Error("mariadbd exited at start: " + Tail(server->dir_ + "/error.log"));
    }
    struct stat st {};
    if (::stat(server->socket_.c_str(), &st) == 0) {
      util::Result<std::unique_ptr<Connection>> conn = Connection::Open(server->socket_, "");
      if (conn.ok()) {
        admin = std::move(*conn);
        break;
      }
    }
    if (Clock::now() > deadline) {
      return util::Error("mariadbd did not answer within 60 s: " + Tail(server->dir_ + "/error.log"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // admin has no default database; it creates the test database, then closes when Start returns,
  // once db holds the second connection.
  if (util::Status s = admin->Exec("CREATE DATABASE brovin_test CHARACTER SET utf8mb4"); !s.ok()) {
    return std::move(s).error();
  }
  util::Result<std::unique_ptr<Connection>> db = Connection::Open(server->socket_, "brovin_test");
  if (!db.ok()) return std::move(db).error();
  server->db_ = std::move(*db);
  return server;
}

// Can run more than once: pid_ and the directory names are reset, so the destructor after an
// explicit Stop does nothing more. The client connection closes before the server gets SIGTERM.
void TestServer::Stop() {
  db_.reset();
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    // SIGTERM gets 20 s, polled every 20 ms, before SIGKILL and a blocking wait reap the child.
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid_ = -1;
  }
  for (std::string* dir : {&dir_, &socket_dir_}) {
    if (dir->empty()) continue;
    std::error_code ec;
    // Removal errors are ignored, so Stop never fails.
    fs::remove_all(*dir, ec);
    dir->clear();
  }
}

TestServer::~TestServer() { Stop(); }

}  // namespace brovin::testdb
