#pragma once

#include "engine/core/math.h"

#include <string>

namespace engine {

/// One change of an input device, queued by the window or an input script and
/// applied at the start of the next frame.
struct InputEvent {
  enum class Kind { KeyDown, KeyUp, PointerDown, PointerUp, PointerMove, Text };
  Kind kind;
  std::string key;       // key name ("a", "escape", "space", "joystick 1 button 0", ...)
  int button = 0;        // mouse button for pointer events
  Vector2 screen{0, 0};  // pointer position in screen pixels, origin bottom-left
  bool hasPosition = false;
  std::string text;      // typed text
};

}  // namespace engine
