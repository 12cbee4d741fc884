#include "game/input/ps4_controller.h"

#include "engine/input/input_state.h"

#include <stdexcept>
#include <string>

namespace {

constexpr PS4Controller::KeyCodeTable MakeTable() {
  PS4Controller::KeyCodeTable table{};
  for (int r = 0; r < PS4Controller::kPads; ++r)
    for (int b = 0; b < PS4Controller::kButtons; ++b)
      table[static_cast<size_t>(r)][static_cast<size_t>(b)] = engine::JoystickButtonCode(r + 1, b);
  return table;
}

/// The key codes of pad `index`, checked before any is read.
const int* KeyCodesOf(const PS4Controller::KeyCodeTable& table, int index) {
  if (index < 0 || index >= PS4Controller::kPads)
    throw std::out_of_range("PS4Controller: pad " + std::to_string(index) + " is not one of 0 to 3");
  return table[static_cast<size_t>(index)].data();
}

struct AxisRead {
  const char* name;
  float PS4Controller::*value;
  bool negated;
};

}  // namespace

const PS4Controller::KeyCodeTable PS4Controller::ps4KeyCodes = MakeTable();

PS4Controller::PS4Controller(int index)
    : Controller(index, KeyCodesOf(ps4KeyCodes, index), kButtons),
      axisPlayerIndex_(index + 1) {}

bool PS4Controller::RefreshAxisValues() {
  static const AxisRead reads[] = {
      {"LeftAnalogX", &PS4Controller::leftAnalogX_, false},   {"LeftAnalogY", &PS4Controller::leftAnalogY_, true},
      {"RightAnalogX", &PS4Controller::rightAnalogX_, false}, {"RightAnalogY", &PS4Controller::rightAnalogY_, true},
      {"ArrowKeysX", &PS4Controller::arrowKeysX_, false},     {"ArrowKeysY", &PS4Controller::arrowKeysY_, false},
      {"L2Axis", &PS4Controller::l2Axis_, false},             {"R2Axis", &PS4Controller::r2Axis_, false},
  };
  const std::string suffix = std::to_string(axisPlayerIndex_);
  for (const AxisRead& read : reads) {
    float value = 0;
    if (!ReadAxis(read.name + suffix, value)) return false;
    this->*read.value = read.negated ? -value : value;
  }
  return true;
}
