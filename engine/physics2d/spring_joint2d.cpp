/*
 * Builds a Box2D distance joint as a spring, or as a rigid rod when the frequency is not above
 * zero. CreateJoint chooses between the two through the length limits. Refresh only retunes
 * stiffness and damping on an existing spring.
 */
#include "engine/physics2d/spring_joint2d.h"

#include <algorithm>

namespace engine {

void SpringJoint2D::SetDistance(float distance) {
  distance_ = distance;
  autoConfigureDistance_ = false;
  if (auto* j = static_cast<b2DistanceJoint*>(joint())) j->SetLength(std::max(distance, b2_linearSlop));
}

// Needs a rebuild because crossing zero changes the length limits, which Refresh leaves alone.
void SpringJoint2D::SetFrequency(float frequency) {
  frequency_ = frequency;
  Rebuild();
}

void SpringJoint2D::SetDampingRatio(float ratio) {
  dampingRatio_ = ratio;
  Refresh();
}

b2Joint* SpringJoint2D::CreateJoint(b2World& world, b2Body& own, b2Body& other, bool) {
  b2DistanceJointDef def;
  def.bodyA = &own;
  def.bodyB = &other;
  def.localAnchorA = {anchor_.x, anchor_.y};
  def.localAnchorB = {connectedAnchor_.x, connectedAnchor_.y};
  def.collideConnected = false;
  // Measured once: later rebuilds keep the first length even if the bodies have moved apart since.
  if (autoConfigureDistance_ && !distanceMeasured_) {
    distance_ = b2Distance(own.GetWorldPoint(def.localAnchorA), other.GetWorldPoint(def.localAnchorB));
    distanceMeasured_ = true;
  }
  def.length = std::max(distance_, b2_linearSlop);
  if (frequency_ > 0) {
    // A spring both ways: no hard limits short of touching the anchor.
    def.minLength = b2_linearSlop;
    def.maxLength = FLT_MAX;
    // Stiffness depends on mass: at 1 Hz, two bodies of mass 1 have a reduced mass of 0.5, giving
    // about 19.7.
    b2LinearStiffness(def.stiffness, def.damping, frequency_, dampingRatio_, &own, &other);
  } else {
    def.minLength = def.maxLength = def.length;
  }
  return world.CreateJoint(&def);
}

void SpringJoint2D::Refresh() {
  auto* j = static_cast<b2DistanceJoint*>(joint());
  if (!j || !(frequency_ > 0)) return;
  // The masses change with body types (a kinematic body has none): keep the frequency.
  float stiffness, damping;
  b2LinearStiffness(stiffness, damping, frequency_, dampingRatio_, j->GetBodyA(), j->GetBodyB());
  j->SetStiffness(stiffness);
  j->SetDamping(damping);
}

}  // namespace engine
