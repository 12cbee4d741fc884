#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"

/// The bird pulled back from its rest position and launched with a force that
/// grows with the pull. Monsters treat a contact with it as a bird's strike.
class Bird : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> redBird;
  engine::Ref<engine::GameObject> yellowBird;
  float _MaxLaunchForce = 820;
  float _maxDragDistance = 5;
  float Distance2 = 0;
  engine::Ref<engine::ParticleSystem> _particleSystem;
  engine::Ref<engine::GameObject> nextBird;
  engine::Ref<engine::GameObject> extraBirdRef;
  engine::Vector2 _startPosition{0, 0};
  engine::Ref<engine::Rigidbody2D> _rigidbody2D;
  engine::Ref<engine::SpriteRenderer> _spriteRenderer;

  static constexpr float kResetDelay = 5;
  static constexpr float kContactDamage = 2;
  /// The pointer distance beyond which the pull counts no further.
  static constexpr float kMaxCountedPull = 9;

  /// True from the press to the release.
  bool IsDragging() const { return isDragging_; }

  void Awake() override;
  void Start() override;
  void OnMouseDown() override;
  void OnMouseDrag() override;
  void OnMouseUp() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  /// Waits, then hands over to `nextBird` or returns the bird to its rest position.
  engine::Routine ResetAfterDelay();

 private:
  friend void RegisterLevelTypes();
  bool isDragging_ = false;
};
