#pragma once

#include "engine/core/math.h"
#include "engine/physics2d/physics_settings.h"

#include <limits>
#include <vector>

namespace engine {

class Collider2D;
class Rigidbody2D;

/// The nearest hit of a ray or box cast; false when nothing was hit.
struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Rigidbody2D* rigidbody = nullptr;
  Vector2 point{0, 0};
  /// The hit surface's normal, facing the cast.
  Vector2 normal{0, 0};
  float distance = 0;
  /// Distance as a fraction of the cast's length.
  float fraction = 0;
  explicit operator bool() const { return collider != nullptr; }
};

/// Process-wide 2D physics settings and queries over the worlds of the loaded
/// scenes (the active scene first). Queries see triggers too.
class Physics2D {
 public:
  static const PhysicsSettings& settings();
  /// Replaces the settings; gravity applies at once to every loaded world.
  static void Configure(const PhysicsSettings& settings);
  static Vector2 gravity() { return settings().gravity; }
  static void SetGravity(Vector2 gravity);

  /// A collider whose shape contains the point, or nullptr.
  static Collider2D* OverlapPoint(Vector2 point);
  /// Every collider whose shape contains the point.
  static std::vector<Collider2D*> OverlapPointAll(Vector2 point);
  /// The first collider along the ray within `distance`; a zero direction hits nothing.
  static RaycastHit2D Raycast(Vector2 origin, Vector2 direction,
                              float distance = std::numeric_limits<float>::infinity());
  /// The first collider that a box of `size`, turned by `angle` degrees and
  /// swept from `origin` along `direction`, touches; a box overlapping at the
  /// start hits at distance 0.
  static RaycastHit2D BoxCast(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                              float distance = std::numeric_limits<float>::infinity());
};

}  // namespace engine
