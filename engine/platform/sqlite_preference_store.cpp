#include "engine/platform/sqlite_preference_store.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>
#include <thread>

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
constexpr std::chrono::seconds kOpenPatience{3};

// Runs a query of one integer cell.
SqliteOutcome<std::int64_t> QueryInt(SqliteDatabase& db, std::string_view sql) {
  SqliteOutcome<SqliteStatement> query = db.Prepare(sql);
  if (!query) return query.error();
  SqliteOutcome<bool> row = query->Step();
  if (!row) return row.error();
  if (!row.value()) return SqliteError{SQLITE_CORRUPT, "no answer to " + std::string(sql)};
  return query->Int(0);
}

// Writes each pending change: a value to store, or none for a removed key.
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
  // Instances starting together take turns with the file's locks (switching a new store to
  // WAL needs it to themselves); one that keeps losing for a while gives up.
  const auto giveUp = std::chrono::steady_clock::now() + kOpenPatience;
  while (result == OpenResult::Busy && std::chrono::steady_clock::now() < giveUp) {
    Close();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    result = Open(reason);
  }
  if (result == OpenResult::Busy) result = OpenResult::Unavailable;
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
  StopWriter();
  Close();
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::Open(std::string& reason) {
  values_.clear();
  // A file that exists but cannot be opened at all counts as unreadable; a missing directory
  // or a busy file does not.
  const auto fail = [&](const SqliteError& error) {
    reason = error.message;
    switch (error.primary()) {
      case SQLITE_NOTADB:
      case SQLITE_CORRUPT:
      case SQLITE_CANTOPEN:
      case SQLITE_PERM: return OpenResult::Unsound;
      case SQLITE_BUSY:
      case SQLITE_LOCKED: return OpenResult::Busy;
      default: return OpenResult::Unavailable;
    }
  };
  SqliteOutcome<std::unique_ptr<SqliteDatabase>> opened = SqliteDatabase::Open(file_, kBusyTimeoutMs);
  if (!opened) return fail(opened.error());
  db_ = std::move(opened.value());

  {
    SqliteOutcome<SqliteStatement> check = db_->Prepare("PRAGMA integrity_check");
    if (!check) return fail(check.error());
    SqliteOutcome<bool> row = check->Step();
    if (!row) return fail(row.error());
    if (!row.value()) return fail({SQLITE_CORRUPT, "no answer to the integrity check"});
    const std::string verdict = check->Text(0);
    if (verdict != "ok") {
      reason = "integrity check failed: " + FirstProblem(verdict);
      return OpenResult::Unsound;
    }
  }

  // Whether the file is fresh is decided under the write lock, and a fresh one is made
  // ours in the same transaction: two instances starting at once on a new data directory
  // take turns here, and the second finds the first one's store.
  if (SqliteStatus begun = db_->Execute("BEGIN IMMEDIATE"); !begun) return fail(begun.error());
  std::int64_t values[3] = {};
  const char* queries[3] = {"PRAGMA application_id", "PRAGMA user_version", "SELECT count(*) FROM sqlite_master"};
  for (int i = 0; i < 3; ++i) {
    SqliteOutcome<std::int64_t> value = QueryInt(*db_, queries[i]);
    if (!value) {
      db_->Execute("ROLLBACK");
      return fail(value.error());
    }
    values[i] = value.value();
  }
  const std::int64_t applicationId = values[0], version = values[1], objects = values[2];
  const bool fresh = applicationId == 0 && version == 0 && objects == 0;
  SqliteStatus made = fresh ? db_->Execute(fmt::format("{}; PRAGMA application_id = {}; PRAGMA user_version = {}",
                                                       kCreateTable, kApplicationId, kSchemaVersion))
                            : SqliteStatus(std::monostate{});
  if (made) made = db_->Execute("COMMIT");
  if (!made) {
    db_->Execute("ROLLBACK");
    return fail(made.error());
  }
  if (!fresh && applicationId != kApplicationId) {
    reason = "not a preference store";
    return OpenResult::Unsound;
  }
  if (!fresh) {
    SqliteOutcome<SqliteStatement> table =
        db_->Prepare("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'prefs'");
    if (!table) return fail(table.error());
    SqliteOutcome<bool> row = table->Step();
    if (!row) return fail(row.error());
    if (version != kSchemaVersion || !row.value() || table->Text(0) != kCreateTable) {
      reason = "unknown layout";
      return OpenResult::Unsound;
    }
  }

  // WAL: a commit is one append to the log, and a process killed mid-write leaves the last
  // complete commit in force, so a crash never tears the store. (The browser build, whose
  // SQLite has no shared memory for WAL's index, uses a rollback journal: just as safe.) synchronous=NORMAL skips the
  // fsync per commit (we commit every frame that changes something): commits survive a killed
  // process, and only a power cut may lose the last few, never corrupt the file.
  if (SqliteStatus journal =
          db_->Execute("PRAGMA journal_mode=" VANTOR_SQLITE_JOURNAL_MODE "; PRAGMA synchronous=NORMAL");
      !journal)
    return fail(journal.error());
  if (fresh) return OpenResult::Opened;
  return Load(reason);
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::Load(std::string& reason) {
  SqliteOutcome<SqliteStatement> rows = db_->Prepare("SELECT key, type, value FROM prefs");
  if (!rows) {
    reason = rows.error().message;
    return OpenResult::Unsound;
  }
  SqliteStatement& row = rows.value();
  SqliteOutcome<bool> step = row.Step();
  for (; step && step.value(); step = row.Step()) {
    const std::string type = row.Text(1);
    const int storage = row.Type(2);
    PreferenceValue value;
    if (type == "int" && storage == SQLITE_INTEGER && row.Int(2) >= std::numeric_limits<std::int32_t>::min() &&
        row.Int(2) <= std::numeric_limits<std::int32_t>::max()) {
      value = static_cast<std::int32_t>(row.Int(2));
    } else if (type == "float" && storage == SQLITE_FLOAT) {
      value = static_cast<float>(row.Real(2));
    } else if (type == "float" && storage == SQLITE_NULL) {
      value = std::numeric_limits<float>::quiet_NaN();
    } else if (type == "string" && storage == SQLITE_TEXT) {
      value = row.Text(2);
    } else {
      reason = "malformed value";
      return OpenResult::Unsound;
    }
    values_.insert_or_assign(row.Text(0), std::move(value));
  }
  if (!step) {
    reason = step.error().message;
    return step.error().primary() == SQLITE_CORRUPT ? OpenResult::Unsound : OpenResult::Unavailable;
  }
  return OpenResult::Opened;
}

void SqlitePreferenceStore::Close() {
  commit_.reset();
  db_.reset();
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
  pending_.values.insert_or_assign(std::string(key), std::move(value));
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  pending_.values.insert_or_assign(std::string(key), std::nullopt);
}

void SqlitePreferenceStore::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  pending_.values.clear();
  pending_.clearAll = true;
}

