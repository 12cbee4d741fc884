#pragma once

#include "engine/core/math.h"

#include <filesystem>

namespace engine {

/// World settings of 2D physics, from content/settings/physics.json.
struct PhysicsSettings {
  Vector2 gravity{0, -9.81f};
  float fixedTimestep = 0.02f;
  int velocityIterations = 8;
  int positionIterations = 3;
  bool allowSleeping = true;

  /// Reads `file`; a missing file gives the defaults, a bad one logs one error
  /// line naming the file and the field and keeps the defaults for that field.
  static PhysicsSettings Load(const std::filesystem::path& file);
};

}  // namespace engine
