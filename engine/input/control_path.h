#pragma once

#include "engine/core/math.h"
#include "engine/input/input_device.h"
#include "engine/input/input_state.h"

#include <string>
#include <vector>

namespace engine {

/// A control named by a binding path ("<Keyboard>/space", "<Gamepad>/leftStick",
/// "<Touchscreen>/primaryTouch/press"), read from the input state. Paths are
/// case-insensitive; an empty path, or one that names no control this engine
/// has, is unbound and always reads 0.
class ControlPath {
 public:
  static ControlPath Parse(const std::string& path);

  bool bound() const { return source_ != Source::None; }
  /// Whether the control gives a 2D value (sticks, positions) rather than one number.
  bool isVector() const { return vector_; }
  /// Whether the path's device is one of `devices` (every device when null).
  bool Allows(const std::vector<InputDevice>* devices) const;
  /// The value now: (v, 0) for buttons (0 or 1) and axes, (x, y) for vectors;
  /// 0 when no allowed device has the control.
  Vector2 Read(const InputState& state, const std::vector<InputDevice>* devices) const;

 private:
  enum class Source {
    None,
    Key,
    MouseButton,
    PointerPress,
    PointerPosition,
    PointerDelta,
    Scroll,
    TouchPress,
    TouchPosition,
    TouchDelta,
    PrimaryPress,
    PrimaryPosition,
    PadButton,
    PadStick,
    PadTrigger,
  };
  enum class Part { Whole, X, Y, Up, Down, Left, Right };
  enum class Stick { Left, Right, Dpad, Joystick };
  enum class PadButton {
    South,
    East,
    West,
    North,
    LeftShoulder,
    RightShoulder,
    Select,
    Start,
    LeftStickPress,
    RightStickPress,
    Trigger,
  };

  Vector2 ReadWhole(const InputState& state, const std::vector<InputDevice>* devices) const;
  Vector2 ReadPad(const InputState& state, int joystick) const;
  bool PadAllowed(const std::vector<InputDevice>* devices, int joystick) const;

  Source source_ = Source::None;
  InputDevice::Kind device_ = InputDevice::Kind::Keyboard;
  bool vector_ = false;
  Part part_ = Part::Whole;
  std::string key_;  // legacy key name of a keyboard key
  int index_ = 0;    // mouse button, touch number, pad button, stick or trigger
};

}  // namespace engine
