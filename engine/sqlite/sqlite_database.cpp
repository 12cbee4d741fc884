/*
 * Wraps one SQLite handle and turns failing result codes into SqliteError values. Open passes
 * ownership of the handle to the returned object, whose destructor closes it. Statements made by
 * Prepare keep the same raw handle to read their errors from.
 */
#include "engine/sqlite/sqlite_database.h"

#include <sqlite3.h>

#include <string>

namespace engine {

SqliteOutcome<std::unique_ptr<SqliteDatabase>> SqliteDatabase::Open(const std::filesystem::path& file,
                                                                    int busyTimeoutMs) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    // The message belongs to the handle, so it is copied before the close.
    SqliteError error{rc, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
    sqlite3_close_v2(db);
    return error;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, busyTimeoutMs);
  return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(db));
}

// With statements still unfinalized, close_v2 puts off the release until the last one is
// finalized.
SqliteDatabase::~SqliteDatabase() { sqlite3_close_v2(db_); }

SqliteStatus SqliteDatabase::Execute(std::string_view sql) {
  // sqlite3_exec needs a terminated string, which a string_view does not promise.
  const std::string text(sql);
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return SqliteStatus(std::monostate{});
  SqliteError error{sqlite3_extended_errcode(db_), message != nullptr ? message : sqlite3_errmsg(db_)};
  sqlite3_free(message);
  return error;
}

SqliteOutcome<SqliteStatement> SqliteDatabase::Prepare(std::string_view sql, bool persistent) {
  sqlite3_stmt* stmt = nullptr;
  // No tail pointer is asked for, so SQL after the first statement is ignored.
  const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                    persistent ? SQLITE_PREPARE_PERSISTENT : 0, &stmt, nullptr);
  if (rc != SQLITE_OK) return LastError();
  return SqliteStatement(db_, stmt);
}

bool SqliteDatabase::InTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

SqliteError SqliteDatabase::LastError() const { return {sqlite3_extended_errcode(db_), sqlite3_errmsg(db_)}; }

}  // namespace engine
