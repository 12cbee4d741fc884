/*
 * Start launches the shard, and Update then takes it through three flags: isActive counts the
 * wait, makeTransparent fades and killMe removes. A contact starts the wait. The flags are tested
 * in that order, so one Update can pass from waiting to fading, or from fading to removal.
 */
#include "game/world/piece.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

#include <algorithm>

void Piece::Start() {
  renderers.clear();
  for (engine::Renderer* r : gameObject().GetComponentsInChildren<engine::Renderer>()) renderers.emplace_back(r);
  rigid = GetComponent<engine::Rigidbody2D>();
  // The draws keep their order: spin, sideways, upwards, then the side.
  const float a = engine::Random::value();
  const float b = engine::Random::value();
  const float c = engine::Random::value();
  force = engine::Vector2(b * shardSpeedMultiplier.x, c * shardSpeedMultiplier.y);
  // The draw lies between 0 and 1, so the default multiplier of 50 gives a torque between 50 and
  // 100.
  if (rigid) rigid->AddTorque((a + 1) * torqueMultiplier, engine::ForceMode2D::Force);
  if (engine::Random::value() > 0.5f) force.x = -force.x;
  if (rigid) rigid->AddForce(force, engine::ForceMode2D::Force);
}

void Piece::OnCollisionEnter2D(const engine::Collision2D&) { isActive = true; }

void Piece::Update() {
  if (isActive) TimeUpdate();
  if (makeTransparent) MakeTransparent();
  if (killMe) engine::Destroy(&gameObject());
}

void Piece::TimeUpdate() {
  currentTime += engine::Time::deltaTime();
  if (currentTime < startFadingAfterSeconds) return;
  isActive = false;
  makeTransparent = true;
  currentTime = 0;
}

void Piece::MakeTransparent() {
  // At the default speed a frame of 0.1 s takes 0.1 off the alpha, so an opaque renderer is clear
  // after about ten.
  const float step = engine::Time::deltaTime() * fadingSpeed;
  for (const engine::Ref<engine::Renderer>& r : renderers) {
    if (!r) continue;
    engine::Color colour = r->color;
    if (colour.a > 0) colour.a = std::max(0.0f, colour.a - step);
    r->color = colour;
    if (colour.a <= 0) {
      makeTransparent = false;
      killMe = true;
    }
  }
}
