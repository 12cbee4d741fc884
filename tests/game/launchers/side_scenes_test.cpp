/*
 * Plays the Level1, Slingshot and Launchers scenes with simulated drags and checks where the
 * camera and the launched bodies end up. Shoot performs the whole gesture, and Track then runs
 * frames while widening the range variables its caller owns, so calls can be chained or the range
 * reset between shots. Camera bounds allow for the shake on top of the level's edges. The last
 * test runs on a temporary content folder, which must outlive the harness that uses it.
 */
#include "engine/camrig/camera_brain.h"
#include "engine/camrig/camera_noise.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/ui/button.h"
#include "game/level/bird_new.h"
#include "tests/game/level/level_fixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace vantor::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

class SideSceneTest : public LevelTest {
 protected:
  Vector3 CameraAt() { return h->Find("camera")->transform().position(); }
  /// Press at `from`, drag to `to` over a few frames, release.
  void Shoot(Vector2 from, Vector2 to) {
    h->PointerDown(from);
    h->Frames(1);
    for (int i = 1; i <= 4; ++i) {
      // The last step has factor 4/4 and lands exactly on `to`. A drag from x = -7 to -8.7 passes
      // -7.425, -7.85 and -8.275 on the way.
      h->PointerMove(from + (to - from) * (static_cast<float>(i) / 4));
      h->Frames(1);
    }
    h->PointerUp();
    h->Frames(1);
  }
  /// Runs `seconds` and gives the camera's x range and largest |y| meanwhile.
  void Track(float seconds, float& minX, float& maxX, float& maxAbsY) {
    const double end = h->runtime().time().time + seconds;
    // The small slack absorbs rounding in the summed time; without it, a sum just short of the end
    // would run one more frame.
    while (h->runtime().time().time + 1e-9 < end) {
      h->Frames(1);
      const Vector3 c = CameraAt();
      minX = std::min(minX, c.x);
      maxX = std::max(maxX, c.x);
      maxAbsY = std::max(maxAbsY, std::abs(c.y));
    }
  }
};

// The view is 20 x 11.25 and the level 25.5 wide: its centre may go from 0 to 5.5.
constexpr float kRightmostCentre = 5.5f;
// Shake noise at gains 2 moves the view by at most twice its profile's amplitudes.
constexpr float kShakeReach = 2 * (0.07f + 0.025f);

TEST_F(SideSceneTest, InALevelTheCameraFollowsTheBirdInsideTheLevelShakesOnLandingAndReturnsForTheNextBird) {
  ASSERT_TRUE(h->LoadScene("Level1"));
  h->Frames(2);
  EXPECT_EQ(CameraAt(), Vector3(0, 0, -10)) << "at rest the sling's view is the level's first screen";
  // The follow camera is a child of the bird, so this noise belongs to the first bird's camera
  // only.
  auto* noise = h->Find("bird1")->transform().Find("FollowCam")->gameObject().GetComponent<engine::CameraNoise>();
  ASSERT_NE(noise, nullptr);

  // Full pull down and back at 45 degrees: a long flight to the right wall.
  Shoot({-7, -2.15f}, {-8.7f, -3.85f});
  float minX = 0, maxX = 0, maxAbsY = 0;
  bool shook = false;
  const double end = h->runtime().time().time + 4;
  while (h->runtime().time().time < end) {
    // The flight is tracked in slices of 0.1 s so that the noise gain can be sampled between them.
    // One long Track call would miss a shake that starts and ends within it.
    Track(0.1f, minX, maxX, maxAbsY);
    shook = shook || noise->amplitudeGain == 2;
  }
  EXPECT_GT(maxX, 2) << "the flight is followed to the right";
  // The view may reach 5.5 plus a shake of 2 * 0.095 = 0.19, so 5.69 at most.
  EXPECT_LE(maxX, kRightmostCentre + kShakeReach);
  EXPECT_GE(minX, -kShakeReach) << "never left of the level";
  EXPECT_LE(maxAbsY, kShakeReach) << "the level is one view high";
  EXPECT_TRUE(shook) << "the landing on the ground shakes the view";

  // Four seconds of the delay have already been tracked. This runs the rest and 1.5 s more, which
  // gives the camera time to travel back.
  h->Seconds(BirdNew::kResetDelay - 4 + 1.5f);
  ASSERT_TRUE(h->Find("bird2")->activeSelf());
  auto* brain = h->Find("camera")->GetComponent<engine::CameraBrain>();
  // Compares the camera object itself, because a position at the sling alone would not show which
  // bird's camera is live.
  EXPECT_EQ(&brain->liveCamera->gameObject(), &h->Find("bird2")->transform().Find("FollowCam")->gameObject());
  EXPECT_NEAR(CameraAt().x, 0, 1e-3f) << "back at the sling for the next bird";
}

