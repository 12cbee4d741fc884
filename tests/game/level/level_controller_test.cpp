/*
 * Runs LevelController frame by frame on scene files written by the test and reads the outcome
 * from the run score, the preferences, the log and two recording doubles. A level without monsters
 * starts clearing on its first frame and asks for the next level on its 75th, so tests of keys,
 * labels or the meter put a monster in to hold the level still. GoToNextLevel leaves the current
 * scene standing, so results can be read right after it. Once a frame has loaded another scene,
 * the old doubles remain only if KeepDoubles was called.
 */
#include "game/level/level_controller.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/platform/player_prefs.h"
#include "game/level/bird_health.h"
#include "game/level/monster.h"
#include "tests/game/level/level_fixture.h"

#include <algorithm>

namespace vantor::testing {
namespace {

/// A level scene: the two service doubles, a controller naming `next`, and `extra` objects.
std::string LevelObjects(const std::string& next, const std::string& extra = "") {
  // `extra` goes directly before the first object, so unless it is empty it must end with a comma
  // or the JSON breaks.
  return "[" + extra + R"({"id": "ads", "components": [{"type": "FakeAds"}]},
    {"id": "sub", "components": [{"type": "FakeSubmitter"}]},
    {"id": "controller", "components": [{"type": "LevelController", "_nextLevelName": ")" +
         next + R"(", "ads": {"ref": "ads", "component": "FakeAds"},
       "PlayfabManager": {"ref": "sub", "component": "FakeSubmitter"}}]}])";
}

class LevelControllerTest : public LevelTest {
 protected:
  ContentTree tree;

  void SetUp() override {
    for (const char* name : {"Level1", "Level2", "Level3", "Level4", "Level5", "Level64", "Level65", "Level66"}) {
      // The digits after the five letters of "Level" give the number, so Level64 names Level65.
      // Level5 and Level66 name successors that have no file in this tree.
      const int n = std::stoi(std::string(name).substr(5));
      tree.Scene(name, LevelObjects("Level" + std::to_string(n + 1)));
    }
    tree.Scene("Menu", "[]");
    tree.Scene("Credits", "[]");
    tree.Scene("GameOver", "[]");
    Restart(tree.path());
  }
  FakeAds& ads() { return Get<FakeAds>("ads"); }
  FakeSubmitter& submitter() { return Get<FakeSubmitter>("sub"); }
  std::string Active() { return engine::SceneManager::GetActiveScene().name; }
  /// Keeps the doubles through the next scene load, so what they heard can be read after it.
  void KeepDoubles() {
    // The next level has an "ads" and a "sub" of its own, so a lookup by id after the load could
    // find those instead. The pointers are taken beforehand and stay valid because their objects
    // outlive the load.
    kept = {&ads(), &submitter()};
    engine::DontDestroyOnLoad(h->Find("ads"));
    engine::DontDestroyOnLoad(h->Find("sub"));
  }
  struct Kept {
    FakeAds* ads = nullptr;
    FakeSubmitter* submitter = nullptr;
  } kept;
};

// Frame 1 adds 501, and the total fits 500 on each of 75 frames plus 1 to 74 on the first 74:
// 37,500 + 2,775 = 40,275.
TEST_F(LevelControllerTest, ALevelWithoutMonstersClearsOnItsSeventyFifthFrameAddingExactly40275) {
  ASSERT_TRUE(h->LoadScene("Level1"));
  ScoreScript::scoreValue = 1000;
  h->Frames(1);
  EXPECT_EQ(ads().banners, 1) << "the banner is asked for before the first frame";
  EXPECT_EQ(ScoreScript::scoreValue, 1000 + 500 + 1);
  h->Frames(73);
  EXPECT_EQ(Active(), "Level1");
  EXPECT_TRUE(submitter().sent.empty());
  KeepDoubles();
  h->Frames(1);
  EXPECT_EQ(Active(), "Level2");
  EXPECT_EQ(kept.submitter->sent, std::vector<std::int32_t>{1000 + 40275}) << "the submitted score includes the clear";
  EXPECT_EQ(kept.ads->ads, 0) << "no full-screen ad after level 1";
  EXPECT_EQ(ScoreScript::scoreValue, 1000 + 40275);
  EXPECT_TRUE(h->log.Contains("Your Score Is Being Submitted" + std::to_string(1000 + 40275)));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("levelAt"), 4);
}

