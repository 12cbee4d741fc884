#pragma once

#include "game/input/controller.h"

#include <array>

/// A pad of the A/B/X/Y family: ten buttons, two sticks, a direction pad and
/// triggers, on joystick playerIndex + 1 and the axes ending in axisPlayerIndex.
class XboxController final : public Controller {
 public:
  static constexpr int kPads = 8;
  static constexpr int kButtons = 10;
  using KeyCodeTable = std::array<std::array<int, kButtons>, kPads>;
  /// Row r holds the key codes of buttons 0 to 9 of joystick r + 1.
  static const KeyCodeTable xboxKeyCodes;

  /// Pad `index` (0 to 7); throws std::out_of_range for any other.
  explicit XboxController(int index);

  const ControllerButton& A() const { return buttons_[0]; }
  const ControllerButton& B() const { return buttons_[1]; }
  const ControllerButton& X() const { return buttons_[2]; }
  const ControllerButton& Y() const { return buttons_[3]; }
  const ControllerButton& LeftBumper() const { return buttons_[4]; }
  const ControllerButton& RightBumper() const { return buttons_[5]; }
  const ControllerButton& LeftStickClick() const { return buttons_[8]; }
  const ControllerButton& RightStickClick() const { return buttons_[9]; }
  const ControllerButton& Back() const { return buttons_[6]; }
  const ControllerButton& Start() const { return buttons_[7]; }

  /// playerIndex + 1, the suffix of this pad's axis names.
  int axisPlayerIndex() const { return axisPlayerIndex_; }

  float LeftStickX() const { return leftStickX_; }
  /// Up is positive.
  float LeftStickY() const { return leftStickY_; }
  float RightStickX() const { return rightStickX_; }
  /// Up is positive.
  float RightStickY() const { return rightStickY_; }
  float DPadX() const { return dPadX_; }
  float DPadY() const { return dPadY_; }
  float LeftTrigger() const { return leftTrigger_; }
  float RightTrigger() const { return rightTrigger_; }
  float DualTrigger() const { return dualTrigger_; }

  bool RefreshAxisValues() override;

 private:
  int axisPlayerIndex_;
  float leftStickX_ = 0, leftStickY_ = 0, rightStickX_ = 0, rightStickY_ = 0;
  float dPadX_ = 0, dPadY_ = 0;
  float leftTrigger_ = 0, rightTrigger_ = 0, dualTrigger_ = 0;
};
