#include "game/launchers/spingy.h"

#include "engine/physics2d/spring_joint2d.h"
#include "game/launchers/ball_drag.h"

void spingy::OnMouseDown() {
  isPressed = true;
  if (rb) rb->SetBodyType(engine::RigidbodyType2D::Kinematic);
}

void spingy::Update() {
  if (isPressed && rb && hook) rb->SetPosition(game::BallDragPosition(hook->position(), maxDragDistance));
}

void spingy::OnMouseUp() {
  isPressed = false;
  if (rb) rb->SetBodyType(engine::RigidbodyType2D::Dynamic);
  StartCoroutine(Release());
}

engine::Routine spingy::Release() {
  co_await engine::WaitForSeconds(releaseTime);
  if (auto* spring = GetComponent<engine::SpringJoint2D>()) spring->SetEnabled(false);
  SetEnabled(false);
  co_await engine::WaitForSeconds(kNextBallDelay);
  if (nextBall) nextBall->SetActive(true);
}
