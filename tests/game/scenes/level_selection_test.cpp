// The level selection: unlocking by "levelAt", the buttons' faces, the wipe key
// and the transition loader.

#include "game/scenes/level_selection.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_system.h"
#include "engine/core/runtime.h"
#include "engine/physics2d/box_collider2d.h"
#include "engine/platform/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_image.h"
#include "game/scenes/scene_plan.h"
#include "tests/game/scenes/scenes_fixture.h"

#include <optional>

namespace vantor::testing {
namespace {

// The helpers read the screen through the object "flow", whose LevelSelection keeps the buttons in
// level order. Throughout these tests the stored "levelAt" is a build index rather than a level
// number: level n sits at n + 2, so a value v opens levels 1 to v - 2, with at least 1 and at most
// 72 open.
class LevelSelectTest : public ScenesTest {
 protected:
  /// Opens the level selection and runs its first frame.
  void Open() {
    // A failed ASSERT here leaves just this helper; the calling test carries on with its next
    // line.
    ASSERT_TRUE(h->LoadScene("LevelSelect"));
    h->Frames(1);
  }
  /// The levels whose buttons can be pressed, in order.
  std::vector<int> Usable() {
    std::vector<int> levels;
    const auto& buttons = Get<LevelSelection>("flow").lvlButtons;
    // The list counts from 0 and levels from 1, hence the + 1. An empty entry is passed over as if
    // it were locked.
    for (size_t i = 0; i < buttons.size(); ++i)
      if (buttons[i] && buttons[i]->interactable) levels.push_back(static_cast<int>(i) + 1);
    return levels;
  }
  // Builds the expected list, for example {1, 2, 3} for 3. Comparing whole lists catches a gap or
  // a wrong level as well as a wrong count.
  static std::vector<int> UpTo(int last) {
    std::vector<int> levels;
    for (int n = 1; n <= last; ++n) levels.push_back(n);
    return levels;
  }
};

TEST_F(LevelSelectTest, ButtonsOpenUpToTheStoredBuildIndex) {
  struct Case {
    std::optional<int> levelAt;
    int lastUsable;
  };
  // The cases walk both ends of the range. 12 opens 12 - 2 = 10 levels and 74 opens all 72; 75 and
  // 500 would pass the end and stay at 72. No value, 0 and 3 leave level 1 open, so a new player
  // can start.
  for (const Case c : {Case{std::nullopt, 1}, Case{3, 1}, Case{4, 2}, Case{12, 10}, Case{74, 72}, Case{75, 72},
                       Case{500, 72}, Case{0, 1}}) {
    // Cleared on every turn, so that the case without a value finds no key at all.
    engine::PlayerPrefs::DeleteAll();
    if (c.levelAt) engine::PlayerPrefs::SetInt("levelAt", *c.levelAt);
    Open();
    EXPECT_EQ(Get<LevelSelection>("flow").lvlButtons.size(), 72u);
    // The -1 is just the message's word for "no value stored"; it is not written to the
    // preferences.
    EXPECT_EQ(Usable(), UpTo(c.lastUsable)) << "levelAt " << c.levelAt.value_or(-1);
  }
}

TEST_F(LevelSelectTest, LockedButtonsShowALockAndOpenOnesTheirBestStars) {
  engine::PlayerPrefs::SetInt("levelAt", 6);  // levels 1 to 4
  engine::PlayerPrefs::SetInt("starsLevel1", 3);
  engine::PlayerPrefs::SetInt("starsLevel2", 1);
  engine::PlayerPrefs::SetInt("starsLevel3", 9);  // out of range: shown as 3
  Open();
  h->Frames(1);
  struct Case {
    int level;
    bool locked;
    int lit;
  };
  // The stored 6 opens levels up to 6 - 2 = 4, which makes level 5 the first locked one. Level 4
  // is open without a stars key and must show its number with no star lit.
  for (const Case c : {Case{1, false, 3}, Case{2, false, 1}, Case{3, false, 3}, Case{4, false, 0}, Case{5, true, 0}}) {
    const std::string id = "level" + std::to_string(c.level);
    auto& face = Get<LevelButton>(id);
    EXPECT_EQ(h->Find(id + "Lock")->activeSelf(), c.locked) << id;
    EXPECT_EQ(h->Find(id + "Number")->activeSelf(), !c.locked) << id;
    EXPECT_EQ(h->Find(id + "Stars")->activeSelf(), !c.locked) << id;
    ASSERT_EQ(face.stars.size(), 3u);
    int lit = 0;
    // Counts what is drawn, by comparing colours with the face's own litColor. The bestStars field
    // is checked separately below, so the picture and the number cannot drift apart unnoticed.
    for (const auto& star : face.stars) lit += star->color == face.litColor ? 1 : 0;
    EXPECT_EQ(lit, c.lit) << id;
    EXPECT_EQ(face.bestStars, c.lit) << id;
  }
}

TEST_F(LevelSelectTest, AnOpenButtonLoadsItsLevelAndAPageButtonShowsItsPage) {
  // Opens all 72 levels, so level 50 can be pressed. It also makes the screen open on page 3, so
  // the press on "tab1" has to change the page to pass.
  engine::PlayerPrefs::SetInt("levelAt", 74);
  Open();
  Get<engine::Button>("tab1").Press();
  EXPECT_TRUE(h->Find("page1")->activeSelf());
  EXPECT_FALSE(h->Find("page3")->activeSelf());
  Get<engine::Button>("tab3").Press();
  EXPECT_FALSE(h->Find("page1")->activeSelf());
  EXPECT_TRUE(h->Find("page3")->activeSelf());
  Get<engine::Button>("level50").Press();
  // The press merely asks for the scene; the load is carried out when the frame ends.
  h->Frames(1);
  EXPECT_EQ(ActiveName(), "Level50");
  EXPECT_EQ(ActiveIndex(), ScenePlan::Level(50));
}

TEST_F(LevelSelectTest, TheScreenOpensOnThePageOfTheFurthestOpenLevelAndKeysStartThere) {
  struct Case {
    std::optional<int> levelAt;
    const char* page;
    int focused;
  };
  // The focus goes to the furthest open level, and the cases sit on the page borders: 26 gives
  // level 24, still on page 1, 27 gives level 25 on page 2, and 51 gives level 49 on page 3.
  // Values that are too small or too large fall back to level 1 or 72.
  for (const Case c : {Case{std::nullopt, "page1", 1}, Case{0, "page1", 1}, Case{9, "page1", 7}, Case{26, "page1", 24},
                       Case{27, "page2", 25}, Case{51, "page3", 49}, Case{74, "page3", 72}, Case{500, "page3", 72}}) {
    engine::PlayerPrefs::DeleteAll();
    if (c.levelAt) engine::PlayerPrefs::SetInt("levelAt", *c.levelAt);
    Open();
    const std::string what = "levelAt " + std::to_string(c.levelAt.value_or(-1));
    for (const char* page : {"page1", "page2", "page3"})
      EXPECT_EQ(h->Find(page)->activeSelf(), std::string(page) == c.page) << what << " " << page;
    // The character at index 4 of the page's name is its digit, so "page2" leads to the object
    // "tab2Mark".
    EXPECT_TRUE(h->Find(std::string("tab") + c.page[4] + "Mark")->activeInHierarchy()) << what;
    ASSERT_NE(engine::EventSystem::current(), nullptr);
    const engine::Selectable* selected = engine::EventSystem::current()->selected();
    ASSERT_NE(selected, nullptr) << what;
    EXPECT_EQ(selected->gameObject().name, "level" + std::to_string(c.focused)) << what;
  }
}

TEST_F(LevelSelectTest, TheTabOfThePageOnShowIsMarked) {
  Open();
  // Joins the names of the marked tabs, so two marks would read "tab1tab2" and none would read as
  // an empty string. One comparison thus also proves that no other tab is marked.
  const auto marked = [this] {
    std::string out;
    for (const char* tab : {"tab1", "tab2", "tab3"})
      if (h->Find(std::string(tab) + "Mark")->activeInHierarchy()) out += tab;
    return out;
  };
  EXPECT_EQ(marked(), "tab1") << "the first page shows when the screen opens";
  // "tab2" comes twice in a row: pressing the tab already on show must leave its mark on, not
  // toggle it.
  for (const char* tab : {"tab3", "tab2", "tab2", "tab1"}) {
    Get<engine::Button>(tab).Press();
    EXPECT_EQ(marked(), tab);
  }
}

TEST_F(LevelSelectTest, TheKeyMWipesTheGamesKeysButNotTheEnginesSettings) {
  engine::PlayerPrefs::SetInt("levelAt", 20);
  engine::PlayerPrefs::SetInt("HighScore", 12345);
  engine::PlayerPrefs::SetInt("starsLevel1", 2);
  auto* audio = h->runtime().GetSystem<engine::AudioSystem>();
  ASSERT_NE(audio, nullptr);
  // Volumes are kept in the application's own settings, apart from PlayerPrefs. That split is what
  // lets them outlive the wipe.
  audio->SetVolume("Music", 0.25f);
  Open();
  EXPECT_EQ(Usable(), UpTo(18));
  h->Press("m");
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("levelAt"));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("HighScore"));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("starsLevel1"));
  EXPECT_EQ(Usable(), UpTo(18)) << "this screen keeps its buttons";
  EXPECT_FLOAT_EQ(audio->GetVolume("Music"), 0.25f);
  // The fallback of 1 differs from the stored 0.25, so a lost key would show up here.
  EXPECT_FLOAT_EQ(h->app().settings()->GetFloat(engine::AudioSystem::VolumeKey("Music"), 1), 0.25f);
  // The locks are worked out again from the preferences on a new visit, and "levelAt" is gone by
  // then.
  Open();
  EXPECT_EQ(Usable(), UpTo(1)) << "the next visit shows only level 1";
}

