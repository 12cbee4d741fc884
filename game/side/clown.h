#pragma once

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics2d/rigidbody2d.h"

/// A keyboard-driven clown: A and D walk it left and right under physics (A
/// wins when both are held), Space attacks, and releasing a walking key stands
/// it still. The animator hears "Move" with "Direction", "Attack" and "Stand".
class Clown : public engine::Behaviour {
 public:
  float maxSpeed = 100;
  float Speed = 50;
  engine::Ref<engine::Rigidbody2D> rigidBody;
  engine::Ref<engine::Animator> animator;
  bool moveLeft = false;
  bool moveRight = false;
  bool isMoving = false;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  void Walk(bool left);
  void Trigger(const char* name);
};
