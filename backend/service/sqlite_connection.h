#pragma once

#include <filesystem>
#include <memory>

#include "backend/service/sql_connection.h"
#include "engine/sqlite/sqlite_database.h"

namespace backend {

/// One SQLite connection (on the engine's SQLite wrapper) in WAL mode with synchronous commits (FULL: an answered
/// write survives a power cut). Not thread-safe: the owner serialises use.
class SqliteConnection : public SqlConnection {
 public:
  /// Opens (creating when missing) the file; throws DatabaseError.
  explicit SqliteConnection(const std::filesystem::path& file);
  ~SqliteConnection() override;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  SqlEngine engine() const override { return SqlEngine::Sqlite; }
  std::unique_ptr<SqlStatement> Prepare(std::string_view sql) override;
  void Execute(std::string_view sql) override;
  /// BEGIN IMMEDIATE: the write lock at once, so transactions never deadlock.
  void Begin() override;
  void Commit() override;
  void Rollback() override;

 private:
  std::unique_ptr<engine::SqliteDatabase> db_;
};

}  // namespace backend
