/*
 * Exercises the SQLite-backed preference store against real files: typed values, commits per
 * frame, hand-over to the writer thread, unusable files and several processes at once. Changes
 * show in the store's own getters at once, while the file gets them at a commit, a background
 * write or the close. The tests therefore often open a second store on the same path to see what
 * has really reached the file. The fixture supplies the directory and the captured log, and most
 * tests also check how many lines were logged.
 */
#include "engine/platform/sqlite_preference_store.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "engine/core/debug.h"
#include "tests/engine/platform/test_support.h"

namespace engine {
namespace {

using vantor_test::ReadFile;
using vantor_test::TempDir;
using vantor_test::WriteFile;

// Equal types and values, NaN equal to NaN and -0 apart from +0.
bool SameStored(const std::optional<PreferenceValue>& a, const PreferenceValue& b) {
  // Comparing the alternatives first keeps int 2 apart from float 2.0, and makes the
  // `std::get<float>(b)` below valid.
  if (!a || a->index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&*a)) {
    const float fb = std::get<float>(b);
    if (std::isnan(*fa) || std::isnan(fb)) return std::isnan(*fa) && std::isnan(fb);
    // Comparing bytes tells -0.0f from +0.0f, which == would call equal.
    return std::memcmp(fa, &fb, sizeof fb) == 0;
  }
  return *a == b;
}

// Lists the database files that were moved aside, found by their name prefix. The -wal and -shm
// companions are left out so that one set-aside store counts as one entry.
std::vector<std::filesystem::path> SetAsideFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0 &&
        entry.path().string().find("-wal") == std::string::npos &&
        entry.path().string().find("-shm") == std::string::npos)
      found.push_back(entry.path());
  return found;
}

// Changes a file through a plain SQLite connection, behind the store's back, so that tests can
// build layouts and rows the store itself would not write.
void RawSql(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // The message is allocated by sqlite3_exec; on success the pointer is null, which sqlite3_free
  // accepts.
  sqlite3_free(error);
  sqlite3_close(db);
}

class SqlitePreferenceStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return SqlitePreferenceStore::FileIn(dir_.path()); }

  TempDir dir_;
  LogCapture log_;
};

struct TypedCase {
  std::string key;
  PreferenceValue value;
};

// Keys and values at the edges of each type, shared by the passes before and after the reopen.
// Strings with an embedded NUL are built with an explicit length, 3 for "a\0b" and 8 for
// "key\0tail", because otherwise they would end at the NUL. The SQL-like keys and texts must come
// back as plain data, and the empty key is a key like the others.
const std::vector<TypedCase>& TypedCases() {
  static const std::vector<TypedCase> cases = {
      {"levelAt", std::int32_t{4}},
      {"int.min", std::numeric_limits<std::int32_t>::min()},
      {"int.max", std::numeric_limits<std::int32_t>::max()},
      {"int.zero", std::int32_t{0}},
      {"float.fraction", 0.1f},
      {"float.huge", -3.4e38f},
      {"float.denormal", std::numeric_limits<float>::denorm_min()},
      {"float.negativeZero", -0.0f},
      {"float.infinity", std::numeric_limits<float>::infinity()},
      {"float.nan", std::numeric_limits<float>::quiet_NaN()},
      {"EMAIL", std::string("player@example.org")},
      {"string.empty", std::string()},
      {"string.unicode", std::string("Ünïcødé ✓ 鳥")},
      {"string.nul", std::string("a\0b", 3)},
      {"string.long", std::string(100000, 'x')},
      {"string.sql", std::string("'); DROP TABLE prefs; --")},
      {"", std::string("empty key")},
      {"'); DELETE FROM prefs; --", std::int32_t{7}},
      {std::string("key\0tail", 8), 2.5f},
      {"ключ \"quoted\"", std::string("value")},
  };
  return cases;
}

