#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "game/level/hud.h"

/// The bird pulled around a fixed pivot and launched with a set velocity,
/// drawing the trajectory preview while it is dragged.
class BirdNew : public engine::Behaviour {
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
  engine::Ref<engine::GameObject> extraBirdRef;
  engine::Vector2 _startPosition{0, 0};
  engine::Ref<engine::Rigidbody2D> _rigidbody2D;
  engine::Ref<engine::SpriteRenderer> _spriteRenderer;
  bool canDrag = true;
  engine::Vector3 dis{0, 0, 0};

  /// Seconds from a release to the reset.
  static constexpr float kResetDelay = 5.5f;
  /// Health that every contact costs.
  static constexpr float kContactDamage = 1.4f;

  /// True from the press to the release.
  bool IsDragging() const { return isDragging_; }

  void Awake() override;
  void Start() override;
  void OnMouseDown() override;
  void OnMouseDrag() override;
  void OnMouseUp() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  /// Stores the movement action's 2D value as (x, 0, y).
  void OnMovement(engine::Vector2 value);
  /// Waits, then hands over to `nextBird` or returns the bird to its rest position.
  engine::Routine ResetAfterDelay();

 private:
  friend void RegisterLevelTypes();
  void SetCollidersEnabled(bool enabled);
  bool isDragging_ = false;
};
