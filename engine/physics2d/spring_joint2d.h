#pragma once

#include "engine/core/math.h"
#include "engine/physics2d/joint2d.h"

namespace engine {

/// A spring between an anchor of the own body and one of the connected body
/// (or a world point): it pulls and pushes towards `distance` with the given
/// frequency (0: a rigid rod) and damping ratio.
class SpringJoint2D final : public Joint2D {
 public:
  float distance() const { return distance_; }
  void SetDistance(float distance);
  void SetFrequency(float frequency);
  void SetDampingRatio(float ratio);

  /// In the own body's frame.
  Vector2 anchor_{0, 0};
  /// In the connected body's frame, or in the world without one.
  Vector2 connectedAnchor_{0, 0};
  float distance_ = 1;
  /// Measures `distance` when the joint is first made.
  bool autoConfigureDistance_ = true;
  float frequency_ = 1;
  float dampingRatio_ = 0;

 protected:
  b2Joint* CreateJoint(b2World& world, b2Body& own, b2Body& other, bool connected) override;
  void Refresh() override;

 private:
  bool distanceMeasured_ = false;
};

}  // namespace engine
