#include "engine/ui/ui_input.h"

#include "engine/input/input_system.h"

namespace engine {

const InputState& UiInput() {
  static const InputState none;
  InputSystem* system = InputSystem::Current();
  return system ? system->state() : none;
}

}  // namespace engine
