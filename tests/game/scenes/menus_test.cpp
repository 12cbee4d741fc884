// The main menu, the in-game menu with its pause, the credits exits and the title message.

#include "game/scenes/menus.h"
#include "engine/audio/audio_system.h"
#include "engine/core/time.h"
#include "engine/platform/player_prefs.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/online/playfab_manager.h"
#include "game/scenes/level_selection.h"
#include "game/scenes/scene_plan.h"
#include "tests/game/scenes/scenes_fixture.h"

#include <filesystem>
#include <functional>

namespace vantor::testing {
namespace {

// Press runs a frame after the button because a scene load is carried out at the end of the frame,
// so a test can check the active scene straight away. UsableLevels needs the level selection to be
// the active scene, as it looks for LevelSelection on "flow".
class MenusTest : public ScenesTest {
 protected:
  void Open(const std::string& scene) {
    ASSERT_TRUE(h->LoadScene(scene));
    h->Frames(1);
  }
  void Press(const std::string& button) {
    Get<engine::Button>(button).Press();
    h->Frames(1);
  }
  int UsableLevels() {
    int n = 0;
    // Empty entries count as locked, so they add nothing.
    for (const auto& b : Get<LevelSelection>("flow").lvlButtons) n += b && b->interactable ? 1 : 0;
    return n;
  }
};

TEST_F(MenusTest, PlayStartsOverWhereContinueKeepsTheProgressAndTheVolumesStayEitherWay) {
  struct Case {
    const char* button;
    int usable;
    int score;
  };
  // Play wipes the stored progress and the run score, which leaves one usable level and 0 points.
  // Continue keeps both: the stored index is Level(10) = 12, so 10 levels stay usable and the
  // score stays 5000.
  for (const Case c : {Case{"play", 1, 0}, Case{"continue", 10, 5000}}) {
    engine::PlayerPrefs::SetInt("levelAt", ScenePlan::Level(10));
    engine::PlayerPrefs::SetInt("HighScore", 5000);
    engine::PlayerPrefs::SetString("EMAIL", "player@example.com");
    // Set through the audio system, which stores it outside PlayerPrefs; Play's wipe must
    // therefore not reach it.
    h->runtime().GetSystem<engine::AudioSystem>()->SetVolume("Effects", 0.3f);
    ScoreScript::scoreValue = 5000;
    Open("Menu");
    Press(c.button);
    ASSERT_EQ(ActiveName(), "LevelSelect") << c.button;
    // Gives the newly loaded level selection a frame of its own before its buttons are counted.
    h->Frames(1);
    EXPECT_EQ(UsableLevels(), c.usable) << c.button;
    EXPECT_EQ(ScoreScript::scoreValue, c.score) << c.button;
    // One usable level marks the Play case, so this expects the key to be gone after Play and
    // still there after Continue.
    EXPECT_EQ(engine::PlayerPrefs::HasKey("EMAIL"), c.usable != 1) << c.button;
    EXPECT_FLOAT_EQ(h->runtime().GetSystem<engine::AudioSystem>()->GetVolume("Effects"), 0.3f) << c.button;
  }
}

TEST_F(MenusTest, TheMenuButtonsLeadToTheirScreens) {
  struct Case {
    const char* button;
    const char* scene;
  };
  for (const Case c : {Case{"howTo", "HowToPlay"}, Case{"credits", "Credits"}, Case{"continue", "LevelSelect"}}) {
    Open("Menu");
    Press(c.button);
    EXPECT_EQ(ActiveName(), c.scene) << c.button;
  }
  Open("Menu");
  // The panels open within the menu, so what is checked here is their active state and not the
  // scene.
  Press("extrasButton");
  EXPECT_TRUE(h->Find("extras")->activeSelf());
  Press("extrasBack");
  EXPECT_FALSE(h->Find("extras")->activeSelf());
  Press("settingsButton");
  EXPECT_TRUE(h->Find("menuSettings")->activeSelf());
  // Comes last, because it leaves the application asking to stop.
  Press("quit");
  EXPECT_TRUE(h->app().ShouldStop());
}

TEST_F(MenusTest, TheExtrasLoadTheSideScenesByBuildIndex) {
  const std::pair<const char*, int> extras[] = {{"flappy", 79}, {"clown", 80},  {"launchers", 81}, {"slingshot", 82},
                                                {"water", 83},  {"crates", 84}, {"prediction", 85}};
  for (const auto& [button, index] : extras) {
    // The menu is opened anew for each button, as a successful load leaves it, and "extras" has to
    // be opened again before its buttons are pressed.
    Open("Menu");
    Press("extrasButton");
    Get<engine::Button>(button).Press();
    h->Frames(1);
    // A side scene whose file is not there yet is refused with a line naming it.
    const std::string name = h->runtime().buildList()[static_cast<size_t>(index)];
    // Picks the expectation: with the file present the scene must become active, and without it
    // the newest log line must hold the scene's name in single quotes.
    if (std::filesystem::exists(std::string(VANTOR_SOURCE_DIR "/content/scenes/") + name + ".json"))
      EXPECT_EQ(ActiveIndex(), index) << button;
    else EXPECT_NE(h->log.lines.back().text.find("'" + name + "'"), std::string::npos) << button;
  }
}

TEST_F(MenusTest, MenuAndRestartResetTheScoreButKeepTheProgress) {
  struct Case {
    // A pointer to a member function lets both operations run through the same steps, called on
    // the component without a button.
    void (MainMenu::*operation)();
    int scene;
  };
  for (const Case c :
       {Case{&MainMenu::Menu, ScenePlan::kMenu}, Case{&MainMenu::RestartGame, ScenePlan::kLevelSelect}}) {
    engine::PlayerPrefs::SetInt("levelAt", 9);
    Open("Menu");
    // The score is static and outlives scene loads, so it is set again on every turn; otherwise
    // the second case would start from the 0 left by the first.
    ScoreScript::scoreValue = 777;
    (Get<MainMenu>("flow").*c.operation)();
    h->Frames(1);
    EXPECT_EQ(ActiveIndex(), c.scene);
    EXPECT_EQ(ScoreScript::scoreValue, 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("levelAt"), 9);
  }
}

TEST_F(MenusTest, ReloadCostsThirtyThousandPointsButNeverGoesBelowZero) {
  struct Case {
    int before, after;
  };
  // The result is the larger of 0 and the score less 30000: 45000 leaves 15000 and 30000 leaves
  // exactly 0, while 12000 would give -18000 and stops at 0.
  for (const Case c : {Case{45000, 15000}, Case{30000, 0}, Case{12000, 0}, Case{0, 0}}) {
    Open("Level2");
    ScoreScript::scoreValue = c.before;
    Get<InGameMenu>("inGameMenu").Reload();
    h->Frames(1);
    EXPECT_EQ(ActiveName(), "Level2") << c.before;
    EXPECT_EQ(ScoreScript::scoreValue, c.after) << c.before;
  }
}

TEST_F(MenusTest, ALevelsMenuLeadsBackAndFire2LeavesForTheMainMenu) {
  Open("Level1");
  Press("levels");
  EXPECT_EQ(ActiveName(), "Level1") << "the in-game menu's buttons wait behind the pause button";
  // Opens the pause panel, which makes the same "levels" button answer a press that did nothing a
  // moment ago.
  Press("pauseButton");
  Press("levels");
  EXPECT_EQ(ActiveName(), "LevelSelect");
  Open("Level1");
  h->Press("left alt");  // "Fire2"
  h->Frames(1);
  EXPECT_EQ(ActiveName(), "Menu");
}

TEST_F(MenusTest, ThePauseButtonHoldsTheLevelStillUntilResumedOrLeft) {
  Open("Level1");
  EXPECT_FALSE(h->Find("pausePanel")->activeSelf());
  Press("pauseButton");
  EXPECT_TRUE(h->Find("pausePanel")->activeSelf());
  EXPECT_FALSE(h->Find("pauseButton")->activeSelf());
  // Taken after the pause began. The harness goes on running frames for the next second, so an
  // equal value proves that the game's clock stopped and not the frames.
  const double gameTime = h->runtime().time().time;
  h->Seconds(1);
  EXPECT_DOUBLE_EQ(h->runtime().time().time, gameTime) << "game time stands still";
  Press("resume");
  EXPECT_FALSE(h->Find("pausePanel")->activeSelf());
  h->Seconds(0.5f);
  // Half a second has passed since the resume; the bound of 0.4 leaves room for frame rounding.
  EXPECT_GT(h->runtime().time().time, gameTime + 0.4);
  // Leaving while paused does not leave the next scene paused.
  Press("pauseButton");
  Press("mainMenu");
  EXPECT_EQ(ActiveName(), "Menu");
  // The time scale is static and does not belong to a scene, so leaving the level has to set it
  // back to 1.
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(MenusTest, KeysAlonePlayFromTheMenuIntoALevelThroughItsPauseMenuAndOutOfTheGameOverScreen) {
  // The extra frame after the key lets a scene load or a newly opened panel take effect before the
  // focus is read.
  const auto tap = [&](const char* key) {
    h->Press(key);
    h->Frames(1);
  };
  // The file id of the focused control among those named here.
  const auto focused = [&]() -> std::string {
    // Read afresh on every call, because a scene change replaces the controls. An id that the
    // current scene lacks simply does not match.
    engine::Selectable* s = engine::EventSystem::current()->selected();
    for (const char* id : {"play", "continue", "howTo", "level1", "pauseButton", "resume", "restart", "levels",
                           "levelsButton", "menuButton"})
      if (s && h->Find(id) == &s->gameObject()) return id;
    // Keeps two failures apart: "another" means that a control outside the list has the focus, an
    // empty string that nothing has.
    return s ? "another" : "";
  };
  Open("Menu");
  EXPECT_EQ(focused(), "continue") << "keys start on Continue, which keeps the progress";
  tap("down");  // shows the focus
  tap("left");  // the buttons stand in two columns: Play beside Continue
  EXPECT_EQ(focused(), "play");
  tap("down");
  EXPECT_EQ(focused(), "howTo");
  // Goes back the way it came: up from How To returns to Play, and right from there to Continue,
  // whose press must load the level selection with the progress kept.
  tap("up");
  tap("right");
  EXPECT_EQ(focused(), "continue");
  tap("return");
  ASSERT_EQ(ActiveName(), "LevelSelect");
  h->Frames(1);
  EXPECT_EQ(focused(), "level1");
  tap("return");
  ASSERT_EQ(ActiveName(), "Level1");
  h->Frames(1);
  tap("up");  // nothing is focused in play: the first press finds the pause button
  EXPECT_EQ(focused(), "pauseButton");
  tap("return");
  ASSERT_TRUE(h->Find("pausePanel")->activeInHierarchy());
  EXPECT_EQ(focused(), "resume") << "the menu that opens takes the focus";
  // Two steps down lead from Resume to Levels, without a pointer being used.
  for (int i = 0; i < 2; ++i) tap("down");
  EXPECT_EQ(focused(), "levels");
  tap("return");
  EXPECT_EQ(ActiveName(), "LevelSelect");

  Open("GameOver");
  EXPECT_EQ(focused(), "levelsButton");
  tap("right");
  tap("right");
  EXPECT_EQ(focused(), "menuButton");
  // Space presses the focused button just as Return did above.
  tap("space");
  EXPECT_EQ(ActiveName(), "Menu");
}

TEST_F(MenusTest, TheCreditsReturnToTheMenuOnAKeyAClickFire1OrTheEndOfTheRoll) {
  struct Case {
    const char* what;
    std::function<void()> act;
  };
  // Each way out is a small function, so that the same check can run a key, a pointer click with
  // its release, and the "Fire1" key.
  for (const Case& c : {Case{"escape", [&] { h->Press("escape"); }},
                        Case{"left click",
                             [&] {
                               h->PointerDown({1, 1});
                               h->Frames(1);
                               h->PointerUp();
                             }},
                        Case{"Fire1", [&] { h->Press("left ctrl"); }}}) {
    Open("Credits");
    // Half a second without input must leave the credits running, so the change of scene that
    // follows comes from the input and not from opening the screen.
    h->Seconds(0.5f);
    EXPECT_EQ(ActiveName(), "Credits");
    c.act();
    h->Frames(1);
    EXPECT_EQ(ActiveName(), "Menu") << c.what;
  }
  Open("Credits");
  // Brackets the end of the roll: it still runs after about 31.5 seconds and must be over one
  // second later.
  h->Seconds(31.5f);
  EXPECT_EQ(ActiveName(), "Credits") << "the roll is still running";
  h->Seconds(1);
  EXPECT_EQ(ActiveName(), "Menu") << "the roll's end calls Credit_Return_Menu";
}

TEST_F(MenusTest, TheTitleMessageIsCopiedOnceFromTheLeaderboardsLabel) {
  // "title" reaches its message in two steps: its PlayfabManager reference leads to "board", whose
  // messageText leads to "label". "alone" has no such reference and must keep its own text.
  ASSERT_TRUE(h->LoadText(R"({"name": "T", "objects": [
    {"id": "board", "components": [{"type": "PlayfabManager", "messageText": {"ref": "label", "component": "Text"}}]},
    {"id": "label", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "Welcome back"}]},
    {"id": "title", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "old"},
      {"type": "MenuTestofTheDay", "PlayfabManager": {"ref": "board", "component": "PlayfabManager"}}]},
    {"id": "alone", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "unchanged"},
      {"type": "MenuTestofTheDay"}]}]})"));
  h->Frames(1);
  EXPECT_EQ(Get<engine::Text>("title").text, "Welcome back");
  EXPECT_EQ(Get<engine::Text>("alone").text, "unchanged");
  // Changed after the copy was made. Two more frames must not carry the new text over to the
  // title.
  Get<engine::Text>("label").text = "Later news";
  h->Frames(2);
  EXPECT_EQ(Get<engine::Text>("title").text, "Welcome back") << "copied once";
}

