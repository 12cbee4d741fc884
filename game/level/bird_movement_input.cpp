/*
 * Builds one two-dimensional movement action in code and passes its values to a bird. Awake
 * creates the action and its bindings, enabling and disabling the component switches it on and
 * off, and both of its callbacks end in Deliver.
 */
#include "game/level/bird_movement_input.h"

#include "engine/core/game_object.h"
#include "game/level/bird_new.h"

namespace {

void AddComposite(engine::InputAction& action, const char* up, const char* down, const char* left, const char* right) {
  engine::InputBinding composite;
  composite.name = "2DVector";
  composite.path = "2DVector";
  composite.isComposite = true;
  // The composite entry goes in first and its four direction parts follow it, each marked as
  // belonging to a composite.
  action.AddBinding(composite);
  for (auto [part, path] : {std::pair{"up", up}, {"down", down}, {"left", left}, {"right", right}}) {
    engine::InputBinding binding;
    binding.name = part;
    binding.path = path;
    binding.isPartOfComposite = true;
    action.AddBinding(binding);
  }
}

}  // namespace

void BirdMovementInput::Awake() {
  // A bird assigned beforehand is kept; otherwise the one on the same object is used.
  if (!bird) bird = GetComponent<BirdNew>();
  action_ = std::make_unique<engine::InputAction>("Movement", engine::InputActionType::Value, "", "Vector2");
  AddComposite(*action_, "<Keyboard>/upArrow", "<Keyboard>/downArrow", "<Keyboard>/leftArrow", "<Keyboard>/rightArrow");
  engine::InputBinding stick;
  stick.path = "<Gamepad>/leftStick";
  action_->AddBinding(stick);
  auto deliver = [this](engine::CallbackContext& context) { Deliver(context); };
  action_->performed.Add(deliver, this);
  action_->cancelled.Add(deliver, this);
}

void BirdMovementInput::OnEnable() {
  if (action_) action_->Enable();
}

void BirdMovementInput::OnDisable() {
  if (action_) action_->Disable();
}

void BirdMovementInput::Deliver(engine::CallbackContext& context) {
  // A cancelled action is delivered as (0, 0), so the bird does not keep the last direction after
  // the keys or stick are let go.
  if (bird) bird->OnMovement(context.cancelled() ? engine::Vector2(0, 0) : context.ReadValue<engine::Vector2>());
}
