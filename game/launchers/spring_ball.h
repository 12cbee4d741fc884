#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/physics2d/rigidbody2d.h"

/// What the spring launchers share: a ball hanging on a spring from a hook,
/// held within `maxDragDistance` of it while pressed, let go to the spring on
/// release, and freed from it `releaseTime` later by the launcher's Release.
class SpringBall : public engine::Behaviour {
 public:
  engine::Ref<engine::Rigidbody2D> rb;
  float releaseTime = 0.15f;
  float maxDragDistance = 2;
  bool isPressed = false;

  /// Holds the ball: the pointer moves it, not the spring.
  void OnMouseDown() override;
  /// Gives the ball back to the spring and starts Release.
  void OnMouseUp() override;

  /// After a release: frees the ball and readies the next one.
  virtual engine::Routine Release() = 0;

 protected:
  /// While held, the ball follows the pointer within `maxDragDistance` of `hook`.
  void FollowPointer(const engine::Rigidbody2D* hook);
  /// Ends the spring's pull and this launcher's part in the ball's flight.
  void FreeFromSpring();
};
