/*
 * Builds a capsule from a rectangle and two full circles centred on its ends, or from one circle
 * when there is hardly any straight part. Sizes are scaled first, then the shapes are placed with
 * a frame whose scale is 1. The setters store their value and rebuild.
 */
#include "engine/physics2d/capsule_collider2d.h"

#include "engine/physics2d/convex_decomposition.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine {

void CapsuleCollider2D::SetSize(Vector2 size) {
  size_ = size;
  Rebuild();
}

void CapsuleCollider2D::SetDirection(CapsuleDirection2D direction) {
  direction_ = direction;
  Rebuild();
}

bool CapsuleCollider2D::BuildShapes(const ShapeFrame& frame, std::vector<ShapeDef>& out, std::string& error) {
  if (!(size_.x > 0) || !(size_.y > 0)) {
    error = fmt::format("size ({}, {}) is too small for a capsule", size_.x, size_.y);
    return false;
  }
  // Work in the scaled frame so that the ends stay round under uneven scale.
  const bool vertical = direction_ == CapsuleDirection2D::Vertical;
  // Width and length follow the direction, not x and y. Size (0.5, 1) upright at scale (1, 2)
  // gives width 0.5, length 2, r 0.25 and half 0.75.
  const float width = std::fabs((vertical ? size_.x : size_.y) * (vertical ? frame.scale.x : frame.scale.y));
  const float length = std::fabs((vertical ? size_.y : size_.x) * (vertical ? frame.scale.y : frame.scale.x));
  const float r = width * 0.5f;
  if (!(r > b2_linearSlop)) {
    error = fmt::format("size ({}, {}) is too small for a capsule", size_.x, size_.y);
    return false;
  }
  // The scale is already in r, half and centre; leaving it in the frame would apply it twice.
  ShapeFrame unscaled = frame;
  unscaled.scale = {1, 1};
  const Vector2 centre{offset_.x * frame.scale.x, offset_.y * frame.scale.y};
  // Distance from the centre to each end circle's centre; a capsule wider than it is long is
  // clamped to 0 and becomes a circle of its width.
  const float half = std::max(0.0f, length * 0.5f - r);
  const Vector2 axis = vertical ? Vector2{0, 1} : Vector2{1, 0};
  const Vector2 across = vertical ? Vector2{1, 0} : Vector2{0, 1};
  b2CircleShape end;
  end.m_radius = r;
  if (half <= b2_linearSlop) {
    end.m_p = unscaled.Point(centre);
    out.emplace_back(end);
    return true;
  }
  std::vector<b2Vec2> body = {
      unscaled.Point(centre - axis * half - across * r), unscaled.Point(centre - axis * half + across * r),
      unscaled.Point(centre + axis * half + across * r), unscaled.Point(centre + axis * half - across * r)};
  b2PolygonShape middle;
  if (!MakeBox2DPolygon(body, middle)) {
    error = fmt::format("size ({}, {}) is too small for a capsule", size_.x, size_.y);
    return false;
  }
  out.emplace_back(middle);
  end.m_p = unscaled.Point(centre + axis * half);
  out.emplace_back(end);
  end.m_p = unscaled.Point(centre - axis * half);
  out.emplace_back(end);
  return true;
}

}  // namespace engine
