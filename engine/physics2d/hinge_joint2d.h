#pragma once

#include "engine/core/math.h"
#include "engine/physics2d/joint2d.h"

namespace engine {

/// Motor settings of a hinge: speed in degrees per second, counter-clockwise
/// positive, and the largest torque it may use.
struct JointMotor2D {
  float motorSpeed = 0;
  float maxMotorTorque = 10000;
};

/// Angle limits of a hinge in degrees.
struct JointAngleLimits2D {
  float min = 0;
  float max = 359;
};

/// A hinge: the own body turns about `anchor` relative to the connected body
/// (or the world), within limits and driven by a motor when asked.
class HingeJoint2D final : public Joint2D {
 public:
  /// The own body's angle relative to the connected one since the joint was made, in degrees.
  float jointAngle() const;
  /// Degrees per second.
  float jointSpeed() const;

  JointMotor2D motor() const { return {motorSpeed_, maxMotorTorque_}; }
  /// Sets speed and torque at once; the motor runs only with `useMotor`.
  void SetMotor(const JointMotor2D& motor);
  bool useMotor() const { return useMotor_; }
  void SetUseMotor(bool use);
  JointAngleLimits2D limits() const { return {lowerAngle_, upperAngle_}; }
  void SetLimits(const JointAngleLimits2D& limits);
  bool useLimits() const { return useLimits_; }
  void SetUseLimits(bool use);

  /// In the own body's frame.
  Vector2 anchor_{0, 0};
  /// In the connected body's frame (the world without one); measured from
  /// `anchor` when the joint is made if `autoConfigureConnectedAnchor`.
  Vector2 connectedAnchor_{0, 0};
  bool autoConfigureConnectedAnchor_ = true;
  bool useLimits_ = false;
  float lowerAngle_ = 0;
  float upperAngle_ = 359;
  bool useMotor_ = false;
  float motorSpeed_ = 0;
  float maxMotorTorque_ = 10000;

 protected:
  b2Joint* CreateJoint(b2World& world, b2Body& own, b2Body& other, bool connected) override;

 private:
  b2RevoluteJoint* revolute() const { return static_cast<b2RevoluteJoint*>(joint()); }
};

}  // namespace engine
