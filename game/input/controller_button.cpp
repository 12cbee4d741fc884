#include "game/input/controller_button.h"

#include "engine/input/input.h"

void ControllerButton::Refresh() {
  // Down is tested first so the frame a key goes down reports only Pressed.
  isPressed_ = engine::Input::GetKeyDown(joystickButtonCode_);
  isHolding_ = !isPressed_ && engine::Input::GetKey(joystickButtonCode_);
  isReleased_ = !isPressed_ && !isHolding_ && engine::Input::GetKeyUp(joystickButtonCode_);
  isReady_ = !isPressed_ && !isHolding_ && !isReleased_;
}