TEST_F(LevelControllerTest, FullScreenAdPlaysOnlyAfterTheListedLevels) {
  struct Case {
    const char* level;
    int ads;
  };
  for (const Case c : {Case{"Level4", 1}, Case{"Level64", 1}, Case{"Level65", 0}, Case{"Level3", 0}}) {
    SetUp();
    ASSERT_TRUE(h->LoadScene(c.level));
    h->Frames(1);
    Get<LevelController>("controller").GoToNextLevel();
    EXPECT_EQ(ads().ads, c.ads) << c.level;
    EXPECT_EQ(submitter().sent.size(), 1u) << c.level;
  }
}

TEST_F(LevelControllerTest, LevelReachedIsNeverLowered) {
  struct Case {
    int stored;
    const char* level;
    int expected;
  };
  // Level3 unlocks 6: a stored 5 rises to it, an equal 6 stays, and 32 from a later level is left
  // alone. The zero case stores nothing before the load.
  for (const Case c : {Case{0, "Level3", 6}, Case{32, "Level3", 32}, Case{5, "Level3", 6}, Case{6, "Level3", 6}}) {
    SetUp();
    if (c.stored) engine::PlayerPrefs::SetInt("levelAt", c.stored);
    ASSERT_TRUE(h->LoadScene(c.level));
    h->Frames(1);
    Get<LevelController>("controller").GoToNextLevel();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("levelAt"), c.expected) << c.stored;
    EXPECT_EQ(Get<LevelController>("controller").nextSceneLoad, 6);
  }
}

TEST_F(LevelControllerTest, DevelopmentKeySSkipsWithAnAdWithoutSubmittingAndKeepsProgress) {
  engine::PlayerPrefs::SetInt("levelAt", 40);
  ASSERT_TRUE(h->LoadScene("Level65"));
  // A monster keeps the level from clearing.
  h->Find("controller")->AddComponent<Monster>();
  // The monster was added after the load, so OnEnable is called by hand to make the controller
  // collect its monsters again. Otherwise the level would count as empty and start clearing.
  Get<LevelController>("controller").OnEnable();
  h->Frames(1);
  KeepDoubles();
  h->KeyDown("s");
  h->Frames(1);
  EXPECT_EQ(Active(), "Level66");
  // Level65 gives 68, which replaces the stored 40. Level2 below would give 5, which must not
  // replace 99.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("levelAt"), 68);
  EXPECT_EQ(kept.ads->ads, 1) << "the key plays the ad on every level";
  EXPECT_TRUE(kept.submitter->sent.empty());
  engine::PlayerPrefs::SetInt("levelAt", 99);
  ASSERT_TRUE(h->LoadScene("Level2"));
  h->Find("controller")->AddComponent<Monster>();
  Get<LevelController>("controller").OnEnable();
  h->Frames(1);
  h->KeyDown("s");
  h->Frames(1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("levelAt"), 99) << "skipping an early level keeps later ones open";
}

TEST_F(LevelControllerTest, KeyALogsAndSubmitsTheScoreAndOtherKeysLeave) {
  ASSERT_TRUE(h->LoadScene("Level2"));
  h->Find("controller")->AddComponent<Monster>();
  Get<LevelController>("controller").OnEnable();
  h->Frames(1);
  ScoreScript::scoreValue = 4321;
  h->KeyDown("a");
  h->Frames(1);
  EXPECT_TRUE(h->log.Contains("You pressed A, score = 4321"));
  EXPECT_EQ(submitter().sent, std::vector<std::int32_t>{4321});
  struct Case {
    const char* key;
    const char* scene;
  };
  for (const Case c : {Case{"escape", "Menu"}, Case{"c", "Credits"}}) {
    SetUp();
    ASSERT_TRUE(h->LoadScene("Level2"));
    h->Find("controller")->AddComponent<Monster>();
    Get<LevelController>("controller").OnEnable();
    h->Frames(1);
    h->KeyDown(c.key);
    h->Frames(1);
    EXPECT_EQ(Active(), c.scene) << c.key;
  }
}

