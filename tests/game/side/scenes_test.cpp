/*
 * Loads the shipped Flappy and Clown scenes into a fresh harness and plays them through keys and
 * pointer presses alone, reading the outcome from components and scene objects. The fixture's
 * loader must run first, since it builds the harness the other helpers use. Restart tests take a
 * Ref to the old bird before they trigger the reload, then run frames until that Ref reads false.
 * After that, objects have to be looked up again, because the earlier pointers belong to the
 * replaced scene.
 */
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics2d/rigidbody2d.h"
#include "game/game_types.h"
#include "game/side/clown.h"
#include "game/side/coin_counter.h"
#include "game/side/fbird_controller.h"
#include "game/side/flappy_run.h"
#include "game/side/touch_key.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vantor::testing {
namespace {

/// The side scenes as the game ships them.
class SideSceneTest : public ::testing::Test {
 protected:
  std::unique_ptr<Harness> h;

  void Load(const std::string& scene) {
    h = std::make_unique<Harness>(Harness::Options{"", game::Hooks(), 5});
    ASSERT_TRUE(h->LoadScene(scene));
    // The first frame runs before the log is read, so errors and warnings from start-up count as
    // well as those from loading.
    h->Frames(1);
    EXPECT_TRUE(h->log.At(engine::LogLevel::Error).empty());
    EXPECT_TRUE(h->log.At(engine::LogLevel::Warning).empty());
  }
  engine::GameObject* FirstPipe() const {
    for (const auto& go : h->scene().objects())
      if (go->name == "FlappyPipes(Clone)") return go.get();
    return nullptr;
  }
  /// Runs frames until the scene of that name is active again after a reload.
  bool ReloadedWithin(int frames, const engine::Ref<engine::GameObject>& old) {
    for (int i = 0; i < frames; ++i) {
      h->Frames(1);
      // A Ref turns false once its object is destroyed, so the old object's end stands for the
      // reload. The Ref must be taken before the restart is triggered; one that is already empty
      // would return true after a single frame.
      if (!old) return true;
    }
    return false;
  }
};

TEST_F(SideSceneTest, FlappyReloadsOnRAndThePipesMadeSoFarGoWithIt) {
  Load("Flappy");
  h->Frames(2);
  const engine::Ref<engine::GameObject> pipe = FirstPipe();
  ASSERT_TRUE(pipe);
  const engine::Ref<engine::GameObject> bird = h->Find("bird");
  h->Seconds(0.5f);
  h->Press("r");
  ASSERT_TRUE(ReloadedWithin(30, bird)) << "the background load ends within a few frames";
  EXPECT_FALSE(pipe);
  EXPECT_EQ(h->scene().name(), "Flappy");
  ASSERT_NE(h->Find("bird"), nullptr);
  // The new run may have covered a little ground during the frames since the load, hence half a
  // unit of slack.
  EXPECT_NEAR(h->Find("bird")->GetComponent<FlappyRun>()->distance, 0, 0.5f);
}

TEST_F(SideSceneTest, AFlappyRunEndsAtTheFirstContactAndAJumpThenStartsAgain) {
  Load("Flappy");
  engine::GameObject* bird = h->Find("bird");
  auto& run = *bird->GetComponent<FlappyRun>();
  // No jumps: the bird falls to the floor.
  h->Seconds(2);
  ASSERT_TRUE(run.crashed);
  EXPECT_FALSE(bird->GetComponent<fbirdcontroller>()->enabled()) << "its controls stop";
  EXPECT_TRUE(h->Find("restartPanel")->activeSelf());
  const float distance = run.distance;
  EXPECT_GT(distance, 1.0f);
  const float x = FirstPipe()->transform().position().x;
  h->Frames(10);
  // Exact equality is meant: even one more scroll step would change x.
  EXPECT_EQ(FirstPipe()->transform().position().x, x) << "the world stops scrolling";
  EXPECT_EQ(run.distance, distance);
  // The plain pointer and the reference to the run are of no use after the reload; only the Ref
  // can tell that the bird has gone.
  const engine::Ref<engine::GameObject> old = bird;
  h->Press("space");
  ASSERT_TRUE(ReloadedWithin(30, old));
  EXPECT_FALSE(h->Find("bird")->GetComponent<FlappyRun>()->crashed);
}

TEST_F(SideSceneTest, ATapOnTheRestartButtonReloadsWithoutAJump) {
  Load("Flappy");
  h->Seconds(2);
  ASSERT_TRUE(h->Find("bird")->GetComponent<FlappyRun>()->crashed);
  const engine::Ref<engine::GameObject> old = h->Find("bird");
  // The button sits 430 px up the middle of the 1920 x 1080 screen.
  h->PointerDown({0, (430 - 540) / 96.0f});
  h->Frames(1);
  h->PointerUp();
  ASSERT_TRUE(ReloadedWithin(30, old));
  // A press on the back button is the button's, not a flap.
  engine::GameObject* bird = h->Find("bird");
  h->Frames(5);
  const float before = bird->GetComponent<engine::Rigidbody2D>()->velocity().y;
  h->PointerDown({(95 - 960) / 96.0f, (985 - 540) / 96.0f});
  h->Frames(1);
  // A flap would replace the falling speed with an upward one, so a lower value than before shows
  // that only gravity acted.
  EXPECT_LT(bird->GetComponent<engine::Rigidbody2D>()->velocity().y, before) << "still falling";
}

TEST_F(SideSceneTest, TheClownsOnScreenButtonsHoldItsKeys) {
  Load("Clown");
  auto& clown = *h->Find("clown")->GetComponent<Clown>();
  const float x = h->Find("clown")->transform().position().x;
  // The left button sits 150 px from the bottom-left corner of the 1920 x 1080 screen.
  const engine::Vector2 leftButton((150 - 960) / 96.0f, (150 - 540) / 96.0f);
  h->PointerDown(leftButton);
  h->Frames(20);
  EXPECT_TRUE(clown.moveLeft);
  EXPECT_TRUE(h->Find("leftButton")->GetComponent<TouchKey>()->holding());
  EXPECT_LT(h->Find("clown")->transform().position().x, x - 0.3f);
  h->PointerUp();
  h->Frames(3);
  EXPECT_FALSE(clown.isMoving) << "letting go is the key going up";
  EXPECT_EQ(h->Find("clown")->GetComponent<engine::Rigidbody2D>()->velocity().x, 0);
}

TEST_F(SideSceneTest, TheClownStageCountsTheCoinsPressed) {
  Load("Clown");
  const auto& counter = *h->Find("coinCounter")->GetComponent<CoinCounter>();
  EXPECT_EQ(counter.total, 7);
  h->PointerDown({-6, -2.4f});
  h->Frames(1);
  h->PointerUp();
  // These frames run before the checks so that the coin's removal and the new label text are both
  // in place.
  h->Frames(2);
  EXPECT_EQ(h->Find("coin1"), nullptr);
  EXPECT_EQ(counter.collected, 1);
  EXPECT_EQ(h->Find("coinCount")->GetComponent<engine::Text>()->text, "1 / 7");
}

}  // namespace
}  // namespace vantor::testing
