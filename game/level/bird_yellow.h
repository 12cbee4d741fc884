#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"

/// The bird pulled back like `Bird` but launched with a fixed force, whatever the pull.
class BirdYellow : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> yellowBird;
  engine::Ref<engine::GameObject> redBird;
  float _launchForce = 1000;
  float _maxDragDistance = 5;
  engine::Ref<engine::GameObject> extraBirdRef;
  engine::Vector2 _startPosition{0, 0};
  engine::Ref<engine::Rigidbody2D> _rigidbody2D;
  engine::Ref<engine::SpriteRenderer> _spriteRenderer;

  static constexpr float kResetDelay = 5;
  static constexpr float kContactDamage = 2;

  /// True from the press to the release.
  bool IsDragging() const { return isDragging_; }

  void Awake() override;
  void Start() override;
  void OnMouseDown() override;
  void OnMouseDrag() override;
  void OnMouseUp() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  /// Waits, then puts the bird back at its rest position.
  engine::Routine ResetAfterDelay();

 private:
  friend void RegisterLevelTypes();
  bool isDragging_ = false;
};
