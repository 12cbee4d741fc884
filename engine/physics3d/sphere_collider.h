#pragma once

#include "engine/physics3d/collider.h"

namespace engine {

/// A ball of `radius` around the centre; the largest scale factor scales it.
class SphereCollider final : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);

  float radius_ = 0.5f;

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale, std::string& error) const override;
};

}  // namespace engine
