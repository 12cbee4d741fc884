#pragma once

#include "engine/core/ref.h"
#include "engine/render/particle_system.h"
#include "game/level/pulled_bird.h"

/// The bird pulled back from its rest position and launched with a force that
/// grows with the pull. Monsters treat a contact with it as a bird's strike.
class Bird : public PulledBird {
 public:
  engine::Ref<engine::GameObject> redBird;
  engine::Ref<engine::GameObject> yellowBird;
  float _MaxLaunchForce = 820;
  float _maxDragDistance = 5;
  float Distance2 = 0;
  engine::Ref<engine::ParticleSystem> _particleSystem;
  engine::Ref<engine::GameObject> nextBird;

  static constexpr float kResetDelay = 5;
  static constexpr float kContactDamage = 2;
  /// The pointer distance beyond which the pull counts no further.
  static constexpr float kMaxCountedPull = 9;

  void Start() override;
  void OnMouseDown() override;
  void OnMouseDrag() override;
  void OnMouseUp() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  /// Waits, then hands over to `nextBird` or returns the bird to its rest position.
  engine::Routine ResetAfterDelay() override;
};
