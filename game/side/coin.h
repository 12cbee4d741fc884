#pragma once

#include "engine/core/component.h"

/// A coin that is collected (removed) when the pointer presses on its collider.
class Coin : public engine::Behaviour {
 public:
  void OnMouseDown() override;
};