TEST_F(LevelSelectTest, TheScreensButtonsLeadToTheMenuAndTheCredits) {
  struct Case {
    const char* button;
    const char* scene;
  };
  for (const Case c : {Case{"back", "Menu"}, Case{"creditsButton", "Credits"}}) {
    // Opened again for each case, because the press before it has left the screen.
    Open();
    Get<engine::Button>(c.button).Press();
    h->Frames(1);
    EXPECT_EQ(ActiveName(), c.scene) << c.button;
  }
}

TEST_F(LevelSelectTest, ARightClickPlaysTheTransitionAndLoadsTheNextBuildIndexASecondLater) {
  // Stored just to be compared at the end: this way of moving on must not write any progress.
  engine::PlayerPrefs::SetInt("levelAt", 9);
  ASSERT_TRUE(h->LoadScene("Startup"));
  h->Frames(1);
  h->PointerDown({0, 0}, 1);
  h->Frames(1);
  h->PointerUp(1);
  EXPECT_EQ(Get<engine::Animator>("transition").currentStateName(), "Darken");
  // The frame that saw the press and these 0.95 seconds stay just short of the one second wait.
  // The 0.1 seconds that follow carry it past.
  h->Seconds(0.95f);
  EXPECT_EQ(ActiveIndex(), ScenePlan::kStartup);
  h->Seconds(0.1f);
  EXPECT_EQ(ActiveIndex(), ScenePlan::kStartup + 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("levelAt"), 9) << "the progress stays";
}

