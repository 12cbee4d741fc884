#include "engine/platform/sqlite_preference_store.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/core/debug.h"
#include "engine/platform/data_sync.h"

namespace engine {
namespace {

// Stamped into every store we create; a file with another id is not ours.
constexpr std::int64_t kApplicationId = 0x566E5046;  // "VnPF"
constexpr std::int64_t kSchemaVersion = 1;
// `value` has no declared type, so SQLite keeps each value exactly as bound. A float NaN is
// kept as NULL, since SQLite turns a bound NaN into NULL anyway.
constexpr std::string_view kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID";
// Another process (a second game instance) may hold the write lock briefly.
constexpr int kBusyTimeoutMs = 200;

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql)
      : rc_(sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr)) {}
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  int rc() const { return rc_; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

// Bound text is only read while the statement steps, so SQLite need not copy it
// (nullptr is SQLITE_STATIC).
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), nullptr);
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* text = sqlite3_column_text(stmt, column);
  return text
             ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt, column)))
             : std::string();
}

// Runs a query of one integer cell; returns the SQLite result code.
int QueryInt(sqlite3* db, std::string_view sql, std::int64_t& out) {
  Statement query(db, sql);
  if (query.rc() != SQLITE_OK) return query.rc();
  const int rc = sqlite3_step(query.get());
  if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
  out = sqlite3_column_int64(query.get(), 0);
  return SQLITE_OK;
}

// Same type and the same bits: rewriting a NaN every frame must not cost a commit either.
bool SameValue(const PreferenceValue& a, const PreferenceValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) {
    const float fb = std::get<float>(b);
    return std::memcmp(fa, &fb, sizeof fb) == 0;
  }
  return a == b;
}

