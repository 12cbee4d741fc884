/*
 * Makes one Box2D circle at the offset in the body's frame; a new radius rebuilds it.
 */
#include "engine/physics2d/circle_collider2d.h"

#include <fmt/format.h>

namespace engine {

void CircleCollider2D::SetRadius(float radius) {
  radius_ = radius;
  Rebuild();
}

bool CircleCollider2D::BuildShapes(const ShapeFrame& frame, std::vector<ShapeDef>& out, std::string& error) {
  const float r = frame.Length(radius_);
  // Tests the scaled radius, so a usable radius_ on a tiny object fails too, as does NaN.
  if (!(r > b2_linearSlop)) {
    error = fmt::format("radius {} is too small for a circle", radius_);
    return false;
  }
  b2CircleShape circle;
  circle.m_p = frame.Point(offset_);
  circle.m_radius = r;
  out.emplace_back(circle);
  return true;
}

}  // namespace engine
