/*
 * Switches the ball between pointer and spring by its body type, kinematic while held and dynamic
 * after release.
 */
#include "game/launchers/spring_ball.h"

#include "engine/core/game_object.h"
#include "engine/physics2d/spring_joint2d.h"
#include "game/launchers/ball_drag.h"

void SpringBall::OnMouseDown() {
  isPressed = true;
  if (rb) rb->SetBodyType(engine::RigidbodyType2D::Kinematic);
}

void SpringBall::OnMouseUp() {
  isPressed = false;
  if (rb) rb->SetBodyType(engine::RigidbodyType2D::Dynamic);
  StartCoroutine(Release());
}

void SpringBall::FollowPointer(const engine::Rigidbody2D* hook) {
  if (isPressed && rb && hook) rb->SetPosition(game::BallDragPosition(hook->position(), maxDragDistance));
}

void SpringBall::FreeFromSpring() {
  if (auto* spring = GetComponent<engine::SpringJoint2D>()) spring->SetEnabled(false);
  // This stops further dragging, yet spingy::Release still has to wait and wake nextBall
  // afterwards.
  SetEnabled(false);
}
