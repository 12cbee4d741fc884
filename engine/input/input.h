#pragma once

#include "engine/core/math.h"
#include "engine/input/input_state.h"
#include "engine/input/input_system.h"

#include <string>
#include <vector>

namespace engine {

/// Legacy input as components read it, from the running input system.
class Input {
 public:
  static bool GetKey(const std::string& name);
  static bool GetKeyDown(const std::string& name);
  static bool GetKeyUp(const std::string& name);
  /// Joystick button key codes (330 + 20 j + b) and other key codes.
  static bool GetKey(int code);
  static bool GetKeyDown(int code);
  static bool GetKeyUp(int code);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  /// Wheel notches this frame as (0, y), up positive.
  static Vector2 mouseScrollDelta();
  /// Pointer position in screen pixels, origin bottom-left, z = 0.
  static Vector3 mousePosition();
  static const std::string& inputString();
  static bool anyKey();
  static bool anyKeyDown();

  /// The smoothed value of a named axis of the axis settings; 0 with one
  /// error line per name when the settings lack it.
  static float GetAxis(const std::string& name);
  /// The value of a named axis without smoothing.
  static float GetAxisRaw(const std::string& name);
  /// Whether a named button is held; false with one error line per unknown name.
  static bool GetButton(const std::string& name);
  static bool GetButtonDown(const std::string& name);
  static bool GetButtonUp(const std::string& name);

  /// One name per pad opened so far; "" where that pad was unplugged.
  static std::vector<std::string> GetJoystickNames();

  static int touchCount();
  /// Touch `index` of touchCount(); a default touch when out of range.
  static Touch GetTouch(int index);
};

/// While one lives, the legacy Input calls read `state` instead of the device's:
/// code that plays recorded input (an attract screen) runs the game's own
/// pointer handlers on it, while the player's real input stays apart. It stands
/// in on the current runtime's input system (none: it does nothing); stand-ins
/// nest, and the innermost one is read.
class InputStandIn {
 public:
  explicit InputStandIn(const InputState& state);
  ~InputStandIn();
  InputStandIn(const InputStandIn&) = delete;
  InputStandIn& operator=(const InputStandIn&) = delete;

 private:
  InputSystem* system_;
  const InputState* previous_ = nullptr;
};

}  // namespace engine
