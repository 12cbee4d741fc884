/*
 * Checks that the static preference calls forward to whichever store was last put in use, and what
 * they do when there is none. The store in use is process-wide state, so a test sets it with `Use`
 * before relying on it, and the fixture resets it afterwards.
 */
#include "engine/platform/player_prefs.h"

#include <gtest/gtest.h>

#include "engine/core/debug.h"
#include "engine/platform/sqlite_preference_store.h"
#include "tests/engine/platform/test_support.h"

namespace engine {
namespace {

class PlayerPrefsTest : public ::testing::Test {
 protected:
  // The stores are locals of the test bodies, so the shared pointer must not carry over into the
  // next test.
  void TearDown() override { PlayerPrefs::Use(nullptr); }

  vantor_test::TempDir dir_;
  LogCapture log_;
};

TEST_F(PlayerPrefsTest, CallsReachTheStoreInUse) {
  SqlitePreferenceStore store(dir_.path() / "prefs.db");
  PlayerPrefs::Use(&store);
  EXPECT_EQ(PlayerPrefs::Current(), &store);

  PlayerPrefs::SetInt("levelAt", 4);
  PlayerPrefs::SetFloat("engine.volume", 0.25f);
  PlayerPrefs::SetString("EMAIL", "bird@example.org");
  EXPECT_EQ(store.GetInt("levelAt"), 4);
  EXPECT_EQ(PlayerPrefs::GetInt("levelAt"), 4);
  EXPECT_EQ(PlayerPrefs::GetFloat("engine.volume"), 0.25f);
  EXPECT_EQ(PlayerPrefs::GetString("EMAIL"), "bird@example.org");
  // The key exists but holds a string, so an int read falls back to the default.
  EXPECT_EQ(PlayerPrefs::GetInt("EMAIL", 3), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("absent", 2), 2);
  EXPECT_TRUE(PlayerPrefs::HasKey("EMAIL"));

  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(store.CommitCount(), 1);

  PlayerPrefs::DeleteKey("EMAIL");
  EXPECT_FALSE(store.HasKey("EMAIL"));
  PlayerPrefs::DeleteAll();
  EXPECT_TRUE(store.Keys().empty());
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(PlayerPrefsTest, WithoutStoreReadsGiveDefaultsAndWritesAreDropped) {
  PlayerPrefs::Use(nullptr);
  EXPECT_EQ(PlayerPrefs::GetInt("levelAt", 2), 2);
  EXPECT_EQ(PlayerPrefs::GetFloat("f", 1.5f), 1.5f);
  EXPECT_EQ(PlayerPrefs::GetString("EMAIL", "none"), "none");
  EXPECT_FALSE(PlayerPrefs::HasKey("levelAt"));
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_TRUE(log_.lines.empty());

  PlayerPrefs::SetInt("levelAt", 5);
  PlayerPrefs::SetString("EMAIL", "x@y.z");
  PlayerPrefs::DeleteAll();
  // Three dropped writes give one warning, not three.
  EXPECT_EQ(log_.At(LogLevel::Warning).size(), 1u);

  SqlitePreferenceStore store(dir_.path() / "prefs.db");
  PlayerPrefs::Use(&store);
  // Dropped writes are not remembered for a store that is put in use later.
  EXPECT_TRUE(store.Keys().empty());
  PlayerPrefs::Use(nullptr);
  PlayerPrefs::SetInt("levelAt", 6);
  // Having had a store in between arms the warning again, so this one write brings the total to
  // two.
  EXPECT_EQ(log_.At(LogLevel::Warning).size(), 2u);
  EXPECT_EQ(log_.lines.size(), 2u);
}

}  // namespace
}  // namespace engine