// The first finding of an integrity check, which may list many on lines of their own; the
// report stays one line.
std::string FirstProblem(const std::string& verdict) {
  size_t start = 0;
  while (start < verdict.size()) {
    size_t end = verdict.find('\n', start);
    if (end == std::string::npos) end = verdict.size();
    std::string line = verdict.substr(start, end - start);
    if (!line.empty() && line.rfind("***", 0) != 0) return line;
    start = end + 1;
  }
  return "unknown problem";
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// Moves `file` aside under a name that does not exist yet, with its WAL companions: a WAL
// left behind would be replayed into the fresh store.
std::filesystem::path SetAside(const std::filesystem::path& file, std::error_code& ec) {
  const std::string base = file.string() + ".corrupt-" + UtcStamp();
  std::filesystem::path aside = base;
  for (int n = 1; std::filesystem::exists(aside, ec) || std::filesystem::is_symlink(aside, ec); ++n)
    aside = base + "-" + std::to_string(n);
  std::filesystem::rename(file, aside, ec);
  if (ec) return {};
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::filesystem::path from = file.string() + suffix;
    if (!std::filesystem::exists(from, ec)) continue;
    std::filesystem::rename(from, aside.string() + suffix, ec);
    if (ec) return {};
  }
  return aside;
}

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
  std::string reason;
  OpenResult result = Open(reason);
  if (result == OpenResult::Opened) return;
  Close();
  values_.clear();
  std::error_code ec;
  if (result == OpenResult::Unsound && !std::filesystem::exists(file_, ec)) result = OpenResult::Unavailable;
  if (result == OpenResult::Unavailable) {
    Debug::LogError(fmt::format("Preference store {} cannot be opened ({}); preferences are kept for this run only",
                                file_.string(), reason));
    return;
  }
  const std::filesystem::path aside = SetAside(file_, ec);
  if (ec) {
    Debug::LogError(
        fmt::format("Preference store {} is unusable ({}) and could not be moved aside ({}); preferences "
                    "are kept for this run only",
                    file_.string(), reason, ec.message()));
    return;
  }
  std::string freshReason;
  if (Open(freshReason) != OpenResult::Opened) {
    Close();
    Debug::LogError(
        fmt::format("Preference store {} is unusable ({}); moved it to {} but no fresh store could be "
                    "started ({}); preferences are kept for this run only",
                    file_.string(), reason, aside.string(), freshReason));
    return;
  }
  Debug::LogError(fmt::format("Preference store {} is unusable ({}); moved it to {} and started a fresh store",
                              file_.string(), reason, aside.string()));
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
  CommitIfChanged();
  Close();
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::Open(std::string& reason) {
  values_.clear();
  const int openRc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // A file that exists but cannot be opened at all counts as unreadable; a missing directory
  // or a busy file does not.
  const auto fail = [&](int rc) {
    reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    switch (rc & 0xff) {
      case SQLITE_NOTADB:
      case SQLITE_CORRUPT:
      case SQLITE_CANTOPEN:
      case SQLITE_PERM: return OpenResult::Unsound;
      default: return OpenResult::Unavailable;
    }
  };
  if (openRc != SQLITE_OK) return fail(openRc);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  {
    Statement check(db_, "PRAGMA integrity_check");
    if (check.rc() != SQLITE_OK) return fail(check.rc());
    const int rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return fail(rc);
    const std::string verdict = ColumnText(check.get(), 0);
    if (verdict != "ok") {
      reason = "integrity check failed: " + FirstProblem(verdict);
      return OpenResult::Unsound;
    }
  }

  std::int64_t applicationId = 0, version = 0, objects = 0;
  for (const auto& [sql, out] :
       {std::pair{"PRAGMA application_id", &applicationId}, std::pair{"PRAGMA user_version", &version},
        std::pair{"SELECT count(*) FROM sqlite_master", &objects}}) {
    if (const int rc = QueryInt(db_, sql, *out); rc != SQLITE_OK) return fail(rc);
  }
  const bool fresh = applicationId == 0 && version == 0 && objects == 0;
  if (!fresh && applicationId != kApplicationId) {
    reason = "not a preference store";
    return OpenResult::Unsound;
  }
  if (!fresh) {
    Statement table(db_, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'prefs'");
    if (table.rc() != SQLITE_OK) return fail(table.rc());
    const int rc = sqlite3_step(table.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc);
    if (version != kSchemaVersion || rc != SQLITE_ROW || ColumnText(table.get(), 0) != kCreateTable) {
      reason = "unknown layout";
      return OpenResult::Unsound;
    }
  }

  // WAL: a commit is one append to the log, and a process killed mid-write leaves the last
  // complete commit in force, so a crash never tears the store. (The browser build, whose
  // SQLite has no shared memory for WAL's index, uses a rollback journal: just as safe.) synchronous=NORMAL skips the
  // fsync per commit (we commit every frame that changes something): commits survive a killed
  // process, and only a power cut may lose the last few, never corrupt the file.
  if (const int rc = sqlite3_exec(db_, "PRAGMA journal_mode=" VANTOR_SQLITE_JOURNAL_MODE "; PRAGMA synchronous=NORMAL",
                                  nullptr, nullptr, nullptr);
      rc != SQLITE_OK)
    return fail(rc);

  if (fresh) {
    const std::string create =
        fmt::format("BEGIN IMMEDIATE; {}; PRAGMA application_id = {}; PRAGMA user_version = {}; COMMIT", kCreateTable,
                    kApplicationId, kSchemaVersion);
    if (const int rc = sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK) {
      const OpenResult result = fail(rc);
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return result;
    }
    return OpenResult::Opened;
  }
  return Load(reason);
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::Load(std::string& reason) {
  Statement rows(db_, "SELECT key, type, value FROM prefs");
  if (rows.rc() != SQLITE_OK) {
    reason = sqlite3_errmsg(db_);
    return OpenResult::Unsound;
  }
  int rc;
  while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
    sqlite3_stmt* row = rows.get();
    const std::string type = ColumnText(row, 1);
    const int storage = sqlite3_column_type(row, 2);
    PreferenceValue value;
    if (type == "int" && storage == SQLITE_INTEGER &&
        sqlite3_column_int64(row, 2) >= std::numeric_limits<std::int32_t>::min() &&
        sqlite3_column_int64(row, 2) <= std::numeric_limits<std::int32_t>::max()) {
      value = static_cast<std::int32_t>(sqlite3_column_int64(row, 2));
    } else if (type == "float" && storage == SQLITE_FLOAT) {
      value = static_cast<float>(sqlite3_column_double(row, 2));
    } else if (type == "float" && storage == SQLITE_NULL) {
      value = std::numeric_limits<float>::quiet_NaN();
    } else if (type == "string" && storage == SQLITE_TEXT) {
      value = ColumnText(row, 2);
    } else {
      reason = "malformed value";
      return OpenResult::Unsound;
    }
    values_.insert_or_assign(ColumnText(row, 0), std::move(value));
  }
  if (rc != SQLITE_DONE) {
    reason = sqlite3_errmsg(db_);
    return (rc & 0xff) == SQLITE_CORRUPT ? OpenResult::Unsound : OpenResult::Unavailable;
  }
  return OpenResult::Opened;
}

void SqlitePreferenceStore::Close() {
  for (sqlite3_stmt*& stmt : prepared_) {
    sqlite3_finalize(stmt);
    stmt = nullptr;
  }
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

std::optional<PreferenceValue> SqlitePreferenceStore::Find(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void SqlitePreferenceStore::Set(std::string_view key, PreferenceValue value) {
  const auto it = values_.find(key);
  if (it != values_.end() && SameValue(it->second, value)) return;
  values_.insert_or_assign(std::string(key), value);
  pending_.insert_or_assign(std::string(key), std::move(value));
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  pending_.insert_or_assign(std::string(key), std::nullopt);
}

void SqlitePreferenceStore::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  pending_.clear();
  clearAll_ = true;
}

std::vector<std::string> SqlitePreferenceStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(values_.size());
  for (const auto& entry : values_) keys.push_back(entry.first);
  return keys;
}

bool SqlitePreferenceStore::CommitIfChanged() {
  if (!clearAll_ && pending_.empty()) return db_ != nullptr;
  if (!db_) {
    pending_.clear();
    clearAll_ = false;
    return false;
  }
  std::string error;
  if (!WriteChanges(error)) {
    if (!commitFailing_)
      Debug::LogError(
          fmt::format("Preferences could not be saved to {} ({}); retrying next frame", file_.string(), error));
    commitFailing_ = true;
    return false;
  }
  pending_.clear();
  clearAll_ = false;
  commitFailing_ = false;
  ++commitCount_;
  SyncDataDirectory();  // where the file system is only a cache (the browser), the commit lasts
  return true;
}

sqlite3_stmt* SqlitePreferenceStore::Prepare(Prepared which) {
  static constexpr std::string_view kSql[kPreparedCount] = {
      "BEGIN IMMEDIATE", "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)",
      "DELETE FROM prefs WHERE key = ?1", "COMMIT"};
  sqlite3_stmt*& stmt = prepared_[which];
  if (!stmt &&
      sqlite3_prepare_v2(db_, kSql[which].data(), static_cast<int>(kSql[which].size()), &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    stmt = nullptr;
  }
  return stmt;
}

bool SqlitePreferenceStore::WriteChanges(std::string& error) {
  const auto exec = [&](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
  // Commits come every frame that changes something: their statements are prepared once.
  const auto run = [&](Prepared which) {
    sqlite3_stmt* stmt = Prepare(which);
    if (!stmt) return false;
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
  };
  if (!run(kBegin)) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  bool ok = !clearAll_ || exec("DELETE FROM prefs");
  if (ok && !pending_.empty()) {
    sqlite3_stmt* upsert = Prepare(kUpsert);
    sqlite3_stmt* remove = Prepare(kRemove);
    ok = upsert && remove;
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
      const std::string& key = it->first;
      const std::optional<PreferenceValue>& change = it->second;
      sqlite3_stmt* stmt = change ? upsert : remove;
      ok = BindText(stmt, 1, key) == SQLITE_OK;
      if (ok && change) {
        if (const auto* i = std::get_if<std::int32_t>(&*change)) {
          ok = BindText(stmt, 2, "int") == SQLITE_OK && sqlite3_bind_int(stmt, 3, *i) == SQLITE_OK;
        } else if (const auto* f = std::get_if<float>(&*change)) {
          ok = BindText(stmt, 2, "float") == SQLITE_OK &&
               sqlite3_bind_double(stmt, 3, static_cast<double>(*f)) == SQLITE_OK;
        } else {
          ok = BindText(stmt, 2, "string") == SQLITE_OK &&
               BindText(stmt, 3, std::get<std::string>(*change)) == SQLITE_OK;
        }
      }
      ok = ok && sqlite3_step(stmt) == SQLITE_DONE;
      // Reset and unbound at once: the bound text is the caller's and goes with this commit.
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
    }
  }
  ok = ok && run(kCommit);
  if (!ok) {
    error = sqlite3_errmsg(db_);
    exec("ROLLBACK");
  }
  return ok;
}

}  // namespace engine
