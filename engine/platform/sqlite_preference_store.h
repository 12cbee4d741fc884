#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/platform/preference_store.h"
#include "engine/sqlite/sqlite_database.h"

namespace engine {

/// The desktop preference store: one SQLite file (`<data dir>/prefs.db`). Values are held in
/// memory; each commit writes the changes since the last one in a single transaction.
/// Background commits are written by a writer thread of the store's own (started on the
/// first one), so a frame never waits for the disk; changes handed over while it is still
/// writing, or within a moment after (`kGatherTime`), go into its next transaction together.
/// Every other call stays on the caller's thread. The browser build has no threads and writes
/// background commits at once.
class SqlitePreferenceStore final : public PreferenceStore {
 public:
  /// Opens `file`, creating it when missing. A file that is not a sound store of ours (not a
  /// database, failing its integrity check, another layout) is reported in one error line,
  /// moved aside to `<file>.corrupt-<UTC time>` and replaced by a fresh store. Where no file
  /// can be used, one error line says so and values live in memory for this run only.
  explicit SqlitePreferenceStore(std::filesystem::path file);
  /// Commits what is pending, including what the writer has not written yet.
  ~SqlitePreferenceStore() override;
  /// The store's file in a data directory: `<dataDir>/prefs.db`.
  static std::filesystem::path FileIn(const std::filesystem::path& dataDir) { return dataDir / "prefs.db"; }
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  std::optional<PreferenceValue> Find(std::string_view key) const override;
  void Set(std::string_view key, PreferenceValue value) override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  std::vector<std::string> Keys() const override;
  /// Writes pending changes, with those handed to the writer and not written yet, in one
  /// transaction, and returns once they are in the file. When the write fails (one error line
  /// per run of failures) the changes stay pending and the next call tries again.
  bool CommitIfChanged() override;
  /// Hands pending changes to the writer thread and returns. A failed write (one error line
  /// per run of failures, logged by a later call) is tried again on the next call.
  bool CommitInBackground() override;

  /// Transactions this object has committed.
  int CommitCount() const { return commitCount_.load(); }
  /// False when values live in memory only.
  bool IsPersistent() const { return db_ != nullptr; }
  /// The store's file.
  const std::filesystem::path& File() const { return file_; }

 private:
  // Busy: another instance held a lock longer than the busy timeout; worth another try.
  enum class OpenResult { Opened, Unsound, Unavailable, Busy };

  // Changes to write in one transaction: a value to write, or nullopt for a removed key, after
  // removing every key first when clearAll is set.
  struct Changes {
    std::map<std::string, std::optional<PreferenceValue>, std::less<>> values;
    bool clearAll = false;
    bool empty() const { return values.empty() && !clearAll; }
    // Adds `later` (changes made after these) on top of these.
    void Append(Changes&& later);
  };
  // What the writer thread last reported: its write succeeded, or failed with this message.
  struct WriteOutcome {
    bool fresh = false;
    bool failed = false;
    std::string error;
  };

  OpenResult Open(std::string& reason);
  OpenResult Load(std::string& reason);
  SqliteStatus Write(const Changes& changes);
  SqliteStatus WriteValues(const Changes& changes);
  void RunWriter();
  void StopWriter();
  // Logs the first failure of a run of failed writes, and notes when writes succeed again.
  void NoteOutcome(bool failed, const std::string& error);
  void Close();

  std::filesystem::path file_;
  std::unique_ptr<SqliteDatabase> db_;
  std::map<std::string, PreferenceValue, std::less<>> values_;
  // Changes since the last commit or hand-over.
  Changes pending_;
  bool commitFailing_ = false;
  std::atomic<int> commitCount_ = 0;

  // How long the writer gathers hand-overs after a transaction before it writes the next.
  static constexpr std::chrono::milliseconds kGatherTime{50};

  // Shared with the writer thread, under mutex_. The database (and commit_) is used by the
  // writer only while `writing_`, by the caller's thread only with the mutex held and the
  // writer idle.
  std::mutex mutex_;
  std::condition_variable wake_;  // a hand-over or the stop
  std::condition_variable idle_;  // the writer finished a transaction
  Changes handed_;                // handed over, not yet taken (or given back after a failure)
  bool handedOver_ = false;       // the writer has a hand-over to take
  bool writerWaiting_ = false;    // the writer waits for a hand-over and needs a wake
  bool writing_ = false;
  bool stop_ = false;
  WriteOutcome outcome_;
  std::thread writer_;
  // The statements of a commit, prepared on the first commit and kept until Close: commits
  // come every frame that changes something. Declared after db_, so they go first.
  struct CommitStatements {
    SqliteStatement upsert;
    SqliteStatement remove;
  };
  std::optional<CommitStatements> commit_;
};

}  // namespace engine
