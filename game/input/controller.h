#pragma once

#include "game/input/controller_button.h"

#include <string>
#include <vector>

/// One game pad read from a fixed joystick number, whether or not a pad is
/// plugged in there. The family decides the button order and the axis names.
class Controller {
 public:
  virtual ~Controller() = default;

  /// One entry per physical button; entry b is joystick button b.
  const std::vector<ControllerButton>& buttons() const { return buttons_; }
  /// The 0-based pad number; the pad reads joystick playerIndex + 1.
  int playerIndex() const { return playerIndex_; }

  /// Refreshes every button, in order.
  void RefreshButtons();
  /// Reads every analog value for this frame. At the first axis the settings
  /// lack, the input layer logs its error and the refresh stops there (false);
  /// the values not reached keep their last reading.
  virtual bool RefreshAxisValues() = 0;

 protected:
  Controller(int playerIndex, const int* keyCodes, int buttonCount);
  Controller(const Controller&) = default;
  Controller& operator=(const Controller&) = default;

  /// The value of the named axis now; false when the settings lack the name.
  static bool ReadAxis(const std::string& name, float& value);

  std::vector<ControllerButton> buttons_;
  int playerIndex_;
};
