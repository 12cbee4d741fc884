/*
 * Wraps one SQLite prepared statement from compilation to finalizing, turning SQLite's result
 * codes into exceptions. A use binds values, calls Step until it returns false, reads columns only
 * while Step has returned true, and ends with Reset before the next values are bound.
 */
#include "backend/service/statement.h"

#include <sqlite3.h>

#include <string>

#include "backend/service/database.h"

namespace backend {

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  // The length is passed along, so the view needs no closing NUL. The persistent flag tells SQLite
  // the statement will be kept and reused.
  if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) !=
      SQLITE_OK) {
    throw DatabaseError(std::string("cannot prepare statement: ") + sqlite3_errmsg(db_));
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::Bind(int index, std::int64_t value) {
  sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's buffer may be gone by the
  // time Step runs.
  sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  return *this;
}

Statement& Statement::Bind(int index, std::span<const unsigned char> blob) {
  sqlite3_bind_blob64(stmt_, index, blob.data(), blob.size(), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::BindNull(int index) {
  sqlite3_bind_null(stmt_, index);
  return *this;
}

Statement& Statement::BindOptional(int index, const std::optional<std::string>& text) {
  return text ? Bind(index, std::string_view(*text)) : BindNull(index);
}

bool Statement::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Copied before the reset, since later SQLite calls may overwrite the connection's message.
  std::string message = sqlite3_errmsg(db_);
  sqlite3_reset(stmt_);
  // The low byte is the primary code: a uniqueness failure may arrive as 2067, and 2067 & 0xFF is
  // 19, SQLITE_CONSTRAINT.
  if ((rc & 0xFF) == SQLITE_CONSTRAINT) throw ConstraintError(message);
  throw DatabaseError(message);
}

void Statement::Reset() {
  sqlite3_reset(stmt_);
  // sqlite3_reset keeps the bindings; without this, a parameter not bound next time would reuse
  // its old value.
  sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::Text(int column) const {
  // Fetched before the byte count, because this call may convert the value and so change its
  // length.
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::optional<std::string> Statement::OptionalText(int column) const {
  if (IsNull(column)) return std::nullopt;
  return Text(column);
}

bool Statement::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

}  // namespace backend
