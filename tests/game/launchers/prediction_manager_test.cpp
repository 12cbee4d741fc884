/*
 * Checks a trajectory prediction that runs real 3D physics in a second scene named Prediction.
 * PredictionManager switches automatic stepping off, steps the playing world itself, copies
 * obstacles with colliders into the prediction scene, and flies a copy of the projectile there to
 * fill a line. The obstacles have to be copied before predict, or the flight has nothing to bounce
 * off. Automatic stepping is a process-wide setting that the manager does not turn back on, so the
 * fixture does that around each test.
 */
#include "game/launchers/prediction_manager.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/rigidbody.h"
#include "engine/render/sprite_renderer.h"
#include "engine/serial/instantiate.h"
#include "game/game_types.h"
#include "game/launchers/prediction_launcher.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace engine;

namespace vantor::testing {
namespace {

/// A wall to bounce off, a floor, a child without a collider, the manager with
/// its line, and a launcher that only serves to reach the projectile template.
std::string PredictionScene(int maxIterations, bool keepAlive = false) {
  // The wall has a bounciness of 1 so that the predicted path visibly turns back. The sign has a
  // sprite but no collider, to be left out of the copies.
  return R"({ "name": "PredictionTest", "objects": [
    { "id": "obstacles", "children": [
      { "id": "floor", "position": [0, -4, 0], "components": [ { "type": "BoxCollider", "size": [40, 1, 4] } ] },
      { "id": "wall", "position": [4, 0, 0], "components": [
        { "type": "SpriteRenderer", "sprite": "sprites/level/stone_post.svg" },
        { "type": "BoxCollider", "size": [0.5, 8, 4], "bounciness": 1 } ] },
      { "id": "sign", "position": [0, 3, 0], "components": [ { "type": "SpriteRenderer", "sprite": "sprites/level/star.svg" } ] } ] },
    { "id": "predictor", "components": [ { "type": "LineRenderer" },
      { "type": "PredictionManager", "obstacles": { "ref": "obstacles" }, "maxIterations": )" +
         std::to_string(maxIterations) + R"(, "keepAlive": )" + (keepAlive ? "true" : "false") + R"( } ] },
    { "id": "launcher", "components": [ { "type": "PredictionLauncher", "projectile": { "template": "PredictionBird" } } ] }
  ] })";
}

class PredictionManagerTest : public ::testing::Test {
 protected:
  // Set before and after each test, since Physics3D keeps the setting beyond scenes and harnesses,
  // and a manager from another test may have left it off.
  PredictionManagerTest() { Physics3D::SetAutoSimulation(true); }
  ~PredictionManagerTest() override { Physics3D::SetAutoSimulation(true); }

  void Load(int maxIterations, bool keepAlive = false) {
    ASSERT_TRUE(h->LoadText(PredictionScene(maxIterations, keepAlive)));
    h->Frames(2);  // the manager's first frame has run
    manager = h->Find("predictor")->GetComponent<PredictionManager>();
    line = h->Find("predictor")->GetComponent<LineRenderer>();
    // The launcher is just the way to get the projectile template loaded; the tests pass that
    // template to predict and Instantiate themselves.
    projectile = h->Find("launcher")->GetComponent<PredictionLauncher>()->projectile.get();
    ASSERT_TRUE(manager && line && projectile);
  }
  /// The objects of the prediction scene with that name.
  int CountInPrediction(const std::string& name) {
    // Counts root objects only, so a child that came along inside a copy would not be counted as a
    // copy of its own.
    int n = 0;
    for (Scene* s : h->runtime().loadedScenes())
      if (s->name() == "Prediction")
        for (const auto& go : s->objects()) n += go->name == name && !go->transform().parent();
    return n;
  }
  Scene* PredictionSceneOrNull() {
    for (Scene* s : h->runtime().loadedScenes())
      if (s->name() == "Prediction") return s;
    return nullptr;
  }
  void StepsOf(int count) {
    // Waits for a number of physics steps rather than frames, because a frame need not contain
    // exactly one step. It may overshoot if a frame runs several.
    const auto until = h->runtime().time().fixedStepCount + static_cast<std::uint64_t>(count);
    while (h->runtime().time().fixedStepCount < until) h->Frames(1);
  }