// Each case reads back at once and after a reopen with its type; the other getters give
// their defaults.
TEST_F(SqlitePreferenceStoreTest, TypedValuesReadBackAtOnceAndAfterReopen) {
  const auto checkAll = [](const PreferenceStore& store, const char* when) {
    for (const TypedCase& c : TypedCases()) {
      SCOPED_TRACE(std::string(when) + " key '" + c.key + "'");
      EXPECT_TRUE(SameStored(store.Find(c.key), c.value));
      EXPECT_TRUE(store.HasKey(c.key));
      if (!std::holds_alternative<std::int32_t>(c.value)) {
        // The default is a value that no case stores, so getting it back proves that the stored
        // value was not converted to an int.
        EXPECT_EQ(store.GetInt(c.key, -77), -77);
      }
      if (!std::holds_alternative<float>(c.value)) {
        EXPECT_EQ(store.GetFloat(c.key, -7.5f), -7.5f);
      }
      if (!std::holds_alternative<std::string>(c.value)) {
        EXPECT_EQ(store.GetString(c.key, "dflt"), "dflt");
      }
    }
    // An equal count shows that no two keys were merged, for example by cutting one at its NUL.
    EXPECT_EQ(store.Keys().size(), TypedCases().size());
  };
  {
    // The inner scope closes this store before the next one opens, so the second pass can only be
    // reading the file.
    SqlitePreferenceStore store(File());
    ASSERT_TRUE(store.IsPersistent());
    for (const TypedCase& c : TypedCases()) store.Set(c.key, c.value);
    checkAll(store, "before commit");
    EXPECT_TRUE(store.Save());
  }
  SqlitePreferenceStore reopened(File());
  checkAll(reopened, "after reopen");
  EXPECT_EQ(reopened.GetInt("levelAt"), 4);
  EXPECT_EQ(reopened.GetString("EMAIL"), "player@example.org");
  EXPECT_EQ(reopened.GetFloat("float.fraction"), 0.1f);
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(SqlitePreferenceStoreTest, MissingKeysAndOtherTypesGiveTheDefault) {
  SqlitePreferenceStore store(File());
  EXPECT_EQ(store.GetInt("absent"), 0);
  EXPECT_EQ(store.GetInt("absent", 9), 9);
  EXPECT_EQ(store.GetFloat("absent"), 0.0f);
  EXPECT_EQ(store.GetString("absent"), "");
  EXPECT_FALSE(store.HasKey("absent"));

  store.SetInt("mixed", 5);
  // A key holds one value of one type: the string replaces the int, and an int read then gives the
  // default instead of the old 5.
  store.SetString("mixed", "now text");
  EXPECT_EQ(store.GetInt("mixed", 9), 9);
  EXPECT_EQ(store.GetString("mixed"), "now text");
  store.Save();
  SqlitePreferenceStore reopened(File());
  EXPECT_EQ(reopened.GetInt("mixed", 9), 9);
  EXPECT_EQ(reopened.GetString("mixed"), "now text");
}

// Each step runs as one frame; the commit count says which frames reached the file.
TEST_F(SqlitePreferenceStoreTest, OnlyFramesThatChangeSomethingCommit) {
  // The steps run in order on one store, and each relies on what earlier ones left. "Same number
  // as float" needs the int 2 from "other int", for example, and "delete a key" needs the "b"
  // written by the three-write frame.
  struct Step {
    const char* what;
    std::function<void(PreferenceStore&)> change;
    int commits;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Step> steps = {
      {"new int", [](PreferenceStore& s) { s.SetInt("a", 1); }, 1},
      {"same int", [](PreferenceStore& s) { s.SetInt("a", 1); }, 0},
      {"other int", [](PreferenceStore& s) { s.SetInt("a", 2); }, 1},
      {"same number as float", [](PreferenceStore& s) { s.SetFloat("a", 2.0f); }, 1},
      {"same float", [](PreferenceStore& s) { s.SetFloat("a", 2.0f); }, 0},
      {"new string", [](PreferenceStore& s) { s.SetString("s", "x"); }, 1},
      {"same string", [](PreferenceStore& s) { s.SetString("s", "x"); }, 0},
      {"NaN", [&](PreferenceStore& s) { s.SetFloat("n", nan); }, 1},
      {"NaN again", [&](PreferenceStore& s) { s.SetFloat("n", nan); }, 0},
      {"nothing", [](PreferenceStore&) {}, 0},
      {"three writes in one frame",
       [](PreferenceStore& s) {
         s.SetInt("b", 1);
         s.SetInt("c", 2);
         s.SetString("s", "y");
       },
       1},
      {"delete a missing key", [](PreferenceStore& s) { s.DeleteKey("missing"); }, 0},
      {"delete a key", [](PreferenceStore& s) { s.DeleteKey("b"); }, 1},
      {"delete all", [](PreferenceStore& s) { s.DeleteAll(); }, 1},
      {"delete all when empty", [](PreferenceStore& s) { s.DeleteAll(); }, 0},
  };
  SqlitePreferenceStore store(File());
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // CommitCount is a running total, so each step is judged by the difference. Three writes in
    // one frame add 1, while setting an equal value or deleting a missing key adds 0.
    const int before = store.CommitCount();
    step.change(store);
    EXPECT_TRUE(store.CommitIfChanged());
    EXPECT_EQ(store.CommitCount() - before, step.commits);
  }
}

TEST_F(SqlitePreferenceStoreTest, DeletionsShowAtOnceAndLast) {
  {
    SqlitePreferenceStore store(File());
    store.SetInt("levelAt", 7);
    store.SetInt("HighScore", 1200);
    store.SetString("EMAIL", "a@b.c");
    store.CommitIfChanged();

    store.DeleteKey("HighScore");
    EXPECT_FALSE(store.HasKey("HighScore"));
    // The comparison covers order as well: "EMAIL" comes before "levelAt" although it was set
    // later.
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"EMAIL", "levelAt"}));
    store.CommitIfChanged();
  }
  {
    SqlitePreferenceStore store(File());
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"EMAIL", "levelAt"}));
    // Keys of the engine's own go with the game's; a key set after the wipe in the same
    // frame survives it.
    store.SetFloat("engine.volume", 0.5f);
    store.CommitIfChanged();
    store.DeleteAll();
    EXPECT_TRUE(store.Keys().empty());
    store.SetInt("levelAt", 2);
    store.CommitIfChanged();
  }
  SqlitePreferenceStore store(File());
  EXPECT_EQ(store.Keys(), (std::vector<std::string>{"levelAt"}));
  EXPECT_EQ(store.GetInt("levelAt"), 2);
}