TEST_F(LevelControllerTest, ClearWaitsForEveryMonsterAndRestoresTheControllersMeter) {
  // Replaces the Level5 from SetUp before it is loaded. The two kinds of monster land in separate
  // lists, and the clear has to wait for both.
  tree.Scene("Level5", LevelObjects("Level6", R"(
    {"id": "m1", "components": [{"type": "Monster"}]},
    {"id": "m2", "components": [{"type": "MonsterWithAnimation"}]},)"));
  ASSERT_TRUE(h->LoadScene("Level5"));
  auto& health = h->Find("controller")->AddComponent<BirdHealth>();
  h->Frames(1);
  health.health = 50;
  EXPECT_EQ(Get<LevelController>("controller")._monsters.size(), 1u);
  EXPECT_EQ(Get<LevelController>("controller")._monstersanim.size(), 1u);
  h->Find("m1")->SetActive(false);
  h->Frames(1);
  EXPECT_EQ(ScoreScript::scoreValue, 0) << "one monster is still there";
  h->Find("m2")->SetActive(false);
  h->Frames(1);
  EXPECT_EQ(ScoreScript::scoreValue, 501);
  EXPECT_FLOAT_EQ(health.health, 75);
}

TEST_F(LevelControllerTest, AControllerFirstInTheFileRecordsTheMonstersAfterIt) {
  // The controller precedes both monsters, and one of them is a child object, so the lists are
  // right only if they are filled once the whole scene exists. Running 80 frames would expose
  // empty lists, since an empty level is left on the 75th.
  tree.Scene("Level5", R"([
    {"id": "controller", "components": [{"type": "LevelController", "_nextLevelName": "Level6"}]},
    {"id": "m1", "components": [{"type": "Monster"}]},
    {"id": "group", "children": [{"id": "m2", "components": [{"type": "MonsterWithAnimation"}]}]}])");
  ASSERT_TRUE(h->LoadScene("Level5"));
  EXPECT_EQ(Get<LevelController>("controller")._monsters.size(), 1u);
  EXPECT_EQ(Get<LevelController>("controller")._monstersanim.size(), 1u);
  h->Frames(80);
  EXPECT_EQ(Active(), "Level5") << "the level stands while its monsters live";
  EXPECT_EQ(ScoreScript::scoreValue, 0);
}

TEST_F(LevelControllerTest, AClearWhoseNextLevelFailsToLoadCountsAndSubmitsOnce) {
  // Level404 has no scene file, so the load asked for on frame 75 fails and Level5 stays active.
  // The 120 frames that follow leave room for a second clear of 75, which must not happen.
  tree.Scene("Level5", LevelObjects("Level404"));
  ASSERT_TRUE(h->LoadScene("Level5"));
  h->Frames(75);
  EXPECT_EQ(ScoreScript::scoreValue, 40275);
  ASSERT_EQ(h->log.At(engine::LogLevel::Error).size(), 1u) << "the failed load is the one error line";
  h->Frames(120);
  EXPECT_EQ(Active(), "Level5");
  EXPECT_EQ(ScoreScript::scoreValue, 40275) << "no clear frame is counted after the next level was asked for";
  EXPECT_EQ(submitter().sent, std::vector<std::int32_t>{40275});
  EXPECT_EQ(h->log.At(engine::LogLevel::Error).size(), 1u);
  const auto info = h->log.At(engine::LogLevel::Info);
  EXPECT_EQ(std::count(info.begin(), info.end(), "Your Score Is Being Submitted40275"), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("levelAt"), 8);
}

TEST_F(LevelControllerTest, AnEmptyMeterOpensTheGameOverScene) {
  ASSERT_TRUE(h->LoadScene("Level2"));
  h->Find("controller")->AddComponent<Monster>();
  Get<LevelController>("controller").OnEnable();
  auto& meter = h->Find("controller")->AddComponent<BirdHealth>();
  h->Frames(1);
  // A full meter holds 100, so 99 leaves 1 and the level stands. Another 51 takes it to -50, which
  // counts as empty too.
  meter.TakeDamage(99);
  h->Frames(1);
  EXPECT_EQ(Active(), "Level2");
  meter.TakeDamage(51);
  h->Frames(1);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 76);
}

TEST_F(LevelControllerTest, LabelsShowTheScoreTheLevelAndKeepTheHighScorePreference) {
  tree.Scene("Level5", LevelObjects("Level6", R"(
    {"id": "m1", "components": [{"type": "Monster"}]},
    {"id": "score", "components": [{"type": "Text"},
       {"type": "ScoreScript", "PlayfabManager": {"ref": "sub", "component": "FakeSubmitter"}}]},
    {"id": "level", "components": [{"type": "Text"}, {"type": "currentlevel"}]},)"));
  ASSERT_TRUE(h->LoadScene("Level5"));
  ScoreScript::scoreValue = 77;
  h->Frames(1);
  EXPECT_EQ(Get<engine::Text>("score").text, "Score 77");
  EXPECT_EQ(Get<engine::Text>("level").text, "Level 5") << "Level5 sits at build index 7";
  EXPECT_EQ(engine::PlayerPrefs::GetInt("HighScore"), 77);
  EXPECT_EQ(submitter().sent, std::vector<std::int32_t>{2500}) << "the label's start sends the fixed score";
  // A kept maximum would still read 77 after this drop, so the 5 tells the two apart.
  ScoreScript::scoreValue = 5;
  h->Frames(1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("HighScore"), 5) << "the current run score, not a maximum";
}

}  // namespace
}  // namespace vantor::testing
