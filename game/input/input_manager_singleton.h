#pragma once

#include "engine/core/component.h"

/// Drives InputManager: builds the pads when created and refreshes them every
/// frame. Each one created builds the pads anew.
class InputManagerSingleton : public engine::Behaviour {
 public:
  void Awake() override;
  void Update() override;

  static void Register();
};
