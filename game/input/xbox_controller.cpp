#include "game/input/xbox_controller.h"

#include "engine/input/input_state.h"

#include <stdexcept>
#include <string>

namespace {

constexpr XboxController::KeyCodeTable MakeTable() {
  XboxController::KeyCodeTable table{};
  for (int r = 0; r < XboxController::kPads; ++r)
    for (int b = 0; b < XboxController::kButtons; ++b)
      table[static_cast<size_t>(r)][static_cast<size_t>(b)] = engine::JoystickButtonCode(r + 1, b);
  return table;
}

/// The key codes of pad `index`, checked before any is read.
const int* KeyCodesOf(const XboxController::KeyCodeTable& table, int index) {
  if (index < 0 || index >= XboxController::kPads)
    throw std::out_of_range("XboxController: pad " + std::to_string(index) + " is not one of 0 to 7");
  return table[static_cast<size_t>(index)].data();
}

struct AxisRead {
  const char* name;
  float XboxController::*value;
  bool negated;
};

}  // namespace

const XboxController::KeyCodeTable XboxController::xboxKeyCodes = MakeTable();

XboxController::XboxController(int index)
    : Controller(index, KeyCodesOf(xboxKeyCodes, index), kButtons),
      axisPlayerIndex_(index + 1) {}

bool XboxController::RefreshAxisValues() {
  static const AxisRead reads[] = {
      {"LeftStickX", &XboxController::leftStickX_, false},   {"LeftStickY", &XboxController::leftStickY_, true},
      {"RightStickX", &XboxController::rightStickX_, false}, {"RightStickY", &XboxController::rightStickY_, true},
      {"DPadX", &XboxController::dPadX_, false},             {"DPadY", &XboxController::dPadY_, false},
      {"LeftTrigger", &XboxController::leftTrigger_, false}, {"RightTrigger", &XboxController::rightTrigger_, false},
      {"DualTrigger", &XboxController::dualTrigger_, false},
  };
  const std::string suffix = std::to_string(axisPlayerIndex_);
  for (const AxisRead& read : reads) {
    float value = 0;
    if (!ReadAxis(read.name + suffix, value)) return false;
    this->*read.value = read.negated ? -value : value;
  }
  return true;
}
