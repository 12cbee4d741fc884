/*
 * Reverses a hinge motor whenever the joint reaches a limit.
 */
#include "game/launchers/swing_script.h"

#include "engine/core/debug.h"
#include "engine/core/game_object.h"

#include <cmath>
#include <string>

void SwingScript::Start() {
  hinge = GetComponent<engine::HingeJoint2D>();
  if (!hinge) return;
  motorRef = hinge->motor();
  // The sign is dropped because Update chooses the direction: with speed 50, the upper limit sets
  // -50 and the lower one 50.
  speed = std::abs(motorRef.motorSpeed);
}

void SwingScript::Update() {
  if (!hinge) return;
  const float angle = hinge->jointAngle();
  engine::Debug::Log(std::to_string(angle));
  const engine::JointAngleLimits2D limits = hinge->limits();
  if (angle >= limits.max) {
    motorRef.motorSpeed = -speed;
    hinge->SetMotor(motorRef);
  }
  if (angle <= limits.min) {
    motorRef.motorSpeed = speed;
    hinge->SetMotor(motorRef);
  }
}