std::vector<std::string> SqlitePreferenceStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(values_.size());
  for (const auto& entry : values_) keys.push_back(entry.first);
  return keys;
}

void SqlitePreferenceStore::Changes::Append(Changes&& later) {
  if (later.clearAll) {
    *this = std::move(later);
    return;
  }
  for (auto& [key, change] : later.values) values.insert_or_assign(key, std::move(change));
}

void SqlitePreferenceStore::NoteOutcome(bool failed, const std::string& error) {
  if (failed && !commitFailing_)
    Debug::LogError(
        fmt::format("Preferences could not be saved to {} ({}); retrying next frame", file_.string(), error));
  commitFailing_ = failed;
}

bool SqlitePreferenceStore::CommitIfChanged() {
  if (!db_) {
    pending_ = {};
    return false;
  }
  std::unique_lock lock(mutex_);
  // What the writer has not taken yet is written here, with the rest.
  idle_.wait(lock, [&] { return !writing_; });
  handedOver_ = false;
  if (outcome_.fresh) {
    NoteOutcome(outcome_.failed, outcome_.error);
    outcome_.fresh = false;
  }
  Changes changes = std::move(handed_);
  handed_ = {};
  changes.Append(std::move(pending_));
  pending_ = {};
  if (changes.empty()) return true;
  if (SqliteStatus written = Write(changes); !written) {
    NoteOutcome(true, written.error().message);
    pending_ = std::move(changes);
    return false;
  }
  NoteOutcome(false, {});
  return true;
}