TEST_F(SqlitePreferenceStoreTest, ClosingCommitsWhatIsPending) {
  {
    SqlitePreferenceStore store(File());
    // No commit is asked for here, so only the store's destructor, at the end of this scope, can
    // write the value.
    store.SetInt("levelAt", 9);
  }
  SqlitePreferenceStore store(File());
  EXPECT_EQ(store.GetInt("levelAt"), 9);
}

// A second connection sees changes only once the frame's commit has run.
TEST_F(SqlitePreferenceStoreTest, ChangesReachTheFileAtTheCommit) {
  SqlitePreferenceStore writer(File());
  writer.SetInt("levelAt", 5);
  // The temporary store opens and closes within this expression, so each check loads the file
  // afresh while the writer stays open.
  EXPECT_FALSE(SqlitePreferenceStore(File()).HasKey("levelAt"));
  writer.CommitIfChanged();
  EXPECT_EQ(SqlitePreferenceStore(File()).GetInt("levelAt"), 5);
}

// Frames hand their changes to the writer thread: the file gets every one of them, whole and in
// order, without the game waiting, a wipe handed over among them included.
TEST_F(SqlitePreferenceStoreTest, BackgroundCommitsReachTheFileWithoutAWait) {
  constexpr int kFrames = 300;
  SqlitePreferenceStore writer(File());
  writer.SetString("doomed", "x");
  EXPECT_TRUE(writer.CommitInBackground());
  for (int i = 1; i <= kFrames; ++i) {
    // The wipe comes first in frame 150, before that frame's own writes. It removes "doomed" and
    // k1 to k149, while k150 to k300 must survive; a wipe applied out of order would change that
    // set.
    if (i == kFrames / 2) writer.DeleteAll();
    writer.SetInt("counter", i);
    writer.SetInt(fmt::format("k{}", i), i);
    EXPECT_TRUE(writer.CommitInBackground());
  }
  EXPECT_TRUE(writer.CommitInBackground());  // nothing new: no transaction of its own
  // Nothing here waits for the writer; the file catches up by itself.
  int counter = 0;
  // Polls for at least ten seconds of sleep in total (1000 times 10 ms) before giving up. Each try
  // opens a new store, so that it sees the file's current state.
  for (int tries = 0; tries < 1000 && counter != kFrames; ++tries) {
    usleep(10000);
    counter = SqlitePreferenceStore(File()).GetInt("counter");
  }
  ASSERT_EQ(counter, kFrames);
  SqlitePreferenceStore reader(File());
  EXPECT_FALSE(reader.HasKey("doomed"));
  for (int i = 1; i <= kFrames; ++i) EXPECT_EQ(reader.HasKey(fmt::format("k{}", i)), i >= kFrames / 2) << i;
  // The writer may gather several frames into one transaction, so the exact count depends on
  // timing. The upper bound is one transaction for each hand-over that carried changes: 300 frames
  // plus the one for "doomed".
  EXPECT_GE(writer.CommitCount(), 1);
  EXPECT_LE(writer.CommitCount(), kFrames + 1);
  EXPECT_TRUE(log_.lines.empty());
}

