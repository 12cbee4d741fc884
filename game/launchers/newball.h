#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

/// A ball that is replaced by a fresh clone of its template when it touches the ground.
class newball : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> newballRef;

  /// Where the fresh ball appears (local position of the clone).
  static constexpr float kRespawnX = 9, kRespawnY = 9;

  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  /// Clones the ball's template at (9, 9, 0) and destroys this ball.
  void ReLoadBall();

 private:
  bool reloaded_ = false;
};
