#pragma once

#include "engine/core/math.h"

namespace engine {

/// An axis-aligned rectangle: its bottom-left corner and its size, y up.
struct Rect {
  Vector2 min{0, 0};
  Vector2 size{0, 0};

  Vector2 max() const { return min + size; }
  Vector2 center() const { return min + size * 0.5f; }
  /// The same rectangle with both corners multiplied by `s`.
  Rect Scaled(float s) const { return {min * s, size * s}; }
  /// Edges included, so a point on the border counts as inside.
  bool Contains(Vector2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
};

}  // namespace engine