// Hand-overs that come while the writer gathers wait for its next transaction; a commit that
// waits and the store's close write them at once, none lost.
TEST_F(SqlitePreferenceStoreTest, GatheredHandOversReachTheFileAtACommitAndAtTheClose) {
  {
    SqlitePreferenceStore writer(File());
    writer.SetInt("frame", 1);
    EXPECT_TRUE(writer.CommitInBackground());
    for (int i = 2; i <= 5; ++i) {
      writer.SetInt("frame", i);
      EXPECT_TRUE(writer.CommitInBackground());
    }
    EXPECT_TRUE(writer.CommitIfChanged());
    // The writer is still open here, so the 5 must have come from the waiting commit and not from
    // the close.
    EXPECT_EQ(SqlitePreferenceStore(File()).GetInt("frame"), 5);
    writer.SetInt("frame", 6);
    writer.SetString("last", "handed over");
    EXPECT_TRUE(writer.CommitInBackground());
  }
  SqlitePreferenceStore reader(File());
  EXPECT_EQ(reader.GetInt("frame"), 6);
  EXPECT_EQ(reader.GetString("last"), "handed over");
  EXPECT_TRUE(log_.lines.empty());
}

// A background write that fails (another process holds the file's write lock) logs one error
// line for the whole run of failures, loses nothing, and lands once the lock is gone; a
// commit that waits gets the changes handed over before it.
TEST_F(SqlitePreferenceStoreTest, FailedBackgroundWritesAreRetriedNextFrame) {
  SqlitePreferenceStore store(File());
  store.SetInt("levelAt", 1);
  // Saved before the lock is taken, so the file and its table already exist and the later failures
  // come from the lock alone.
  ASSERT_TRUE(store.Save());
  sqlite3* locker = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &locker), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write, and holds it
  // until the COMMIT below.
  ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store.SetInt("levelAt", 2);
  store.CommitInBackground();
  store.SetInt("HighScore", 900);
  store.CommitInBackground();
  EXPECT_FALSE(store.CommitIfChanged());  // waits for the writer, then fails itself
  store.SetInt("stars.Level1", 3);
  store.CommitInBackground();
  EXPECT_FALSE(store.CommitIfChanged());
  // Background writes and two waiting commits have failed by now, yet they count as one run of
  // failures and share one line.
  EXPECT_EQ(log_.At(LogLevel::Error).size(), 1u);
  ASSERT_EQ(sqlite3_exec(locker, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(locker);
  store.CommitInBackground();  // nothing new; retries what failed
  EXPECT_TRUE(store.CommitIfChanged());
  SqlitePreferenceStore reader(File());
  EXPECT_EQ(reader.GetInt("levelAt"), 2);
  EXPECT_EQ(reader.GetInt("HighScore"), 900);
  EXPECT_EQ(reader.GetInt("stars.Level1"), 3);
  // The recovery adds no error line either, so the total is still the one from the locked phase.
  EXPECT_EQ(log_.At(LogLevel::Error).size(), 1u);
}

// One way to produce an unusable file: `make` is given the store's path and must leave a non-empty
// file there. `name` becomes part of the test's name.
struct BadFileCase {
  const char* name;
  std::function<void(const std::filesystem::path&)> make;
};

// Reuses the plain fixture's directory and log and adds the parameter through WithParamInterface,
// since that fixture is not itself parameterized.
class SqlitePreferenceStoreBadFileTest : public SqlitePreferenceStoreTest,
                                         public ::testing::WithParamInterface<BadFileCase> {};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const BadFileCase& c, std::ostream* out) { *out << c.name; }

