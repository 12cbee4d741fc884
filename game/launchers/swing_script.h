#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics2d/hinge_joint2d.h"

/// Drives the hinge of its own object back and forth between the hinge's angle
/// limits at the authored motor speed.
class SwingScript : public engine::Behaviour {
 public:
  engine::Ref<engine::HingeJoint2D> hinge;
  engine::JointMotor2D motorRef;
  float speed = 0;

  void Start() override;
  void Update() override;
};
