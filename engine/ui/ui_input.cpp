/*
 * Returns the current input system's state, or a shared default-constructed one when no system
 * exists.
 */
#include "engine/ui/ui_input.h"

#include "engine/core/runtime.h"
#include "engine/input/input_system.h"

namespace engine {

const InputState& UiInput() {
  static const InputState none;
  InputSystem* system = Runtime::CurrentSystem<InputSystem>();
  return system ? system->state() : none;
}

}  // namespace engine
