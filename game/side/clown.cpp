/*
 * Splits walking in two: Update turns keys into direction flags and animator triggers, and
 * FixedUpdate turns those flags into a force or a stop.
 */
#include "game/side/clown.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"

#include <cmath>

void Clown::Start() {
  rigidBody = GetComponent<engine::Rigidbody2D>();
  animator = gameObject().GetComponentInChildren<engine::Animator>();
}

void Clown::Update() {
  using engine::Input;
  if (Input::GetKeyDown("space")) {
    moveLeft = moveRight = isMoving = false;
    Trigger("Attack");
  } else if (Input::GetKey("a")) {
    Walk(true);
  } else if (Input::GetKey("d")) {
    Walk(false);
  }
  if (Input::GetKeyUp("d") || Input::GetKeyUp("a")) {
    isMoving = moveLeft = moveRight = false;
    Trigger("Stand");
  }
}

void Clown::Walk(bool left) {
  moveLeft = left;
  moveRight = !left;
  // A held key calls this every frame; the guard sends "Move" once per walk. The direction flags
  // are set before it, so they follow the keys even in mid-walk.
  if (isMoving) return;
  isMoving = true;
  if (animator) animator->SetFloat("Direction", left ? -1.0f : 1.0f);
  Trigger("Move");
}

void Clown::Trigger(const char* name) {
  if (animator) animator->SetTrigger(name);
}

void Clown::FixedUpdate() {
  if (!rigidBody) return;
  if (!moveLeft && !moveRight) {
    // Standing holds the clown still, in the air too.
    rigidBody->SetVelocity({0, 0});
    return;
  }
  const float s = moveLeft ? -1.0f : 1.0f;
  const engine::Vector2 v = rigidBody->velocity();
  // maxSpeed only stops further pushing: at or above it no force is added, but the speed is not
  // cut.
  if (std::fabs(v.x) < maxSpeed) rigidBody->AddForce({s * Speed, v.y}, engine::ForceMode2D::Force);
}
