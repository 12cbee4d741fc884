#pragma once

#include "engine/physics2d/effector2d.h"

namespace engine {

/// Pushes every body in its region with a force of `forceMagnitude` at
/// `forceAngle` degrees (turned with the effector's object), and drags it.
class AreaEffector2D final : public Effector2D {
 public:
  float forceAngle_ = 0;
  float forceMagnitude_ = 0;

 protected:
  void Act(const std::vector<Touch>& touching, float dt) override;
};

}  // namespace engine
