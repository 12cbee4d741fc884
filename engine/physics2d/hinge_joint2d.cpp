/*
 * Drives a Box2D revolute joint from settings kept in degrees. Each setter stores its value first
 * and then passes it to the joint if there is one, so changes made while no joint exists take
 * effect when CreateJoint next reads the fields. Angles and speeds are converted to and from
 * radians at this border.
 */
#include "engine/physics2d/hinge_joint2d.h"

#include "engine/core/debug.h"
#include "engine/core/game_object.h"

#include <algorithm>

namespace engine {

float HingeJoint2D::jointAngle() const { return revolute() ? revolute()->GetJointAngle() * mathf::kRad2Deg : 0; }

float HingeJoint2D::jointSpeed() const { return revolute() ? revolute()->GetJointSpeed() * mathf::kRad2Deg : 0; }

void HingeJoint2D::SetMotor(const JointMotor2D& motor) {
  motorSpeed_ = motor.motorSpeed;
  maxMotorTorque_ = motor.maxMotorTorque;
  if (b2RevoluteJoint* j = revolute()) {
    j->SetMotorSpeed(motorSpeed_ * mathf::kDeg2Rad);
    j->SetMaxMotorTorque(maxMotorTorque_);
    // A sleeping body is not solved, so the new motor values would not move it until something
    // else woke it.
    j->GetBodyB()->SetAwake(true);
  }
}

void HingeJoint2D::SetUseMotor(bool use) {
  useMotor_ = use;
  if (b2RevoluteJoint* j = revolute()) j->EnableMotor(use);
}

void HingeJoint2D::SetLimits(const JointAngleLimits2D& limits) {
  lowerAngle_ = limits.min;
  upperAngle_ = limits.max;
  // Box2D requires lower <= upper. Limits of 90 and -30 reach it as -30 and 90, while the fields
  // keep the order given.
  if (b2RevoluteJoint* j = revolute())
    j->SetLimits(std::min(lowerAngle_, upperAngle_) * mathf::kDeg2Rad,
                 std::max(lowerAngle_, upperAngle_) * mathf::kDeg2Rad);
}

void HingeJoint2D::SetUseLimits(bool use) {
  useLimits_ = use;
  if (b2RevoluteJoint* j = revolute()) j->EnableLimit(use);
}

b2Joint* HingeJoint2D::CreateJoint(b2World& world, b2Body& own, b2Body& other, bool) {
  if (useLimits_ && lowerAngle_ > upperAngle_)
    Debug::LogError("HingeJoint2D on \"" + gameObject().name + "\": lowerAngle " + std::to_string(lowerAngle_) +
                    " is above upperAngle " + std::to_string(upperAngle_) + "; the two are swapped");
  // Body A is the connected one so that the joint angle is the own body's turn.
  b2RevoluteJointDef def;
  def.bodyA = &other;
  def.bodyB = &own;
  def.localAnchorB = {anchor_.x, anchor_.y};
  // Takes the own anchor through world space into the other body's frame, so both anchors coincide
  // at creation and the joint starts without a pull. The result overwrites connectedAnchor_ each
  // time a joint is made.
  if (autoConfigureConnectedAnchor_) {
    const b2Vec2 local = other.GetLocalPoint(own.GetWorldPoint(def.localAnchorB));
    connectedAnchor_ = {local.x, local.y};
  }
  def.localAnchorA = {connectedAnchor_.x, connectedAnchor_.y};
  // Makes the present pose angle zero: with own at 30 degrees and other at 10 the reference is 20,
  // so turning own to 50 reads as 20.
  def.referenceAngle = own.GetAngle() - other.GetAngle();
  def.enableLimit = useLimits_;
  def.lowerAngle = std::min(lowerAngle_, upperAngle_) * mathf::kDeg2Rad;
  def.upperAngle = std::max(lowerAngle_, upperAngle_) * mathf::kDeg2Rad;
  def.enableMotor = useMotor_;
  def.motorSpeed = motorSpeed_ * mathf::kDeg2Rad;
  def.maxMotorTorque = maxMotorTorque_;
  def.collideConnected = false;
  return world.CreateJoint(&def);
}

}  // namespace engine
