#pragma once

#include "game/input/controller.h"

#include <array>

/// A pad of the square/cross/circle/triangle family: fourteen buttons, two
/// analog sticks, arrow keys and two analog triggers, on joystick
/// playerIndex + 1 and the axes ending in axisPlayerIndex.
class PS4Controller final : public Controller {
 public:
  static constexpr int kPads = 4;
  static constexpr int kButtons = 14;
  using KeyCodeTable = std::array<std::array<int, kButtons>, kPads>;
  /// Row r holds the key codes of buttons 0 to 13 of joystick r + 1.
  static const KeyCodeTable ps4KeyCodes;

  /// Pad `index` (0 to 3); throws std::out_of_range for any other.
  explicit PS4Controller(int index);

  const ControllerButton& Square() const { return buttons_[0]; }
  /// The cross button.
  const ControllerButton& X() const { return buttons_[1]; }
  const ControllerButton& Circle() const { return buttons_[2]; }
  const ControllerButton& Triangle() const { return buttons_[3]; }
  const ControllerButton& L1() const { return buttons_[4]; }
  const ControllerButton& R1() const { return buttons_[5]; }
  const ControllerButton& L2() const { return buttons_[6]; }
  const ControllerButton& R2() const { return buttons_[7]; }
  const ControllerButton& Share() const { return buttons_[8]; }
  const ControllerButton& Options() const { return buttons_[9]; }
  const ControllerButton& LeftStickClick() const { return buttons_[10]; }
  const ControllerButton& RightStickClick() const { return buttons_[11]; }
  const ControllerButton& PSButton() const { return buttons_[12]; }
  const ControllerButton& TouchpadButton() const { return buttons_[13]; }

  /// playerIndex + 1, the suffix of this pad's axis names.
  int axisPlayerIndex() const { return axisPlayerIndex_; }

  float LeftAnalogX() const { return leftAnalogX_; }
  /// Up is positive.
  float LeftAnalogY() const { return leftAnalogY_; }
  float RightAnalogX() const { return rightAnalogX_; }
  /// Up is positive.
  float RightAnalogY() const { return rightAnalogY_; }
  float ArrowKeysX() const { return arrowKeysX_; }
  float ArrowKeysY() const { return arrowKeysY_; }
  float L2Axis() const { return l2Axis_; }
  float R2Axis() const { return r2Axis_; }

  bool RefreshAxisValues() override;

 private:
  int axisPlayerIndex_;
  float leftAnalogX_ = 0, leftAnalogY_ = 0, rightAnalogX_ = 0, rightAnalogY_ = 0;
  float arrowKeysX_ = 0, arrowKeysY_ = 0;
  float l2Axis_ = 0, r2Axis_ = 0;
};
