#pragma once

#include "engine/core/ref.h"
#include "game/level/pulled_bird.h"

/// The bird pulled back like `Bird` but launched with a fixed force, whatever the pull.
class BirdYellow : public PulledBird {
 public:
  engine::Ref<engine::GameObject> yellowBird;
  engine::Ref<engine::GameObject> redBird;
  float _launchForce = 1000;
  float _maxDragDistance = 5;

  static constexpr float kResetDelay = 5;
  static constexpr float kContactDamage = 2;

  void Start() override;
  void OnMouseDown() override;
  void OnMouseDrag() override;
  void OnMouseUp() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  /// Waits, then puts the bird back at its rest position.
  engine::Routine ResetAfterDelay() override;
};
