#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics2d/rigidbody2d.h"

#include <vector>

/// A broken crate: before its first frame it pushes and spins every body
/// below it at random, and it removes itself, children and all, two seconds later.
class ShatteredCrates : public engine::Behaviour {
 public:
  static constexpr float kLifetime = 2;

  std::vector<engine::Ref<engine::Rigidbody2D>> childrenRbs;
  float randomTorque = 0;
  float randomDirX = 0;
  float randomDirY = 0;

  void Start() override;
};
