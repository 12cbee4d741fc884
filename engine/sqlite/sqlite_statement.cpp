/*
 * Runs one prepared statement through a cycle of Bind, Step, column reads and Reset. Bind calls
 * chain because they return the statement; a failure is parked in bindError_ and surfaces at Step.
 * The object owns stmt_ and finalizes it, while db_ is only borrowed for error texts.
 */
#include "engine/sqlite/sqlite_statement.h"

#include <sqlite3.h>

#include <utility>

namespace engine {

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)), bindError_(std::move(other.bindError_)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    db_ = other.db_;
    stmt_ = std::exchange(other.stmt_, nullptr);
    bindError_ = std::move(other.bindError_);
  }
  return *this;
}

SqliteStatement& SqliteStatement::Check(int rc) {
  // The first failure wins: if indexes 7 and 9 are both out of range, Step reports the one for 7.
  if (rc != SQLITE_OK && !bindError_) bindError_ = SqliteError{rc, sqlite3_errmsg(db_)};
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
  return Check(sqlite3_bind_int64(stmt_, index, value));
}

SqliteStatement& SqliteStatement::Bind(int index, double value) {
  return Check(sqlite3_bind_double(stmt_, index, value));
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text before returning, so the caller's buffer may go at
  // once.
  return Check(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

SqliteStatement& SqliteStatement::Bind(int index, std::span<const unsigned char> blob) {
  return Check(sqlite3_bind_blob64(stmt_, index, blob.data(), blob.size(), SQLITE_TRANSIENT));
}

SqliteStatement& SqliteStatement::BindNull(int index) { return Check(sqlite3_bind_null(stmt_, index)); }

SqliteOutcome<bool> SqliteStatement::Step() {
  if (bindError_) return *bindError_;
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  SqliteError error{sqlite3_extended_errcode(db_), sqlite3_errmsg(db_)};
  sqlite3_reset(stmt_);
  return error;
}

// SQLite refuses new bindings on a statement that has been stepped and not reset, so this comes
// between two uses.
void SqliteStatement::Reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  bindError_.reset();
}

std::int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

double SqliteStatement::Real(int column) const { return sqlite3_column_double(stmt_, column); }

std::string SqliteStatement::Text(int column) const {
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  if (text == nullptr) return {};
  // The length is read after the text call, as that call may convert the value and change its byte
  // count.
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::string SqliteStatement::Blob(int column) const {
  const void* bytes = sqlite3_column_blob(stmt_, column);
  // A zero-length blob also comes back null, so it reads the same as NULL here.
  if (bytes == nullptr) return {};
  return std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

int SqliteStatement::Type(int column) const { return sqlite3_column_type(stmt_, column); }

}  // namespace engine
