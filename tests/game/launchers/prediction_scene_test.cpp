/*
 * Plays the Prediction scene with simulated pointer input and compares the flight of a released
 * shot with the line drawn while aiming. Input is queued between frames, so each press, move or
 * release needs a Frames call before its effect can be checked. Auto simulation is a static switch
 * of Physics3D, so the fixture turns it on around each test and a test that leaves it off cannot
 * disturb the next.
 */
#include "engine/core/scene_manager.h"
#include "engine/physics3d/physics3d.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/button.h"
#include "game/game_types.h"
#include "game/launchers/player_script.h"
#include "game/launchers/prediction_launcher.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;

namespace vantor::testing {
namespace {

class PredictionSceneTest : public ::testing::Test {
 protected:
  PredictionSceneTest() { Physics3D::SetAutoSimulation(true); }
  ~PredictionSceneTest() override { Physics3D::SetAutoSimulation(true); }

  std::unique_ptr<Harness> h = std::make_unique<Harness>(Harness::Options{"", game::Hooks(), 1});
};

TEST_F(PredictionSceneTest, AnAimedShotFliesThePathDrawnForIt) {
  ASSERT_TRUE(h->LoadScene("Prediction"));
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 85);
  h->Frames(2);
  auto* line = h->Find("predictor")->GetComponent<LineRenderer>();
  GameObject* formulaBird = h->Find("player");
  const Vector3 formulaStart = formulaBird->transform().position();

  h->PointerDown({-7, -2.15f});
  h->Frames(1);
  // Drags left in steps of 0.2 along a line of slope 0.4; at x = -8 the pointer is at y = -2.15 -
  // 1 * 0.4 = -2.55.
  for (float x = -7.2f; x >= -8.6f; x -= 0.2f) {
    h->PointerMove({x, -2.15f - (-7 - x) * 0.4f});
    h->Frames(1);
  }
  ASSERT_EQ(line->positionCount(), 150);
  // Aiming the launcher does not drive the formula bird as well.
  EXPECT_EQ(formulaBird->transform().position(), formulaStart);
  EXPECT_TRUE(formulaBird->transform().children().empty());

  // Taken as a copy before the release, so later changes to the line cannot alter the expected
  // path.
  const std::vector<Vector3> path = line->positions;
  h->PointerUp();
  h->Frames(1);  // the shot leaves in this frame's pointer events, after its physics
  GameObject* shot = h->Find("PredictionBird(Clone)");
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(&shot->scene(), &h->scene());
  // Each drawn point stands for one fixed step, so 150 steps after the launch the shot should be
  // at the last point.
  const auto released = h->runtime().time().fixedStepCount;
  while (h->runtime().time().fixedStepCount - released < path.size()) h->Frames(1);
  const Vector3 real = shot->transform().position();
  EXPECT_NEAR(real.x, path.back().x, 1e-3f);
  EXPECT_NEAR(real.y, path.back().y, 1e-3f);
  // The formula bird is free again once the shot is away.
  EXPECT_TRUE(formulaBird->GetComponent<playerScript>()->enabled());
}

TEST_F(PredictionSceneTest, TheBackButtonLeadsToTheMenu) {
  ASSERT_TRUE(h->LoadScene("Prediction"));
  h->Frames(1);
  auto* button = h->Find("back")->GetComponent<Button>();
  ASSERT_NE(button, nullptr);
  ASSERT_EQ(button->onClick.bindings.size(), 1u);
  EXPECT_EQ(button->onClick.bindings[0].method, "ChangeScene");
  // A click on the button, top left of the screen.
  const Vector2 world = Vector2((90 - 960) / 96.0f, (990 - 540) / 96.0f);
  // Pixel (90, 990) is (-870, 450) from the screen centre, or about (-9.06, 4.69) in world units
  // at 96 pixels each.
  h->PointerDown(world);
  h->Frames(1);
  h->PointerUp();
  h->Frames(2);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
}

}  // namespace
}  // namespace vantor::testing
