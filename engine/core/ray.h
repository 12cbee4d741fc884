#pragma once

#include "engine/core/math.h"

namespace engine {

/// A half-line: an origin and a direction of length 1 (or none).
struct Ray {
  Vector3 origin{0, 0, 0};
  Vector3 direction{0, 0, 0};

  /// The point `distance` along the direction from the origin.
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
