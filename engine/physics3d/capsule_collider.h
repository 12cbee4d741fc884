#pragma once

#include "engine/physics3d/collider.h"

namespace engine {

enum class CapsuleAxis { X, Y, Z };

/// A capsule `height` long from end to end (half balls included) along
/// `direction`, of `radius`. A capsule no longer than its width is a ball.
class CapsuleCollider final : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);
  float height() const { return height_; }
  void SetHeight(float height);
  CapsuleAxis direction() const { return direction_; }
  void SetDirection(CapsuleAxis direction);

  float radius_ = 0.5f;
  float height_ = 2;
  CapsuleAxis direction_ = CapsuleAxis::Y;

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale, std::string& error) const override;
};

}  // namespace engine
