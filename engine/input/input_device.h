#pragma once

#include <string>

namespace engine {

/// A device an action asset may be restricted to. Gamepads and joysticks name
/// their joystick slot (1-based); 0 stands for every pad.
struct InputDevice {
  enum class Kind { Keyboard, Mouse, Touchscreen, Gamepad, Joystick };
  Kind kind = Kind::Keyboard;
  int joystick = 0;

  static InputDevice Keyboard() { return {Kind::Keyboard, 0}; }
  static InputDevice Mouse() { return {Kind::Mouse, 0}; }
  static InputDevice Touchscreen() { return {Kind::Touchscreen, 0}; }
  static InputDevice Gamepad(int joystick = 0) { return {Kind::Gamepad, joystick}; }
  static InputDevice Joystick(int joystick = 0) { return {Kind::Joystick, joystick}; }

  friend bool operator==(const InputDevice&, const InputDevice&) = default;
};

}  // namespace engine
