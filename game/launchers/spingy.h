#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/physics2d/rigidbody2d.h"

/// The spring launcher without bands: a ball on a spring from its hook, held
/// within `maxDragDistance`, flung by the spring and freed `releaseTime` later.
class spingy : public engine::Behaviour {
 public:
  engine::Ref<engine::Rigidbody2D> rb;
  engine::Ref<engine::Rigidbody2D> hook;
  float releaseTime = 0.15f;
  float maxDragDistance = 2;
  engine::Ref<engine::GameObject> nextBall;
  bool isPressed = false;

  static constexpr float kNextBallDelay = 2;

  void Update() override;
  void OnMouseDown() override;
  void OnMouseUp() override;
  /// After a release: frees the ball, activates the next one two seconds later.
  engine::Routine Release();
};