  std::unique_ptr<Harness> h = std::make_unique<Harness>(Harness::Options{"", game::Hooks(), 1});
  PredictionManager* manager = nullptr;
  LineRenderer* line = nullptr;
  GameObject* projectile = nullptr;
};

TEST_F(PredictionManagerTest, ItsFirstFrameSwitchesAutomaticSteppingOffAndMakesThePredictionScene) {
  Load(10);
  EXPECT_FALSE(Physics3D::autoSimulation());
  ASSERT_NE(PredictionSceneOrNull(), nullptr);
  // The playing scene's world still moves: the manager steps it.
  GameObject* shot = Instantiate(projectile, {0, 2, 0}, Quaternion(1, 0, 0, 0));
  StepsOf(10);
  // Falling at all proves the manual stepping, since automatic stepping was checked to be off
  // above.
  EXPECT_LT(shot->transform().position().y, 1.9f);
}

TEST_F(PredictionManagerTest, CopiesEveryObstacleWithAColliderInvisiblyEachTimeItIsAsked) {
  Load(10);
  manager->copyAllObstacles();
  // A second call adds a second set instead of replacing the first, hence the counts of 2 below.
  manager->copyAllObstacles();
  h->Frames(1);
  EXPECT_EQ(CountInPrediction("floor(Clone)"), 2);
  EXPECT_EQ(CountInPrediction("wall(Clone)"), 2);
  EXPECT_EQ(CountInPrediction("sign(Clone)"), 0);  // no collider: skipped
  for (const auto& go : PredictionSceneOrNull()->objects()) {
    // The floor has no SpriteRenderer, so the lookup may come back null and such copies are
    // skipped.
    if (auto* r = go->GetComponent<SpriteRenderer>()) {
      EXPECT_FALSE(r->enabled()) << go->name;
    }
  }
  // Nothing was left behind in the playing scene.
  int inPlay = 0;
  for (const auto& go : h->scene().objects()) inPlay += go->name.find("(Clone)") != std::string::npos;
  EXPECT_EQ(inPlay, 0);
}

TEST_F(PredictionManagerTest, ThePredictedPathIsTheRealFlightBounceIncluded) {
  Load(120);
  // Has to come before predict: the prediction scene holds no wall or floor until they are copied
  // in.
  manager->copyAllObstacles();
  const Vector3 from{-2, -1, 0};
  const Vector3 impulse{9, 3, 0};  // into the wall at x = 4, back off it and down onto the floor
  manager->predict(projectile, from, impulse);
  ASSERT_EQ(line->positionCount(), 120);
  const Vector3 predicted = line->GetPosition(119);
  // Starts lower than any x on the path, so the first point replaces it.
  float furthest = -100;
  for (const Vector3& p : line->positions) furthest = std::max(furthest, p.x);
  // The wall's near face is at 4 - 0.25 = 3.75, so a path that stays under 4 did not pass through.
  // The next check makes sure that it also came back by more than one unit.
  EXPECT_LT(furthest, 4.0f);  // it bounced off the wall instead of passing it
  EXPECT_LT(predicted.x, furthest - 1);

  // Uses the same template, start and impulse as the prediction, and no frame runs in between, so
  // both flights begin from equal conditions.
  GameObject* shot = Instantiate(projectile, from, Quaternion(1, 0, 0, 0));
  shot->GetComponent<Rigidbody>()->AddForce(impulse, ForceMode::Impulse);
  // Read before the first frame, so that the first step of the real flight pairs with point 0 of
  // the line.
  const auto launched = h->runtime().time().fixedStepCount;
  h->Frames(1);  // the copy goes at the end of this frame
  EXPECT_EQ(CountInPrediction("PredictionBird(Clone)"), 0);
  // Point i is the position after i + 1 steps; the real flight passes through every one.
  for (int i = 0; i < 120; ++i) {
    while (h->runtime().time().fixedStepCount - launched < static_cast<std::uint64_t>(i) + 1) h->Frames(1);
    const Vector3 real = shot->transform().position();
    // Ends the test at the first point that differs; past a bounce one small deviation would
    // otherwise report a failure for nearly every later point.
    ASSERT_NEAR(real.x, line->GetPosition(i).x, 1e-3f) << "point " << i;
    ASSERT_NEAR(real.y, line->GetPosition(i).y, 1e-3f) << "point " << i;
  }
  EXPECT_NEAR(shot->transform().position().x, predicted.x, 1e-3f);
  EXPECT_NEAR(shot->transform().position().y, predicted.y, 1e-3f);
}

TEST_F(PredictionManagerTest, DestroyingTheManagerRemovesItsCopies) {
  Load(10);
  manager->copyAllObstacles();
  h->Frames(1);
  ASSERT_EQ(CountInPrediction("wall(Clone)"), 1);
  // The destruction takes effect with the next frame, and the copies have to be gone by then too.
  engine::Destroy(&manager->gameObject());
  h->Frames(1);
  EXPECT_EQ(CountInPrediction("wall(Clone)"), 0);
  EXPECT_EQ(CountInPrediction("floor(Clone)"), 0);
  EXPECT_NE(PredictionSceneOrNull(), nullptr);  // the scene itself stays until the next load
}

TEST_F(PredictionManagerTest, NoIterationsLeaveAnEmptyLineAndStillRemoveTheCopy) {
  Load(0);
  // Gives the line three points first, so the 0 checked below has to come from predict and not
  // from an empty start.
  line->SetPositionCount(3);
  manager->predict(projectile, {0, 0, 0}, {1, 1, 0});
  EXPECT_EQ(line->positionCount(), 0);
  // The copy is marked for destruction at once but stays in the scene until the frame ends, so it
  // is still counted here.
  EXPECT_EQ(CountInPrediction("PredictionBird(Clone)"), 1);
  h->Frames(1);
  EXPECT_EQ(CountInPrediction("PredictionBird(Clone)"), 0);
}

TEST_F(PredictionManagerTest, PredictDoesNothingOnceTheWorldsAreGoneAndSteppingStaysOff) {
  // keepAlive carries the manager and the line on its object over the next load, so the pointers
  // to both stay valid after it. The projectile's launcher is not kept.
  Load(30, /*keepAlive=*/true);
  manager->predict(projectile, {0, 0, 0}, {1, 1, 0});
  ASSERT_EQ(line->positionCount(), 30);
  ASSERT_TRUE(h->LoadText(R"({ "name": "Next", "objects": [
    { "id": "box", "position": [0, 5, 0], "components": [ { "type": "Rigidbody" }, { "type": "SphereCollider" } ] } ] })"));
  ASSERT_TRUE(PredictionManager::isInstanceAlive());
  EXPECT_EQ(PredictionSceneOrNull(), nullptr);  // unloaded with its scene
  // A line of 2 points tells a skipped call from one that ran, which would have left 30.
  line->SetPositionCount(2);
  manager->predict(projectile, {0, 0, 0}, {1, 1, 0});
  EXPECT_EQ(line->positionCount(), 2);
  h->Frames(30);
  EXPECT_FALSE(Physics3D::autoSimulation());
  // The box has a body and nothing under it, so one step of its world would already change y.
  // Exact equality shows that none was taken.
  EXPECT_EQ(h->Find("box")->transform().position().y, 5);  // nobody steps the new world
}

