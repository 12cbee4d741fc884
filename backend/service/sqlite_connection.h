#pragma once

#include <filesystem>
#include <memory>

#include "backend/service/sql_connection.h"
#include "engine/sqlite/sqlite_database.h"

namespace backend {

/// One SQLite connection (on the engine's SQLite wrapper) in WAL mode. Not thread-safe: the owner serialises use.
class SqliteConnection : public SqlConnection {
 public:
  /// Opens (creating when missing) the file; throws DatabaseError.
  ///
  /// `groupCommits`: a transaction's Commit() only releases its savepoint inside
  /// one longer transaction, which CommitDeferred() commits for all of them at once,
  /// so that several writers share one wait for the disk (the owner makes every
  /// writer wait for that before answering). Reads on this connection meanwhile see
  /// those changes.
  ///
  /// `waitForDisk`: a commit reaches the disk before it returns (synchronous FULL), so an
  /// answered write survives a power cut. Without it (NORMAL) a commit survives a killed
  /// process but may be lost with the power.
  explicit SqliteConnection(const std::filesystem::path& file, bool groupCommits = false, bool waitForDisk = true);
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
  std::uint64_t deferredCommits() const override { return deferred_; }
  void CommitDeferred() override;

 private:
  std::unique_ptr<engine::SqliteDatabase> db_;
  const bool grouped_;
  // Grouped commits: the longer transaction is open; commits released into it and
  // not yet committed; whether one of those was lost to a rollback SQLite made itself.
  bool outerOpen_ = false;
  std::uint64_t deferred_ = 0;
  std::uint64_t pendingInOuter_ = 0;
  bool lost_ = false;
};

}  // namespace backend
