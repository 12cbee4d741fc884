#pragma once

#include "engine/core/component.h"

#include <box2d/box2d.h>

#include <vector>

namespace engine {

class PhysicsWorld2D;

/// Base of the effectors: the colliders of the effector's object marked
/// `usedByEffector` (usually triggers) form its region, and every step it acts
/// on the dynamic bodies whose colliders touch that region.
class Effector2D : public Behaviour {
 public:
  ~Effector2D() override;

  float linearDrag_ = 0;
  float angularDrag_ = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  struct Touch {
    b2Fixture* fixture;  // a fixture of the other body
    b2Body* body;
  };
  /// Acts on the touching fixtures of other dynamic bodies, each listed once.
  virtual void Act(const std::vector<Touch>& touching, float dt) = 0;
  /// Velocity damping of `fraction` of a body (drags per second).
  void Damp(b2Body& body, float fraction) const;

 private:
  friend class PhysicsWorld2D;
  void Apply(float dt);
  void Migrate();
  void Leave();

  PhysicsWorld2D* world_ = nullptr;
  std::vector<Touch> touching_;
};

}  // namespace engine
