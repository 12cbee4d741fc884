/*
 * Checks what the player sees around a level's clear and its hint. The first test writes its own
 * Level7, lets it clear by itself and follows the banner, the level's score and the stored stars
 * up to the change to Level8. The second uses the shipped Level1, opens the hint through the
 * reward callback and compares the ghost with the stored solution.
 */
#include "game/level/level_feedback.h"
#include "engine/core/asset_paths.h"
#include "engine/core/scene_manager.h"
#include "engine/platform/player_prefs.h"
#include "engine/ui/rect_transform.h"
#include "game/level/level_controller.h"
#include "game/level/level_solution.h"
#include "tests/game/level/level_fixture.h"

namespace vantor::testing {
namespace {

class LevelFeedbackTest : public LevelTest {};

// A clear of 40,275 earns three stars at thresholds 0/0, two at 40,000/50,000 and one at
// 45,000/50,000. In the last case the 3 stored earlier outlasts the new 1.
TEST_F(LevelFeedbackTest, TheClearShowsTheBannerWithTheLevelsScoreAndKeepsTheBestStars) {
  struct Case {
    int two, three, storedBefore, shown, stored;
  };
  // A level without monsters clears by itself and scores exactly the clear's 40,275.
  for (const Case c :
       {Case{0, 0, 0, 3, 3}, Case{40000, 50000, 0, 2, 2}, Case{45000, 50000, 0, 1, 1}, Case{45000, 50000, 3, 1, 3}}) {
    ContentTree tree;
    tree.Scene("Level7", R"([{"id": "controller", "components": [{"type": "LevelController",
        "_nextLevelName": "Level8", "twoStarScore": )" +
                             std::to_string(c.two) + R"(, "threeStarScore": )" + std::to_string(c.three) + R"(}]},
      {"id": "feedback", "components": [{"type": "LevelFeedback", "banner": {"ref": "banner"},
        "stars": [{"ref": "s1"}, {"ref": "s2"}, {"ref": "s3"}]}]},
      {"id": "banner", "components": [{"type": "RectTransform"}]},
      {"id": "s1"}, {"id": "s2"}, {"id": "s3"}])");
    tree.Scene("Level8", "[]");
    Restart(tree.path());
    ScoreScript::scoreValue = 1000;  // what earlier levels scored does not count
    engine::PlayerPrefs::SetInt("starsLevel7", c.storedBefore);
    ASSERT_TRUE(h->LoadScene("Level7"));
    h->Frames(1);
    auto& feedback = Get<LevelFeedback>("feedback");
    EXPECT_TRUE(h->Find("banner")->activeSelf());
    const float low = h->Find("banner")->GetComponent<engine::RectTransform>()->anchoredPosition.y;
    // This brings the count to 74 frames, worth 74 * 500 + 2,775 = 39,775. Banner and feedback
    // must be read now, because the next frame replaces the scene and only the preference remains.
    h->Frames(73);
    EXPECT_GT(h->Find("banner")->GetComponent<engine::RectTransform>()->anchoredPosition.y, low) << "the banner rises";
    EXPECT_EQ(feedback.levelScore, 40275 - 500) << "all but the last clear frame's 500";
    h->Frames(1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Level8");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("starsLevel7"), c.stored) << c.two << "/" << c.three;
  }
}

TEST_F(LevelFeedbackTest, TheRewardShowsTheHintWhichDrawsTheSolutionsShotAtTheSling) {
  ASSERT_TRUE(h->LoadScene("Level1"));
  h->Frames(1);
  EXPECT_FALSE(h->Find("hintButton")->activeSelf()) << "no hint before two misses or the reward";
  Get<LevelController>("controller").OnRewardedAdSuccess();
  EXPECT_TRUE(h->Find("hintButton")->activeSelf());
  Get<LevelFeedback>("feedback").OnHintClicked();
  LevelSolution solution;
  ASSERT_TRUE(LoadLevelSolution(*engine::AssetPaths::Resolve("solutions/Level1.json"), solution));
  engine::GameObject* ghost = h->Find("ghost");
  ASSERT_TRUE(ghost->activeSelf());
  const engine::Vector3 rest = h->Find("bird1")->transform().position();
  // The expected point comes from the game's own ReleasePoint, so this checks that the hint uses
  // the first shot and the bird's resting place, not the formula itself.
  const engine::Vector2 expected = ReleasePoint({rest.x, rest.y}, 2, solution.shots[0]);
  EXPECT_NEAR(ghost->transform().position().x, expected.x, 1e-4);
  EXPECT_NEAR(ghost->transform().position().y, expected.y, 1e-4);
  EXPECT_EQ(ghost->GetComponent<engine::LineRenderer>()->positionCount(), 2);
}

}  // namespace
}  // namespace vantor::testing
