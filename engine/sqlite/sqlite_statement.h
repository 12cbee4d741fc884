#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/sqlite/sqlite_error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// One prepared SQLite statement (made by SqliteDatabase::Prepare). Values go in
/// through Bind, never into the SQL text; bound text and blobs are copied. Not
/// thread-safe: its database's owner serialises use.
class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  ~SqliteStatement();
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&& other) noexcept;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  /// Binds parameter `index` (1-based). A binding that fails (an index out of
  /// range) makes the next Step fail with its error.
  SqliteStatement& Bind(int index, std::int64_t value);
  SqliteStatement& Bind(int index, double value);
  SqliteStatement& Bind(int index, std::string_view text);
  SqliteStatement& Bind(int index, std::span<const unsigned char> blob);
  SqliteStatement& BindNull(int index);

  /// Runs one step: true when a row is ready to read, false when the statement is done.
  SqliteOutcome<bool> Step();
  /// Clears the bindings and rewinds, ready for the next use.
  void Reset();

  /// Column `column` (0-based) of the current row.
  std::int64_t Int(int column) const;
  double Real(int column) const;
  /// The column as text ("" for NULL).
  std::string Text(int column) const;
  /// The column's bytes.
  std::string Blob(int column) const;
  /// The column's storage class: SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
  int Type(int column) const;

 private:
  SqliteStatement& Check(int rc);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  std::optional<SqliteError> bindError_;
};

}  // namespace engine
