/*
 * Turns the size and offset into a four-cornered Box2D polygon in the body's frame; a new size
 * rebuilds the fixtures.
 */
#include "engine/physics2d/box_collider2d.h"

#include "engine/physics2d/convex_decomposition.h"

#include <fmt/format.h>

namespace engine {

void BoxCollider2D::SetSize(Vector2 size) {
  size_ = size;
  Rebuild();
}

bool BoxCollider2D::BuildShapes(const ShapeFrame& frame, std::vector<ShapeDef>& out, std::string& error) {
  const Vector2 h = size_ * 0.5f;
  std::vector<b2Vec2> corners = {frame.Point(offset_ + Vector2{-h.x, -h.y}), frame.Point(offset_ + Vector2{h.x, -h.y}),
                                 frame.Point(offset_ + Vector2{h.x, h.y}), frame.Point(offset_ + Vector2{-h.x, h.y})};
  b2PolygonShape box;
  // The negated tests refuse NaN as well as zero and negative sizes; a size that the scale shrinks
  // too far fails in MakeBox2DPolygon instead.
  if (!(size_.x > 0) || !(size_.y > 0) || !MakeBox2DPolygon(corners, box)) {
    error = fmt::format("size ({}, {}) is too small for a box", size_.x, size_.y);
    return false;
  }
  out.emplace_back(box);
  return true;
}

}  // namespace engine
