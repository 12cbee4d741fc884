#pragma once

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/particle_system.h"
#include "game/level/hud.h"
#include "game/level/pulled_bird.h"

/// The bird pulled around a fixed pivot and launched with a set velocity,
/// drawing the trajectory preview while it is dragged.
class BirdNew : public PulledBird {
 public:
  engine::Ref<engine::Transform> pivot;
  float springRange = 1.5f;
  float maxVel = 10;
  engine::Vector3 mousePressDownPos{0, 0, 0};
  float forcep = 0;
  engine::Vector3 rawInputMovement{0, 0, 0};
  engine::Ref<engine::ParticleSystem> _particleSystem;
  engine::Ref<engine::GameObject> nextBird;
  engine::Ref<FillImage> PowerPullBar;
  float maxPowerPullBar = 60;
  float currentPowerPullBar = 0;
  bool canDrag = true;
  engine::Vector3 dis{0, 0, 0};

  /// Seconds from a release to the reset.
  static constexpr float kResetDelay = 5.5f;
  /// Health that every contact costs.
  static constexpr float kContactDamage = 1.4f;

  void Start() override;
  void OnMouseDown() override;
  void OnMouseDrag() override;
  void OnMouseUp() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  /// Stores the movement action's 2D value as (x, 0, y).
  void OnMovement(engine::Vector2 value);
  /// Waits, then hands over to `nextBird` or returns the bird to its rest position.
  engine::Routine ResetAfterDelay() override;

 private:
  void SetCollidersEnabled(bool enabled);
};
