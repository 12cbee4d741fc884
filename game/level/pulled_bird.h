#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"

/// What the birds pulled back from the sling share: the body and sprite they
/// drive, their rest position, the press-to-release state, and what a contact
/// costs them. Each bird decides how the pull becomes a launch.
class PulledBird : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> extraBirdRef;
  engine::Vector2 _startPosition{0, 0};
  engine::Ref<engine::Rigidbody2D> _rigidbody2D;
  engine::Ref<engine::SpriteRenderer> _spriteRenderer;

  /// True from the press to the release.
  bool IsDragging() const { return isDragging_; }

  /// Finds the bird's own body and sprite.
  void Awake() override;

  /// Waits, then readies the bird (or the next one) for another shot.
  virtual engine::Routine ResetAfterDelay() = 0;

 protected:
  /// The start of a bird launched from rest: no tooltip left open by the
  /// screen before covers the level, and the bird rests where the level put it.
  void SettleAtSling();
  /// The press: the bird shows it is held.
  void Grab();
  /// The release, once the launch is given: the tint goes, the reset is
  /// under way and the drag is over.
  void LetGo();
  /// A contact costs the bird's health `damage` and sounds the smash.
  void TakeContact(float damage);

  bool isDragging_ = false;

 private:
  friend void RegisterLevelTypes();
};
