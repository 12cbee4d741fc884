#pragma once

#include <filesystem>
#include <string>

namespace backend::testing {

/// A PostgreSQL cluster of its own for tests and benchmarks: `initdb` into a
/// fresh temporary directory and `pg_ctl start`, listening only on a unix socket
/// in that directory, with password logins (a random password). Run as the
/// `nobody` user when the caller is root, as PostgreSQL refuses root. Stopped and
/// removed with this object.
class PostgresServer {
 public:
  /// Starts the cluster; throws std::runtime_error, saying what is missing,
  /// when PostgreSQL is not installed or does not start.
  PostgresServer();
  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  /// Makes an empty database and returns its connection URI.
  std::string CreateDatabase(const std::string& name);
  /// The connection URI of database `name`.
  std::string Address(const std::string& name) const;
  /// The cluster's data directory (to look at what reached the disk).
  const std::filesystem::path& dataDirectory() const { return data_; }

  /// True when the environment asks to leave PostgreSQL tests out
  /// (VANTOR_SKIP_POSTGRES=1); CI never sets it.
  static bool SkipRequested();

 private:
  std::filesystem::path dir_;
  std::filesystem::path data_;
  std::filesystem::path bin_;
  std::string password_;
  bool started_ = false;
};

/// The process-wide cluster, started on first use (one per test process).
PostgresServer& SharedPostgres();

}  // namespace backend::testing
