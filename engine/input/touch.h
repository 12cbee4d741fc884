#pragma once

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen in the current frame.
struct Touch {
  int fingerId = 0;
  Vector2 position{0, 0};       // screen pixels, origin bottom-left
  Vector2 deltaPosition{0, 0};  // moved since the last frame
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
