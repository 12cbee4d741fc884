#pragma once

#include "engine/core/math.h"

namespace engine {

/// What the rig decides about a 2D view: its centre in the world plane and its roll.
struct CameraPose {
  Vector2 centre{0, 0};
  /// Degrees about the view axis, counter-clockwise.
  float roll = 0;
};

/// The pose `t` (0..1) of the way from `a` to `b`.
inline CameraPose BlendPoses(const CameraPose& a, const CameraPose& b, float t) {
  return {a.centre + (b.centre - a.centre) * t, a.roll + (b.roll - a.roll) * t};
}

}  // namespace engine
