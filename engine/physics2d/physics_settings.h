#pragma once

#include "engine/core/math.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// World settings of 2D physics, from content/settings/physics.json.
struct PhysicsSettings {
  Vector2 gravity{0, -9.81f};
  float fixedTimestep = 0.02f;
  int velocityIterations = 8;
  int positionIterations = 3;
  bool allowSleeping = true;
  /// Time of impact between moving bodies and static ones (Box2D's continuous
  /// physics); off, every body moves in plain steps.
  bool continuousPhysics = true;
  /// Collision layers by name; "Default" is always layer 0, the list adds the
  /// others in order (at most kMaxLayers in all).
  std::vector<std::string> layers{"Default"};
  /// Pairs of layers whose colliders pass through each other.
  std::vector<std::pair<std::string, std::string>> ignoredCollisions;

  static constexpr int kMaxLayers = 16;

  /// The index of a layer, or -1 when no layer has that name.
  int LayerIndex(const std::string& name) const;
  /// The layers a collider of layer `index` collides with, one bit per layer.
  std::uint16_t CollisionMask(int index) const;

  /// Reads `file`; a missing file gives the defaults, a bad one logs one error
  /// line naming the file and the field and keeps the defaults for that field.
  static PhysicsSettings Load(const std::filesystem::path& file);
};

}  // namespace engine
