#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/sqlite/sqlite_error.h"
#include "engine/sqlite/sqlite_statement.h"

struct sqlite3;

namespace engine {

/// One SQLite connection. Fallible calls answer with the SQLite error (code and
/// message) instead of throwing. Not thread-safe: the owner serialises use.
class SqliteDatabase {
 public:
  /// Opens `file` read-write, creating it when missing. `busyTimeoutMs`: how long a
  /// call waits for another connection's lock before it fails with SQLITE_BUSY.
  static SqliteOutcome<std::unique_ptr<SqliteDatabase>> Open(const std::filesystem::path& file, int busyTimeoutMs);
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  /// Runs SQL without parameters; several statements may follow each other.
  SqliteStatus Execute(std::string_view sql);
  /// Prepares one statement. `persistent`: kept for many uses (SQLite then plans
  /// its memory for a long life).
  SqliteOutcome<SqliteStatement> Prepare(std::string_view sql, bool persistent = false);
  /// True while a transaction is open (SQLite may end one by itself after some failures).
  bool InTransaction() const;
  /// The error of the last failed call on this connection.
  SqliteError LastError() const;

 private:
  explicit SqliteDatabase(sqlite3* db) : db_(db) {}

  sqlite3* db_;
};

}  // namespace engine
