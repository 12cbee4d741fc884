#pragma once

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/launchers/spring_ball.h"

/// The spring launcher without bands: a ball on a spring from its hook, held
/// within `maxDragDistance`, flung by the spring and freed `releaseTime` later.
class spingy : public SpringBall {
 public:
  engine::Ref<engine::Rigidbody2D> hook;
  engine::Ref<engine::GameObject> nextBall;

  static constexpr float kNextBallDelay = 2;

  void Update() override;
  /// After a release: frees the ball, activates the next one two seconds later.
  engine::Routine Release() override;
};
