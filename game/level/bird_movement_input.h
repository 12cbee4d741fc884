#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/input/input_action.h"

#include <memory>

class BirdNew;

/// Binds the movement action (the arrow keys and a pad's left stick; the letter
/// keys are the levels' development keys) of
/// the action-based input library to a bird's OnMovement while enabled.
class BirdMovementInput : public engine::Behaviour {
 public:
  engine::Ref<BirdNew> bird;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  /// The action this component listens to.
  engine::InputAction& action() { return *action_; }

 private:
  void Deliver(engine::CallbackContext& context);
  std::unique_ptr<engine::InputAction> action_;
};