TEST_F(PredictionManagerTest, WithoutTheManagerSteppingStaysOffAfterTheScene) {
  Load(10);
  // Here keepAlive is false, so the manager goes with its scene. Its end does not bring automatic
  // stepping back, and the box hangs still for that reason.
  ASSERT_TRUE(h->LoadText(R"({ "name": "Next", "objects": [
    { "id": "box", "position": [0, 5, 0], "components": [ { "type": "Rigidbody" }, { "type": "SphereCollider" } ] } ] })"));
  EXPECT_FALSE(PredictionManager::isInstanceAlive());
  h->Frames(30);
  EXPECT_FALSE(Physics3D::autoSimulation());
  EXPECT_EQ(h->Find("box")->transform().position().y, 5);
}

TEST_F(PredictionManagerTest, ADuplicateManagerMakesNoSceneOfItsOwn) {
  // Two managers start in one scene. One stays as the instance and the other has its whole object
  // removed; the checks below expect that to be b, with a single prediction scene left.
  ASSERT_TRUE(h->LoadText(R"({ "name": "Two", "objects": [
    { "id": "a", "components": [ { "type": "LineRenderer" }, { "type": "PredictionManager" } ] },
    { "id": "b", "components": [ { "type": "LineRenderer" }, { "type": "PredictionManager" } ] } ] })"));
  h->Frames(2);
  int predictionScenes = 0;
  for (Scene* s : h->runtime().loadedScenes()) predictionScenes += s->name() == "Prediction";
  EXPECT_EQ(predictionScenes, 1);
  EXPECT_EQ(h->Find("b"), nullptr);
}

}  // namespace
}  // namespace vantor::testing
