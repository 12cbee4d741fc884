#pragma once

#include <string>

namespace engine {

/// One block of the axis settings file: a named input axis or button.
struct InputAxis {
  enum class Type { KeyOrMouseButton = 0, MouseMovement = 1, JoystickAxis = 2 };

  std::string name;
  std::string descriptiveName;
  std::string descriptiveNegativeName;
  std::string negativeButton;
  std::string positiveButton;
  std::string altNegativeButton;
  std::string altPositiveButton;
  float gravity = 0;      // units per second back to 0 once no button is held
  float dead = 0;         // analog values below this read as 0
  float sensitivity = 1;  // units per second towards the target (keys); scale (analog)
  bool snap = false;      // an opposite button jumps to 0 first
  bool invert = false;
  Type type = Type::KeyOrMouseButton;
  int axis = 0;    // 0-based: mouse 0 x, 1 y, 2 wheel; joystick axis number
  int joyNum = 0;  // 0 for any pad, else the 1-based joystick
  int line = 0;    // the block's first line in its file, for messages
};

}  // namespace engine
