#include "backend/service/database.h"

#include <sqlite3.h>

#include <string>

namespace backend {

Database::Database(const std::filesystem::path& file) {
  int rc =
      sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw DatabaseError("cannot open " + file.string() + ": " + message);
  }
  sqlite3_busy_timeout(db_, 5000);
  sqlite3_extended_result_codes(db_, 1);
  try {
    // WAL on the desktop; a rollback journal in the browser, which has no shared memory for WAL.
    // FULL: a commit reaches the disk before it returns, so an answered write survives a
    // power cut, not only a killed process (NORMAL may lose the last commits then).
    Execute("PRAGMA journal_mode=" VANTOR_SQLITE_JOURNAL_MODE "; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
  } catch (...) {
    sqlite3_close(db_);
    throw;
  }
}

Database::~Database() { sqlite3_close(db_); }

void Database::Execute(std::string_view sql) {
  std::string text(sql);
  char* error = nullptr;
  if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error != nullptr ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw DatabaseError(message);
  }
}

int Database::Changes() const { return sqlite3_changes(db_); }

}  // namespace backend
