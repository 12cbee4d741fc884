/*
 * Builds a Bullet sphere from the radius and the largest scale factor.
 */
#include "engine/physics3d/sphere_collider.h"

#include <btBulletCollisionCommon.h>
#include <fmt/format.h>

#include <algorithm>

namespace engine {

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  Rebuild();
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(Vector3 scale, std::string& error) const {
  // Radius 0.5 under scale (1, 3, 2) gives 1.5.
  const float r = radius_ * std::max({scale.x, scale.y, scale.z});
  // The negated test also refuses NaN, which `r <= 0` would let through.
  if (!(r > 0)) {
    error = fmt::format("radius {} is too small for a sphere", radius_);
    return nullptr;
  }
  return std::make_unique<btSphereShape>(r);
}

}  // namespace engine
