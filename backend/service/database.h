#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "backend/service/statement.h"

struct sqlite3;

namespace backend {

/// A failure of the storage underneath the service.
class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A write refused by a uniqueness or other constraint.
class ConstraintError : public DatabaseError {
 public:
  using DatabaseError::DatabaseError;
};

/// One SQLite connection in WAL mode. Not thread-safe: the owner serialises use.
class Database {
 public:
  /// Opens (creating when missing) the file; throws DatabaseError.
  explicit Database(const std::filesystem::path& file);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  /// Runs SQL without parameters (schema, pragmas, transactions).
  void Execute(std::string_view sql);
  /// Rows changed by the last insert, update or delete.
  int Changes() const;
  /// The raw handle, for preparing statements.
  sqlite3* handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace backend
