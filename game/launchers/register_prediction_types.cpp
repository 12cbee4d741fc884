/*
 * Registers the two ways of predicting a launch, by formula and by simulation, together with the
 * launcher that drives the simulated one. Each component describes itself in a static Register,
 * which as a member can take pointers to private fields, and RegisterPredictionTypes calls the
 * three in turn.
 */
#include "game/launchers/register_prediction_types.h"

#include "engine/physics3d/physics_scene_field.h"
#include "engine/serial/type_registry.h"
#include "game/launchers/player_script.h"
#include "game/launchers/prediction_launcher.h"
#include "game/launchers/prediction_manager.h"

void PredictionManager::Register() {
  // The builder is kept in a variable because two parties add to it: Reflect from the Singleton
  // base, then this class with its own members.
  auto type = engine::TypeRegistry::Instance().Add<PredictionManager, engine::Behaviour>("PredictionManager");
  Singleton<PredictionManager>::Reflect(type);
  // The obstacles and the step count are Fields. The scene handles, worlds, copies and line are
  // Working, since Start, copyAllObstacles and predict fill them.
  type.Field("obstacles", &PredictionManager::obstacles)
      .Field("maxIterations", &PredictionManager::maxIterations)
      .Working("currentScene", &PredictionManager::currentScene)
      .Working("predictionScene", &PredictionManager::predictionScene)
      .Working("currentPhysicsScene", &PredictionManager::currentPhysicsScene)
      .Working("predictionPhysicsScene", &PredictionManager::predictionPhysicsScene)
      .Working("dummyObstacles", &PredictionManager::dummyObstacles)
      .Working("lineRenderer", &PredictionManager::lineRenderer)
      .Working("dummy", &PredictionManager::dummy)
      .Method("copyAllObstacles", &PredictionManager::copyAllObstacles);
}

void playerScript::Register() {
  // Fields are the values the code only reads; Working marks the state that Start and Update write
  // during a drag.
  engine::TypeRegistry::Instance()
      .Add<playerScript, engine::Behaviour>("playerScript")
      .Working("startPos", &playerScript::startPos)
      .Working("endPos", &playerScript::endPos)
      .Field("initPos", &playerScript::initPos)
      .Working("rigidbody", &playerScript::rigidbody)
      .Working("forceAtPlayer", &playerScript::forceAtPlayer)
      .Field("forceFactor", &playerScript::forceFactor)
      .Field("trajectoryDot", &playerScript::trajectoryDot)
      .Working("trajectoryDots", &playerScript::trajectoryDots)
      .Field("number", &playerScript::number);
}

void PredictionLauncher::Register() {
  // The tuning values keep their header defaults, such as maxPull 2.5, unless something sets them.
  engine::TypeRegistry::Instance()
      .Add<PredictionLauncher, engine::Behaviour>("PredictionLauncher")
      .Field("projectile", &PredictionLauncher::projectile)
      .Field("ball", &PredictionLauncher::ball)
      .Field("forceFactor", &PredictionLauncher::forceFactor)
      .Field("maxPull", &PredictionLauncher::maxPull)
      .Field("lowestLaunchY", &PredictionLauncher::lowestLaunchY)
      .Field("minPull", &PredictionLauncher::minPull)
      .Field("flightTime", &PredictionLauncher::flightTime)
      .Field("pauseWhileAiming", &PredictionLauncher::pauseWhileAiming)
      .Working("aiming", &PredictionLauncher::aiming)
      .Working("copied", &PredictionLauncher::copied)
      .Working("pull", &PredictionLauncher::pull)
      .Working("flying", &PredictionLauncher::flying);
}

namespace game {

void RegisterPredictionTypes() {
  PredictionManager::Register();
  playerScript::Register();
  PredictionLauncher::Register();
}

}  // namespace game
