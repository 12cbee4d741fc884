#pragma once

#include "engine/core/system.h"
#include "engine/input/input_axes.h"
#include "engine/input/input_state.h"

#include <filesystem>

namespace engine {

/// The runtime's input step: at the start of each frame it applies the queued
/// events, advances the named axes and evaluates the enabled input actions.
class InputSystem final : public System {
 public:
  /// Loads the axis settings file of the running game (AxisSettings::DefaultPath).
  InputSystem();
  /// Loads the axis settings from `axisFile`; an empty path loads none.
  explicit InputSystem(const std::filesystem::path& axisFile);
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  InputState& state() { return state_; }
  /// The recorded state the legacy Input calls read instead of state() while
  /// an InputStandIn lives (the innermost one), or nullptr.
  const InputState* standIn() const { return standIn_; }
  InputAxes& axes() { return axes_; }
  /// Reads an axis settings file; each fault is one error line naming the file and line.
  void LoadAxes(const std::filesystem::path& file);
  void BeginFrame(Runtime& runtime) override;

 private:
  friend class InputStandIn;
  InputState state_;
  const InputState* standIn_ = nullptr;
  InputAxes axes_;
};

}  // namespace engine
