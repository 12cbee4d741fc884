/*
 * Makes a Bullet capsule along the chosen axis, or a sphere when the scaled height leaves no
 * straight part; each setter rebuilds the shape.
 */
#include "engine/physics3d/capsule_collider.h"

#include <btBulletCollisionCommon.h>
#include <fmt/format.h>

#include <algorithm>

namespace engine {

void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  Rebuild();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  Rebuild();
}

void CapsuleCollider::SetDirection(CapsuleAxis direction) {
  direction_ = direction;
  Rebuild();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(Vector3 scale, std::string& error) const {
  // The axis is scaled by its own factor, the radius by the larger of the other two.
  float along = scale.y, across = std::max(scale.x, scale.z);
  if (direction_ == CapsuleAxis::X) along = scale.x, across = std::max(scale.y, scale.z);
  if (direction_ == CapsuleAxis::Z) along = scale.z, across = std::max(scale.x, scale.y);
  // Radius 0.5 and height 2 along Y at scale (1, 2, 3) give r = 1.5 and h = 4, so the middle part
  // is 1 long.
  const float r = radius_ * across;
  const float h = height_ * along;
  if (!(r > 0) || !(h >= 0)) {
    error = fmt::format("radius {} and height {} cannot make a capsule", radius_, height_);
    return nullptr;
  }
  // Without this case the middle length would be zero or negative. A height of 0 is accepted and
  // ends here too.
  if (h <= 2 * r) return std::make_unique<btSphereShape>(r);
  // Bullet's capsule height runs between the centres of the end balls, not from tip to tip.
  const float middle = h - 2 * r;
  switch (direction_) {
    case CapsuleAxis::X: return std::make_unique<btCapsuleShapeX>(r, middle);
    case CapsuleAxis::Z: return std::make_unique<btCapsuleShapeZ>(r, middle);
    case CapsuleAxis::Y: break;
  }
  return std::make_unique<btCapsuleShape>(r, middle);
}

}  // namespace engine