TEST_F(SideSceneTest, TheSlingshotSceneFollowsEachShotAndLoadsTheNextBirdAtTheSling) {
  ASSERT_TRUE(h->LoadScene("Slingshot"));
  h->Frames(2);
  EXPECT_EQ(CameraAt(), Vector3(0, 0, -10));
  Shoot({-7, -2.2f}, {-8.8f, -3.0f});
  float minX = 0, maxX = 0, maxAbsY = 0;
  // Stops just before the two-second reload, so the range covers the first flight only.
  Track(1.9f, minX, maxX, maxAbsY);
  EXPECT_GT(maxX, 1) << "the first shot is followed";
  EXPECT_LE(maxX, kRightmostCentre + kShakeReach);
  h->Seconds(2.5f);
  EXPECT_NEAR(CameraAt().x, 0, kShakeReach) << "the next bird waits at the sling and the view with it";
  EXPECT_TRUE(h->log.At(engine::LogLevel::Error).empty());

  Shoot({-7, -2.2f}, {-8.6f, -2.4f});
  // Without this reset, the maximum left by the first shot would satisfy the check for the second.
  minX = maxX = maxAbsY = 0;
  Track(1.9f, minX, maxX, maxAbsY);
  EXPECT_GT(maxX, 1) << "and so is the second";
}

TEST_F(SideSceneTest, TheLaunchersSceneFlingsTheCatapultBallsInTurnAndRespawnsTheFallingBall) {
  ASSERT_TRUE(h->LoadScene("Launchers"));
  h->Frames(2);
  auto& ball1 = Get<engine::Rigidbody2D>("ball1");
  const Vector2 hook = Get<engine::Rigidbody2D>("catapultHook").position();
  // The pull is given relative to the hook, 1.8 left and 0.8 down, so the test does not depend on
  // where the scene places the catapult.
  Shoot(ball1.position(), hook + Vector2(-1.8f, -0.8f));
  h->Seconds(0.5f);
  EXPECT_GT(ball1.position().x, hook.x + 1) << "flung past the hook";
  h->Seconds(2);
  // By now one ball has been flung: the second has taken its turn and the third must still wait.
  EXPECT_TRUE(h->Find("ball2")->activeSelf());
  EXPECT_FALSE(h->Find("ball3")->activeSelf());
  bool respawned = false;
  for (const auto& go : h->scene().objects()) respawned = respawned || go->name == "NewBall(Clone)";
  EXPECT_TRUE(respawned) << "the falling ball came back after touching the ground";
  EXPECT_TRUE(h->log.At(engine::LogLevel::Error).empty());
  EXPECT_TRUE(h->log.At(engine::LogLevel::Warning).empty());
}

TEST_F(SideSceneTest, TheBackButtonsOfBothScenesLeadToTheMenu) {
  // The game's content with a stand-in menu scene.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("vantor-back-" + std::to_string(::getpid()));
  // The process id in the folder name keeps parallel test runs apart. The scenes folder is a real
  // directory, so the menu can be written there without touching the source content; the other
  // folders are only linked.
  std::filesystem::create_directories(root / "scenes");
  for (const char* dir : {"templates", "sprites", "sounds", "settings", "animation"})
    std::filesystem::create_directory_symlink(std::filesystem::path(VANTOR_SOURCE_DIR "/content") / dir, root / dir);
  for (const char* scene : {"build", "Slingshot", "Launchers"})
    std::filesystem::copy_file(
        std::filesystem::path(VANTOR_SOURCE_DIR "/content/scenes") / (std::string(scene) + ".json"),
        root / "scenes" / (std::string(scene) + ".json"));
  // The temporary stream closes at the end of this statement, so the file is complete before a
  // scene change reads it.
  std::ofstream(root / "scenes/Menu.json") << R"({"name": "Menu", "objects": []})";
  for (const char* scene : {"Slingshot", "Launchers"}) {
    // Each scene gets a fresh harness on the temporary root, so the second does not start from the
    // menu the first one reached.
    Restart(root.string());
    ASSERT_TRUE(h->LoadScene(scene)) << scene;
    h->Frames(1);
    engine::Transform* button = h->Find("back")->transform().Find("BackButton");
    ASSERT_NE(button, nullptr) << scene;
    button->gameObject().GetComponent<engine::Button>()->Press();
    h->Frames(1);
    EXPECT_EQ(h->scene().name(), "Menu") << scene;
    EXPECT_EQ(h->scene().buildIndex(), 1) << scene;
  }
  // The harness goes first, so nothing is still running on the folder when it is deleted. Removing
  // the folder deletes the links, not the directories they point to.
  h.reset();
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

}  // namespace
}  // namespace vantor::testing
