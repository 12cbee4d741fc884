#pragma once

#include "engine/core/math.h"

#include <string>

namespace engine {

/// The way a pad's buttons and axes are numbered in the legacy input layer:
/// the A/B/X/Y family, the square/cross/circle/triangle family, or a plain
/// joystick whose numbers pass through unchanged.
enum class PadFamily { Generic, Xbox, PlayStation };

/// One change of an input device, queued by the window, an input script or a
/// test, and applied at the start of the next frame.
struct InputEvent {
  enum class Kind {
    KeyDown,
    KeyUp,
    PointerDown,
    PointerUp,
    PointerMove,
    Text,
    /// Mouse wheel: `value` notches, up positive.
    Scroll,
    /// Finger `device` touched, moved or left the screen at `screen`.
    TouchDown,
    TouchMove,
    TouchUp,
    /// A pad took joystick slot `device` (1-based); `text` is its name.
    JoystickAdded,
    /// The pad in joystick slot `device` was unplugged.
    JoystickRemoved,
    /// Axis `axis` of joystick `device` now reads `value` (-1 to 1).
    JoystickAxis,
  };
  Kind kind;
  std::string key;       // key name ("a", "escape", "space", "joystick 1 button 0", ...)
  int button = 0;        // mouse button for pointer events
  Vector2 screen{0, 0};  // pointer position in screen pixels, origin bottom-left
  bool hasPosition = false;
  std::string text;                       // typed text, or a pad's name
  int device = 0;                         // joystick slot (1-based) or finger id
  int axis = 0;                           // joystick axis number (0-based)
  float value = 0;                        // joystick axis value or wheel notches
  PadFamily family = PadFamily::Generic;  // of an added pad
};

}  // namespace engine
