#pragma once

#include "engine/core/math.h"

namespace engine {

/// Process-wide 3D physics settings.
class Physics3D {
 public:
  static Vector3 gravity();
  /// Applies at once to every loaded 3D world.
  static void SetGravity(Vector3 gravity);

  /// Whether the engine steps the 3D world of every loaded scene at each fixed
  /// step. On at start; it stays as last set, across scene loads, until set again.
  /// While it is off, only PhysicsScene::Simulate steps a world.
  static bool autoSimulation();
  static void SetAutoSimulation(bool on);

  /// Bodies slower than these (units and radians per second) for two seconds fall asleep.
  static constexpr float kSleepLinearSpeed = 0.1f;
  static constexpr float kSleepAngularSpeed = 0.1f;
  /// Solver iterations of every world.
  static constexpr int kSolverIterations = 10;
};

}  // namespace engine
