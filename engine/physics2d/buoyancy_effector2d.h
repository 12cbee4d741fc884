#pragma once

#include "engine/physics2d/effector2d.h"

namespace engine {

/// A fluid below `surfaceLevel` (a height in the effector's object frame) of
/// `density`: lifts the part of each body under the surface against gravity at
/// the centre of that part, and drags it in proportion to how much is under.
class BuoyancyEffector2D final : public Effector2D {
 public:
  /// The world height of the surface.
  float SurfaceY() const;

  float surfaceLevel_ = 0;
  float density_ = 2;

 protected:
  void Act(const std::vector<Touch>& touching, float dt) override;
};

/// The area and centroid of the part of a fixture below the height `surface`.
struct SubmergedPart {
  float area = 0;
  b2Vec2 centroid{0, 0};
};
SubmergedPart Submerged(const b2Fixture& fixture, float surface);

}  // namespace engine
