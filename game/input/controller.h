#pragma once

#include "engine/input/input_state.h"
#include "game/input/controller_button.h"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

/// The key codes of `Pads` pads of `Buttons` buttons each: pad r's button b is
/// joystick r + 1's button b.
template <int Pads, int Buttons>
constexpr std::array<std::array<int, Buttons>, Pads> JoystickKeyCodes() {
  std::array<std::array<int, Buttons>, Pads> table{};
  for (int r = 0; r < Pads; ++r)
    for (int b = 0; b < Buttons; ++b)
      table[static_cast<size_t>(r)][static_cast<size_t>(b)] = engine::JoystickButtonCode(r + 1, b);
  return table;
}

/// The key codes of pad `index` of `table`, checked before any is read.
template <class Table>
const int* KeyCodesOf(const Table& table, int index, const char* family) {
  const int pads = static_cast<int>(table.size());
  if (index < 0 || index >= pads)
    throw std::out_of_range(std::string(family) + ": pad " + std::to_string(index) + " is not one of 0 to " +
                            std::to_string(pads - 1));
  return table[static_cast<size_t>(index)].data();
}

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

  /// One analog value of a pad family, read from the axis NAME followed by the
  /// pad's joystick number; vertical sticks read negated.
  template <class Pad>
  struct AxisRead {
    const char* name;
    float Pad::*value;
    bool negated;
  };
  /// Reads `reads` in order into `pad`; stops, false, at the first axis the settings lack.
  template <class Pad, size_t N>
  static bool ReadAxes(Pad& pad, const AxisRead<Pad> (&reads)[N], int joystick) {
    const std::string suffix = std::to_string(joystick);
    for (const AxisRead<Pad>& read : reads) {
      float value = 0;
      if (!ReadAxis(read.name + suffix, value)) return false;
      pad.*read.value = read.negated ? -value : value;
    }
    return true;
  }

  std::vector<ControllerButton> buttons_;
  int playerIndex_;
};