TEST_F(LevelSelectTest, TheGoalAreaMovesThePlayerOnAndOnlyRaisesTheProgress) {
  struct Case {
    const char* tag;
    int levelAtBefore;
    int levelAtAfter;
    bool moves;
  };
  // Level 5 leads to level 6 at build index 8. A stored 3 rises to 8, while 20 is already further
  // and stays. A visitor with another tag changes neither the scene nor the progress.
  for (const Case c : {Case{"Player", 3, 8, true}, Case{"Player", 20, 20, true}, Case{"Monster", 3, 3, false}}) {
    engine::PlayerPrefs::SetInt("levelAt", c.levelAtBefore);
    ASSERT_TRUE(h->LoadScene("Level5"));
    auto& goal = h->Create("goal").AddComponent<MoveToNextLevel>();
    engine::GameObject& visitor = h->Create("visitor");
    visitor.tag = c.tag;
    auto& collider = visitor.AddComponent<engine::BoxCollider2D>();
    // Read nextSceneLoad after this frame, since the component was added to a scene that was
    // already loaded.
    h->Frames(1);
    EXPECT_EQ(goal.nextSceneLoad, ScenePlan::Level(6));
    // The handler is called directly, so the test needs no physical contact; the collider serves
    // to lead to the visitor and its tag.
    goal.OnCollisionEnter2DWith(collider);
    h->Frames(1);
    EXPECT_EQ(ActiveName(), c.moves ? "Level6" : "Level5") << c.tag;
    EXPECT_EQ(engine::PlayerPrefs::GetInt("levelAt"), c.levelAtAfter) << c.tag;
  }
}

}  // namespace
}  // namespace vantor::testing
