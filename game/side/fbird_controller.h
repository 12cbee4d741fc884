#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics2d/rigidbody2d.h"

/// The flappy bird: a jump replaces its velocity by a fixed upward speed, and
/// "r" reloads the scene in the background. A jump is "space", the "Fire1"
/// button or a tap on the play field (a tap on the UI is the UI's).
class fbirdcontroller : public engine::Behaviour {
 public:
  static constexpr float kJumpSpeed = 4.5f;

  engine::Ref<engine::Rigidbody2D> bird;

  void Start() override;
  void Update() override;
};
