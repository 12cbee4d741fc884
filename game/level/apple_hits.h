#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite.h"

/// An apple: eaten by whatever carries a health meter, for 750 points and 35
/// health; every such touch during its last second eats it again.
class AppleHits : public engine::Behaviour {
 public:
  engine::SpriteHandle _deadSprite;
  engine::Ref<engine::ParticleSystem> _particleSystem;
  bool _hasDied = false;

  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  /// The eating routine: scores, swaps the sprite, and deactivates the apple a second later.
  engine::Routine Die();
};

/// Marks an apple's health pick-up for the scene; it has no behaviour.
class AppleHealth : public engine::Behaviour {};

/// Marks an apple object for the scene; it has no behaviour.
class apple : public engine::Behaviour {};
