#pragma once

#include "engine/core/game_object.h"
#include "engine/core/ray.h"
#include "engine/core/ref.h"
#include "engine/render/line_renderer.h"
#include "game/launchers/spring_ball.h"

/// A catapult ball hanging on a spring from a hook: held, it follows the pointer
/// within `maxDragDistance` of the hook; let go, the spring flings it and lets
/// it fly free `releaseTime` later. Two bands run from their fixed ends to just
/// beyond the ball; the next ball of the chain takes over two seconds later.
class Ball_Script : public SpringBall {
 public:
  engine::Ref<engine::Rigidbody2D> Hook;
  engine::Ref<engine::GameObject> NextBall;
  engine::Ref<engine::LineRenderer> catapultLineFront;
  engine::Ref<engine::LineRenderer> catapultLineBack;
  engine::Ray leftCatapultToProjectile;
  float circleRadius = 0;

  /// How far beyond the ball's centre the bands end.
  static constexpr float kBandOverhang = 0.3f;
  /// Seconds from the joint's release to hiding the bands, and from then to the next ball.
  static constexpr float kHideDelay = 0.1f;
  static constexpr float kNextBallDelay = 2;

  void Start() override;
  void Update() override;

  /// Fixes each band's point 0 at its own position and sorts the bands into the foreground.
  void LineRendererSetup();
  /// Puts both bands' point 1 just beyond the ball, on the line from the front band's end.
  void LineRendererUpdate();
  /// After a release: frees the ball, hides the bands, activates the next ball.
  engine::Routine Release() override;
};
