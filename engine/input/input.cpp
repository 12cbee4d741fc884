/*
 * Answers the legacy input calls by forwarding each to one of two sources on the current runtime's
 * input system. Key, mouse, touch and joystick-name calls read the state that State() picks; axis
 * and button calls look their name up in Axes(). Buttons combine the two, since the named set-up
 * is evaluated against State(), while axis values pass through Held(). With no running system both
 * sources are empty objects, so callers need no check of their own.
 */
#include "engine/input/input.h"

#include "engine/core/runtime.h"
#include "engine/input/input_gate.h"
#include "engine/input/input_system.h"

namespace engine {
namespace {

const InputState& State() {
  static const InputState empty;
  InputSystem* system = Runtime::CurrentSystem<InputSystem>();
  if (!system) return empty;
  if (const InputState* standIn = system->standIn()) return *standIn;
  return InputGate::closed() ? empty : system->state();
}

// The axes stay known while the gate is closed (a name is set up or not whatever
// covers the game); only what they read is held at rest.
const InputAxes& Axes() {
  static const InputAxes none;
  InputSystem* system = Runtime::CurrentSystem<InputSystem>();
  return system ? system->axes() : none;
}

float Held(float value) { return InputGate::closed() ? 0.0f : value; }

}  // namespace

InputStandIn::InputStandIn(const InputState& state) : system_(Runtime::CurrentSystem<InputSystem>()) {
  if (!system_) return;
  previous_ = system_->standIn_;
  system_->standIn_ = &state;
}

InputStandIn::~InputStandIn() {
  if (system_) system_->standIn_ = previous_;
}

bool Input::GetKey(const std::string& name) { return State().GetKey(name); }
bool Input::GetKeyDown(const std::string& name) { return State().GetKeyDown(name); }
bool Input::GetKeyUp(const std::string& name) { return State().GetKeyUp(name); }
bool Input::GetKey(int code) { return State().GetKey(InputState::KeyOfCode(code)); }
bool Input::GetKeyDown(int code) { return State().GetKeyDown(InputState::KeyOfCode(code)); }
bool Input::GetKeyUp(int code) { return State().GetKeyUp(InputState::KeyOfCode(code)); }
bool Input::GetMouseButton(int button) { return State().GetMouseButton(button); }
bool Input::GetMouseButtonDown(int button) { return State().GetMouseButtonDown(button); }
bool Input::GetMouseButtonUp(int button) { return State().GetMouseButtonUp(button); }
Vector2 Input::mouseScrollDelta() { return {0, State().scrollDelta()}; }
Vector3 Input::mousePosition() { return Vector3(State().pointerPosition(), 0); }
const std::string& Input::inputString() { return State().inputString(); }
bool Input::anyKey() { return State().anyKey(); }
bool Input::anyKeyDown() { return State().anyKeyDown(); }

float Input::GetAxis(const std::string& name) { return Held(Axes().GetAxis(name)); }
float Input::GetAxisRaw(const std::string& name) { return Held(Axes().GetAxisRaw(name)); }
bool Input::GetButton(const std::string& name) { return Axes().GetButton(State(), name); }
bool Input::GetButtonDown(const std::string& name) { return Axes().GetButtonDown(State(), name); }
bool Input::GetButtonUp(const std::string& name) { return Axes().GetButtonUp(State(), name); }

std::vector<std::string> Input::GetJoystickNames() { return State().joystickNames(); }

int Input::touchCount() { return static_cast<int>(State().touches().size()); }
Touch Input::GetTouch(int index) {
  const auto& touches = State().touches();
  // The index is checked while still signed; a negative one cast to size_t would become a huge
  // position.
  if (index < 0 || index >= static_cast<int>(touches.size())) return {};
  return touches[static_cast<size_t>(index)];
}

}  // namespace engine
