/*
 * Runs input once per frame: queued events enter the state first, then the named axes and the
 * input actions are computed from it, so both see the same frame.
 */
#include "engine/input/input_system.h"

#include "engine/core/debug.h"
#include "engine/core/runtime.h"
#include "engine/input/input_action.h"
#include "engine/input/input_gate.h"

namespace engine {
InputSystem::InputSystem() : InputSystem(AxisSettings::DefaultPath()) {}

InputSystem::InputSystem(const std::filesystem::path& axisFile) {
  if (!axisFile.empty()) LoadAxes(axisFile);
}

void InputSystem::LoadAxes(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    Debug::LogWarning("No axis settings file at " + file.string() + ": no named axes or buttons are set up");
    axes_.Load({});
    return;
  }
  std::vector<std::string> errors;
  const AxisSettings settings = AxisSettings::Load(file, errors);
  for (const std::string& e : errors) Debug::LogError("Axis settings " + file.string() + " " + e);
  axes_.Load(settings);
}

void InputSystem::BeginFrame(Runtime& runtime) {
  state_.BeginFrame();
  axes_.Update(state_, runtime.time().deltaTime);
  // An empty state that receives no events; while the gate is closed, actions are evaluated
  // against it and find nothing held, although state_ itself keeps updating.
  static const InputState held;
  InputAction::UpdateAll(InputGate::closed() ? held : state_, runtime.time().time);
}

}  // namespace engine
