/*
 * Binds one pad to its row of key codes and to its numbered axes. The index picks both: pad 0 uses
 * row 0 and axis suffix 1, pad 7 uses row 7 and suffix 8.
 */
#include "game/input/xbox_controller.h"

const XboxController::KeyCodeTable XboxController::xboxKeyCodes =
    JoystickKeyCodes<XboxController::kPads, XboxController::kButtons>();

XboxController::XboxController(int index)
    : Controller(index, KeyCodesOf(xboxKeyCodes, index, "XboxController"), kButtons), axisPlayerIndex_(index + 1) {}

bool XboxController::RefreshAxisValues() {
  // Holds member pointers, not addresses, so one table built on the first call serves every pad.
  // The flag is true for the two stick Y axes, whose values count up as positive.
  static const AxisRead<XboxController> reads[] = {
      {"LeftStickX", &XboxController::leftStickX_, false},
      {"LeftStickY", &XboxController::leftStickY_, true},
      {"RightStickX", &XboxController::rightStickX_, false},
      {"RightStickY", &XboxController::rightStickY_, true},
      {"DPadX", &XboxController::dPadX_, false},
      {"DPadY", &XboxController::dPadY_, false},
      {"LeftTrigger", &XboxController::leftTrigger_, false},
      {"RightTrigger", &XboxController::rightTrigger_, false},
      {"DualTrigger", &XboxController::dualTrigger_, false},
  };
  return ReadAxes(*this, reads, axisPlayerIndex_);
}
