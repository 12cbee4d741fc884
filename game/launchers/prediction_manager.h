#pragma once

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/physics3d/physics_scene.h"
#include "engine/render/line_renderer.h"
#include "game/input/singleton.h"

#include <cstdint>
#include <vector>

/// Predicts a launch by simulation: keeps an invisible scene with a 3D world of
/// its own, copies the playing scene's obstacles into it, and for a prediction
/// launches a copy of the projectile there, steps that world and draws the
/// copy's positions as a line. The same physics as the real flight, so bounces
/// are predicted too. While it exists it steps the playing scene's 3D world
/// itself: automatic stepping is off from its first frame on, for good.
class PredictionManager : public Singleton<PredictionManager> {
 public:
  /// Its direct children are the obstacles to copy.
  engine::Ref<engine::GameObject> obstacles;
  /// Simulated steps, and line points, per prediction.
  std::int32_t maxIterations = 0;

  /// Copies every direct child of `obstacles` that carries a 3D collider into
  /// the prediction scene, invisible. Each call copies them again.
  void copyAllObstacles();
  /// Draws the path of `subject` (an object or template with a 3D Rigidbody)
  /// launched from `currentPosition` with the impulse `force`. Nothing while
  /// either world is gone.
  void predict(engine::GameObject* subject, engine::Vector3 currentPosition, engine::Vector3 force);

  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  static void Register();

 private:
  void killAllObstacles();

  engine::SceneHandle currentScene;
  engine::SceneHandle predictionScene;
  engine::PhysicsScene currentPhysicsScene;
  engine::PhysicsScene predictionPhysicsScene;
  std::vector<engine::Ref<engine::GameObject>> dummyObstacles;
  engine::Ref<engine::LineRenderer> lineRenderer;
  engine::Ref<engine::GameObject> dummy;
};
