/*
 * Makes a Bullet box from the scaled size and rebuilds it when the size changes.
 */
#include "engine/physics3d/box_collider.h"

#include "engine/physics3d/bullet_math.h"

#include <btBulletCollisionCommon.h>
#include <fmt/format.h>

namespace engine {

void BoxCollider::SetSize(Vector3 size) {
  size_ = size;
  Rebuild();
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(Vector3 scale, std::string& error) const {
  const Vector3 half = size_ * scale * 0.5f;
  // Bullet takes half extents: size 2 at scale 3 gives 3. The negated tests also reject NaN.
  if (!(half.x > 0) || !(half.y > 0) || !(half.z > 0)) {
    error = fmt::format("size ({}, {}, {}) is too small for a box", size_.x, size_.y, size_.z);
    return nullptr;
  }
  return std::make_unique<btBoxShape>(bullet::ToBt(half));
}

}  // namespace engine
