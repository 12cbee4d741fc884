#pragma once

/// One physical button of a pad, read through its joystick key code. Exactly
/// one of the four states holds after each Refresh; none before the first.
class ControllerButton {
 public:
  /// A button bound to `joystickCode` (330 + 20 j + b for button b of joystick j).
  explicit ControllerButton(int joystickCode) : joystickButtonCode_(joystickCode) {}

  int joystickButtonCode() const { return joystickButtonCode_; }
  /// Went down this frame.
  bool IsPressed() const { return isPressed_; }
  /// Down since an earlier frame.
  bool IsHolding() const { return isHolding_; }
  /// Came up this frame.
  bool IsReleased() const { return isReleased_; }
  /// Up since an earlier frame.
  bool IsReady() const { return isReady_; }

  /// Sets the four states from the key's state in the current frame.
  void Refresh();

 private:
  int joystickButtonCode_;
  bool isPressed_ = false;
  bool isHolding_ = false;
  bool isReleased_ = false;
  bool isReady_ = false;
};
