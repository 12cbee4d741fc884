#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/preference_store.h"
#include "engine/sqlite/sqlite_database.h"

namespace engine {

/// The desktop preference store: one SQLite file (`<data dir>/prefs.db`). Values are held in
/// memory; each commit writes the changes since the last one in a single transaction.
class SqlitePreferenceStore final : public PreferenceStore {
 public:
  /// Opens `file`, creating it when missing. A file that is not a sound store of ours (not a
  /// database, failing its integrity check, another layout) is reported in one error line,
  /// moved aside to `<file>.corrupt-<UTC time>` and replaced by a fresh store. Where no file
  /// can be used, one error line says so and values live in memory for this run only.
  explicit SqlitePreferenceStore(std::filesystem::path file);
  /// Commits what is pending.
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
  /// Writes pending changes in one transaction. When the write fails (one error line per run
  /// of failures) the changes stay pending and the next call tries again.
  bool CommitIfChanged() override;

  /// Transactions this object has committed.
  int CommitCount() const { return commitCount_; }
  /// False when values live in memory only.
  bool IsPersistent() const { return db_ != nullptr; }
  /// The store's file.
  const std::filesystem::path& File() const { return file_; }

 private:
  // Busy: another instance held a lock longer than the busy timeout; worth another try.
  enum class OpenResult { Opened, Unsound, Unavailable, Busy };

  OpenResult Open(std::string& reason);
  OpenResult Load(std::string& reason);
  SqliteStatus WriteChanges();
  SqliteStatus WritePending();
  void Close();

  std::filesystem::path file_;
  std::unique_ptr<SqliteDatabase> db_;
  std::map<std::string, PreferenceValue, std::less<>> values_;
  // Changes since the last commit: a value to write, or nullopt for a removed key.
  std::map<std::string, std::optional<PreferenceValue>, std::less<>> pending_;
  bool clearAll_ = false;
  bool commitFailing_ = false;
  int commitCount_ = 0;
  // The statements of a commit, prepared on the first commit and kept until Close: commits
  // come every frame that changes something. Declared after db_, so they go first.
  struct CommitStatements {
    SqliteStatement upsert;
    SqliteStatement remove;
  };
  std::optional<CommitStatements> commit_;
};

}  // namespace engine
