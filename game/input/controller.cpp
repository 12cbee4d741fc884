/*
 * Builds a pad's buttons from an array of key codes and refreshes them in turn, while axis reads
 * go through a check that tells a missing name from a reading of zero.
 */
#include "game/input/controller.h"

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"

// keyCodes must hold at least buttonCount entries, since the loop has no other bound.
Controller::Controller(int playerIndex, const int* keyCodes, int buttonCount) : playerIndex_(playerIndex) {
  buttons_.reserve(static_cast<size_t>(buttonCount));
  for (int b = 0; b < buttonCount; ++b) buttons_.emplace_back(keyCodes[b]);
}

void Controller::RefreshButtons() {
  for (ControllerButton& button : buttons_) button.Refresh();
}

bool Controller::ReadAxis(const std::string& name, float& value) {
  engine::InputSystem* input = engine::Runtime::CurrentSystem<engine::InputSystem>();
  if (!input || !input->axes().Has(name)) {
    engine::Input::GetAxis(name);  // the input layer reports the unknown name
    return false;
  }
  value = engine::Input::GetAxis(name);
  return true;
}
