/*
 * Keeps the actions of one map, which it owns, and finds or switches them as a group. Each call is
 * a plain walk over the list in the order of adding.
 */
#include "engine/input/input_action_map.h"

#include "engine/input/input_action_error.h"
#include "engine/input/input_state.h"

#include <algorithm>

namespace engine {

// The back pointer is set before the move, which leaves the parameter null. The returned reference
// survives later additions, as the vector holds pointers.
InputAction& InputActionMap::AddAction(std::unique_ptr<InputAction> action) {
  action->map_ = this;
  actions_.push_back(std::move(action));
  return *actions_.back();
}

// The first match in adding order wins. Actions without an id are compared by name only.
InputAction* InputActionMap::FindAction(const std::string& nameOrId, bool throwIfNotFound) const {
  const std::string wanted = InputState::Normalise(nameOrId);
  for (const auto& a : actions_)
    if (InputState::Normalise(a->name()) == wanted || (!a->id().empty() && a->id() == nameOrId)) return a.get();
  if (throwIfNotFound)
    throw InputActionError("Cannot find action \"" + nameOrId + "\" in action map \"" + name_ + "\"");
  return nullptr;
}

void InputActionMap::Enable() {
  for (const auto& a : actions_) a->Enable();
}

void InputActionMap::Disable() {
  for (const auto& a : actions_) a->Disable();
}

// False for a map without actions.
bool InputActionMap::enabled() const {
  return std::any_of(actions_.begin(), actions_.end(), [](const auto& a) { return a->enabled(); });
}

}  // namespace engine
