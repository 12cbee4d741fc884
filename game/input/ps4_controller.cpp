/*
 * Supplies the PS4 family's key codes and axis names, and leaves the button setup and the reading
 * itself to Controller.
 */
#include "game/input/ps4_controller.h"

const PS4Controller::KeyCodeTable PS4Controller::ps4KeyCodes =
    JoystickKeyCodes<PS4Controller::kPads, PS4Controller::kButtons>();

// An index outside the table throws from KeyCodesOf while the base's arguments are evaluated, so
// no pad is built.
PS4Controller::PS4Controller(int index)
    : Controller(index, KeyCodesOf(ps4KeyCodes, index, "PS4Controller"), kButtons), axisPlayerIndex_(index + 1) {}

bool PS4Controller::RefreshAxisValues() {
  // The rows hold member pointers and no pad, so one table built on the first call serves all
  // pads. A raw 0.5 on LeftAnalogY is stored as -0.5.
  static const AxisRead<PS4Controller> reads[] = {
      {"LeftAnalogX", &PS4Controller::leftAnalogX_, false},
      {"LeftAnalogY", &PS4Controller::leftAnalogY_, true},
      {"RightAnalogX", &PS4Controller::rightAnalogX_, false},
      {"RightAnalogY", &PS4Controller::rightAnalogY_, true},
      {"ArrowKeysX", &PS4Controller::arrowKeysX_, false},
      {"ArrowKeysY", &PS4Controller::arrowKeysY_, false},
      {"L2Axis", &PS4Controller::l2Axis_, false},
      {"R2Axis", &PS4Controller::r2Axis_, false},
  };
  return ReadAxes(*this, reads, axisPlayerIndex_);
}
