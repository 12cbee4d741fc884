// The engine's own settings live apart from the game's preferences.

#include "engine/audio/audio_system.h"
#include "engine/platform/player_prefs.h"
#include "engine/platform/sqlite_preference_store.h"
#include "engine/render/render_system.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Declare it before the application that uses it: locals are destroyed in reverse order, so the
// application is gone before its directory is removed.
struct TempDir {
  TempDir() {
    // mkdtemp overwrites the six X in place, so it needs a writable string, and the result is
    // copied into path before that string ends.
    std::string pattern = (fs::temp_directory_path() / "vantor-settings-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path); }
  fs::path path;
};

// Two applications given the same directory get equal options, so what the second one knows of the
// first comes from the files there.
engine::AppOptions Headless(const fs::path& dataDir) {
  engine::AppOptions o;
  o.headless = true;
  o.emptyStart = true;
  o.dataDir = dataDir.string();
  o.content = VANTOR_SOURCE_DIR "/content";
  return o;
}

TEST(EngineSettingsTest, VolumesAndFullScreenSurviveAWipeOfTheGamesPreferencesAndARestart) {
  TempDir dir;
  {
    // The inner scope destroys the first application before the second opens the same directory.
    engine::Application app(Headless(dir.path));
    ASSERT_TRUE(app.Start());
    // A game key set beside the settings shows that the wipe really took place.
    engine::PlayerPrefs::SetInt("levelAt", 9);
    app.runtime().GetSystem<engine::AudioSystem>()->SetVolume("Music", 0.4f);
    app.runtime().GetSystem<engine::RenderSystem>()->SetFullscreen(true);
    app.Frame();
    EXPECT_FALSE(app.preferences()->HasKey(engine::AudioSystem::VolumeKey("Music")));
    engine::PlayerPrefs::DeleteAll();
    app.Frame();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("levelAt"));
    EXPECT_FLOAT_EQ(app.runtime().GetSystem<engine::AudioSystem>()->GetVolume("Music"), 0.4f);
    const auto report = app.Report();
    EXPECT_FLOAT_EQ(report["settings"][engine::AudioSystem::VolumeKey("Music")].get<float>(), 0.4f);
    EXPECT_EQ(report["settings"]["fullscreen"], 1);
    // The report keeps the two apart: settings still hold their values while the game's
    // preferences are empty.
    EXPECT_EQ(report["prefs"], nlohmann::json::object());
  }
  engine::Application again(Headless(dir.path));
  ASSERT_TRUE(again.Start());
  EXPECT_FLOAT_EQ(again.runtime().GetSystem<engine::AudioSystem>()->GetVolume("Music"), 0.4f);
  EXPECT_TRUE(again.runtime().GetSystem<engine::RenderSystem>()->fullscreen());
}

TEST(EngineSettingsTest, SettingsThatOlderRunsKeptAmongThePreferencesMoveOver) {
  TempDir dir;
  {
    // Writes a preference file with settings and a game key mixed, and closes the store before the
    // application starts on it.
    engine::SqlitePreferenceStore old(dir.path / "prefs.db");
    old.SetFloat(engine::AudioSystem::VolumeKey("Effects"), 0.2f);
    old.SetInt("fullscreen", 1);
    old.SetInt("levelAt", 7);
  }
  engine::Application app(Headless(dir.path));
  ASSERT_TRUE(app.Start());
  EXPECT_FLOAT_EQ(app.runtime().GetSystem<engine::AudioSystem>()->GetVolume("Effects"), 0.2f);
  EXPECT_TRUE(app.runtime().GetSystem<engine::RenderSystem>()->fullscreen());
  // The settings are moved, not copied: their keys must be gone from the preferences as well as
  // present in the settings store.
  EXPECT_EQ(app.preferences()->Keys(), std::vector<std::string>{"levelAt"}) << "only the game's keys stay";
  EXPECT_EQ(app.settings()->GetInt("fullscreen"), 1);
}

}  // namespace