// The bad file is reported once, kept aside byte for byte, and a fresh store takes its place.
TEST_P(SqlitePreferenceStoreBadFileTest, IsSetAsideAndAFreshStoreStarts) {
  GetParam().make(File());
  // Read before the store touches the file, so that the copy set aside can be compared with it
  // byte for byte.
  const std::string original = ReadFile(File());
  ASSERT_FALSE(original.empty());
  // Building the bad file may itself open a store, so the log is emptied to count only what the
  // open under test reports.
  log_.Clear();
  {
    SqlitePreferenceStore store(File());
    const std::vector<std::string> errors = log_.At(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(File().string()), std::string::npos) << errors[0];
    EXPECT_EQ(log_.lines.size(), 1u);
    EXPECT_EQ(errors[0].find('\n'), std::string::npos) << errors[0];

    const std::vector<std::filesystem::path> aside = SetAsideFiles(dir_.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), original);
    // The one error line has to name both the original path and the place where the file was kept.
    EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos) << errors[0];

    EXPECT_TRUE(store.IsPersistent());
    EXPECT_TRUE(store.Keys().empty());
    store.SetInt("levelAt", 3);
    EXPECT_TRUE(store.Save());
  }
  log_.Clear();
  // The second open must find an ordinary store: no new log line, and still just the one file set
  // aside.
  SqlitePreferenceStore reopened(File());
  EXPECT_EQ(reopened.GetInt("levelAt"), 3);
  EXPECT_TRUE(log_.lines.empty());
  EXPECT_EQ(SetAsideFiles(dir_.path()).size(), 1u);
}

// Writes a valid store and closes it on return, so that a case can then damage the finished file.
void MakeStoreWithKeys(const std::filesystem::path& file, int count) {
  SqlitePreferenceStore store(file);
  for (int i = 0; i < count; ++i) store.SetString(fmt::format("key{}", i), std::string(200, 'v'));
  store.Save();
}

INSTANTIATE_TEST_SUITE_P(
    Files, SqlitePreferenceStoreBadFileTest,
    ::testing::Values(BadFileCase{"Garbage",
                                  [](const std::filesystem::path& f) {
                                    // About 6900 bytes of text that do not start with SQLite's
                                    // file header, so this is not a database at all.
                                    std::string junk;
                                    for (int i = 0; i < 300; ++i) junk += "this is not a database\n";
                                    WriteFile(f, junk);
                                  }},
                      BadFileCase{"ForeignDatabase",
                                  [](const std::filesystem::path& f) {
                                    // A sound SQLite database that has no `prefs` table: being
                                    // readable by SQLite is not enough to be accepted.
                                    RawSql(f,
                                           "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores "
                                           "VALUES('x', 1)");
                                  }},
                      BadFileCase{"OtherLayout",
                                  [](const std::filesystem::path& f) {
                                    MakeStoreWithKeys(f, 1);
                                    // The table has the expected name but two columns, where the
                                    // store's own takes three values per row, as the insert in the
                                    // next case shows.
                                    RawSql(f, "DROP TABLE prefs; CREATE TABLE prefs(key TEXT, value TEXT)");
                                  }},
                      BadFileCase{"MalformedValue",
                                  [](const std::filesystem::path& f) {
                                    MakeStoreWithKeys(f, 1);
                                    // The layout is right and only the content is wrong: the row
                                    // is marked as an int, but its text is no number.
                                    RawSql(f, "INSERT INTO prefs VALUES('levelAt', 'int', 'not a number')");
                                  }},
                      // Rows out of key order: a quick check passes it, yet a delete on it removed another key.
                      BadFileCase{"RowsOutOfOrder",
                                  [](const std::filesystem::path& f) {
                                    std::filesystem::copy_file(
                                        std::filesystem::path(VANTOR_SOURCE_DIR) /
                                            "tests/fuzz/regressions/preference_store/rows_out_of_order.db",
                                        f, std::filesystem::copy_options::overwrite_existing);
                                  }},
                      BadFileCase{"DamagedPages",
                                  [](const std::filesystem::path& f) {
                                    // 400 values of 200 characters come to 80,000 bytes, well over
                                    // the 20,480 that the size check below asks for.
                                    MakeStoreWithKeys(f, 400);
                                    std::string bytes = ReadFile(f);
                                    ASSERT_GT(bytes.size(), 5u * 4096u);
                                    // Overwrites offsets 4196 to 16383. The first 4096 bytes stay
                                    // intact, with SQLite's header among them, so the file still
                                    // looks like a database and the damage lies further in.
                                    for (size_t i = 4096 + 100; i < 4096 * 4; ++i) bytes[i] = static_cast<char>(0xA5);
                                    WriteFile(f, bytes);
                                  }}),
    [](const ::testing::TestParamInfo<BadFileCase>& param) { return std::string(param.param.name); });