TEST_F(MenusTest, TheSettingsPanelSetsTheMixerGroupsAndFullScreenInTheEnginesSettings) {
  auto* audio = h->runtime().GetSystem<engine::AudioSystem>();
  // Set before the menu opens, so that the slider has something other than the full volume to
  // show.
  audio->SetVolume("Music", 0.5f);
  Open("Menu");
  Press("settingsButton");
  auto& music = Get<engine::Slider>("musicVolume");
  EXPECT_FLOAT_EQ(music.value(), 0.5f) << "the slider shows the stored volume";
  EXPECT_EQ(engine::EventSystem::current()->selected(), &music) << "opened, the music slider has the focus";
  // One key press moves the slider by 0.1, from 0.5 to 0.6, and the mixer group follows at once.
  h->Press("right");
  EXPECT_NEAR(audio->GetVolume("Music"), 0.6f, 1e-4);
  h->Press("down");
  // A step of 0.1 down from full volume gives the 0.9 expected for the effects, which proves that
  // the key reached the second slider and not the music.
  h->Press("left");
  EXPECT_NEAR(audio->GetVolume("Effects"), 0.9f, 1e-4) << "down moved the focus to the effects slider";
  EXPECT_FALSE(h->Find("fullscreenTick")->activeSelf());
  Press("fullscreenBox");
  EXPECT_TRUE(h->Find("fullscreenTick")->activeSelf());
  EXPECT_TRUE(h->runtime().GetSystem<engine::RenderSystem>()->fullscreen());
  EXPECT_EQ(h->app().settings()->GetInt("fullscreen"), 1);
  // Full screen belongs to the application's settings. Kept out of PlayerPrefs, it survives the
  // wipes made by Play and by the level selection's key.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("fullscreen"));
  Press("settingsDone");
  EXPECT_FALSE(h->Find("menuSettings")->activeSelf());
}

}  // namespace
}  // namespace vantor::testing