bool SqlitePreferenceStore::CommitInBackground() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return CommitIfChanged();
#else
  if (!db_) return CommitIfChanged();
  std::lock_guard lock(mutex_);
  if (outcome_.fresh) {
    NoteOutcome(outcome_.failed, outcome_.error);
    outcome_.fresh = false;
  }
  // Nothing new, and nothing given back by a failed write to try again.
  if (pending_.empty() && handed_.empty()) return true;
  handed_.Append(std::move(pending_));
  pending_ = {};
  handedOver_ = true;
  if (!writer_.joinable()) writer_ = std::thread([this] { RunWriter(); });
  // A writer that is busy or gathering takes these with its next transaction unwoken.
  if (writerWaiting_) wake_.notify_one();
  return true;
#endif
}

void SqlitePreferenceStore::RunWriter() {
  std::unique_lock lock(mutex_);
  for (;;) {
    writerWaiting_ = true;
    wake_.wait(lock, [&] { return stop_ || handedOver_; });
    writerWaiting_ = false;
    if (!handedOver_) return;
    Changes changes = std::move(handed_);
    handed_ = {};
    handedOver_ = false;
    writing_ = true;
    lock.unlock();
    const SqliteStatus written = Write(changes);
    lock.lock();
    writing_ = false;
    outcome_ = {true, !written, written ? std::string() : written.error().message};
    if (!written) {
      // Given back under what was handed over meanwhile; the next hand-over tries again.
      changes.Append(std::move(handed_));
      handed_ = std::move(changes);
    }
    idle_.notify_all();
    // The frames of the next moment hand their changes over without a wake each (a score that
    // changes every frame); they go into one transaction once it has passed, or at the stop.
    wake_.wait_for(lock, kGatherTime, [&] { return stop_; });
  }
}

void SqlitePreferenceStore::StopWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  if (writer_.joinable()) writer_.join();
}

SqliteStatus SqlitePreferenceStore::WriteValues(const Changes& changes) {
  if (!commit_) {
    SqliteOutcome<SqliteStatement> upsert =
        db_->Prepare("INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", true);
    if (!upsert) return upsert.error();
    SqliteOutcome<SqliteStatement> remove = db_->Prepare("DELETE FROM prefs WHERE key = ?1", true);
    if (!remove) return remove.error();
    commit_.emplace(CommitStatements{std::move(upsert.value()), std::move(remove.value())});
  }
  for (const auto& [key, change] : changes.values) {
    SqliteStatement& statement = change ? commit_->upsert : commit_->remove;
    statement.Reset();
    statement.Bind(1, std::string_view(key));
    if (change) {
      if (const auto* i = std::get_if<std::int32_t>(&*change)) {
        statement.Bind(2, std::string_view("int")).Bind(3, std::int64_t{*i});
      } else if (const auto* f = std::get_if<float>(&*change)) {
        statement.Bind(2, std::string_view("float")).Bind(3, static_cast<double>(*f));
      } else {
        statement.Bind(2, std::string_view("string")).Bind(3, std::string_view(std::get<std::string>(*change)));
      }
    }
    if (SqliteOutcome<bool> done = statement.Step(); !done) return done.error();
  }
  return SqliteStatus(std::monostate{});
}

SqliteStatus SqlitePreferenceStore::Write(const Changes& changes) {
  if (SqliteStatus begun = db_->Execute("BEGIN IMMEDIATE"); !begun) return begun;
  SqliteStatus written = changes.clearAll ? db_->Execute("DELETE FROM prefs") : SqliteStatus(std::monostate{});
  if (written && !changes.values.empty()) written = WriteValues(changes);
  if (written) written = db_->Execute("COMMIT");
  if (!written) {
    db_->Execute("ROLLBACK");
    return written;
  }
  ++commitCount_;
  SyncDataDirectory();  // where the file system is only a cache (the browser), the commit lasts
  return written;
}

}  // namespace engine
