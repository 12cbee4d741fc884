/*
 * Drives a catapult ball and its two bands. Start prepares the bands and the ray from the front
 * band's fixed end; each Update moves the ball first and then stretches the bands to it, so they
 * match the current frame's drag. Release runs as a timed routine that frees the ball, hides the
 * bands and brings in the next ball.
 */
#include "game/launchers/ball_script.h"

#include "engine/core/transform.h"
#include "engine/render/sorting_layer.h"
#include "game/launchers/band_script.h"

#include <glm/geometric.hpp>

void Ball_Script::Start() {
  LineRendererSetup();
  circleRadius = kBandOverhang;
  if (catapultLineFront) leftCatapultToProjectile = {catapultLineFront->transform().position(), {0, 0, 0}};
}

void Ball_Script::LineRendererSetup() {
  struct Band {
    engine::LineRenderer* line;
    int order;
  };
  for (const Band& band : {Band{catapultLineFront.get(), 3}, Band{catapultLineBack.get(), 1}}) {
    if (!band.line) continue;
    // Point 1 is written every frame later, so it has to exist.
    if (band.line->positionCount() < 2) band.line->SetPositionCount(2);
    band.line->SetPosition(0, band.line->transform().position());
    band.line->sortingLayer = engine::SortingLayer::Foreground;
    band.line->sortingOrder = band.order;
  }
}

void Ball_Script::Update() {
  FollowPointer(Hook.get());
  LineRendererUpdate();
}

void Ball_Script::LineRendererUpdate() {
  if (!rb || !catapultLineFront) return;
  const engine::Vector3 front = catapultLineFront->transform().position();
  const engine::Vector2 ball = rb->position();
  const engine::Vector2 d{ball.x - front.x, ball.y - front.y};
  const float length = glm::length(d);
  // A ball exactly on the band's end has no direction; zero avoids dividing by zero.
  leftCatapultToProjectile.direction = length > 0 ? engine::Vector3(d.x / length, d.y / length, 0) : engine::Vector3(0);
  // With the end at (0, 0) and the ball at (3, 4) the bands reach 5.3 along (0.6, 0.8), to (3.18,
  // 4.24).
  const engine::Vector3 end = leftCatapultToProjectile.GetPoint(length + circleRadius);
  catapultLineFront->SetPosition(1, end);
  if (catapultLineBack) catapultLineBack->SetPosition(1, end);
}

engine::Routine Ball_Script::Release() {
  co_await engine::WaitForSeconds(releaseTime);
  FreeFromSpring();
  co_await engine::WaitForSeconds(kHideDelay);
  // Despite the name, 1 is the value that hides the bands. It stays set when there is no next
  // ball.
  BandScript::BandVisible = 1;
  co_await engine::WaitForSeconds(kNextBallDelay);
  if (NextBall) {
    NextBall->SetActive(true);
    BandScript::BandVisible = 0;
  }
}