// With nowhere to keep a file the game still runs; values last for the run.
TEST_F(SqlitePreferenceStoreTest, NoUsableFileKeepsValuesForTheRun) {
  // A regular file stands where the parent directory would be, so no database can be created below
  // it.
  WriteFile(dir_.path() / "not-a-directory", "x");
  const std::filesystem::path file = dir_.path() / "not-a-directory" / "prefs.db";
  SqlitePreferenceStore store(file);
  const std::vector<std::string> errors = log_.At(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
  EXPECT_FALSE(store.IsPersistent());
  store.SetInt("levelAt", 6);
  EXPECT_EQ(store.GetInt("levelAt"), 6);
  // Save reports false because nothing reached a file, though the value stays readable. It adds no
  // second error, since the failed open was already reported.
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(log_.At(LogLevel::Error).size(), 1u);
  // The file in the way must be left as it was, neither replaced nor moved aside.
  EXPECT_EQ(ReadFile(dir_.path() / "not-a-directory"), "x");
}

// Game instances started together on a fresh data directory all get the store (one of them
// makes it, the others find it), and each one's values land in it.
TEST_F(SqlitePreferenceStoreTest, InstancesStartedAtOnceOnAFreshDirectoryShareOneStore) {
  constexpr int kInstances = 4;
  for (int round = 0; round < 10; ++round) {
    const std::filesystem::path file = dir_.path() / ("round" + std::to_string(round)) / "prefs.db";
    std::filesystem::create_directories(file.parent_path());
    // This pipe is a starting gate. No byte is ever written to it; the children block in read
    // until every copy of the write end is closed, and then all see end of file.
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kInstances; ++i) {
      pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        // The child inherits a write end of its own. Kept open, it would hold back the end of file
        // for this child and its siblings.
        close(start[1]);
        char go = 0;
        // All wait here and open the store together once the parent lets go.
        const bool released = read(start[0], &go, 1) == 0;
        SqlitePreferenceStore store(file);
        store.SetInt("instance" + std::to_string(i), i);
        const bool saved = store.Save();
        // _exit skips destructors, so the child does not run the parent's fixture clean-up. It
        // also means the store is not closed in the normal way, so Save must already have written
        // the value.
        _exit(released && store.IsPersistent() && saved ? 0 : 1);
      }
      children.push_back(pid);
    }
    close(start[0]);
    // Closing the parent's write end opens the gate.
    close(start[1]);
    for (pid_t child : children) {
      int status = 0;
      waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << "an instance of round " << round << " had no usable store";
    }
    SqlitePreferenceStore store(file);
    // The default is -1 because instance 0 stores 0, which a missing key would otherwise match.
    for (int i = 0; i < kInstances; ++i) EXPECT_EQ(store.GetInt("instance" + std::to_string(i), -1), i) << round;
    EXPECT_TRUE(SetAsideFiles(file.parent_path()).empty()) << "no instance took the new store for a broken one";
  }
  // This sees the parent's log only, as forked children append to their own copies; their failures
  // show through the exit status instead.
  EXPECT_TRUE(log_.At(LogLevel::Error).empty());
}

}  // namespace
}  // namespace engine
