#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics2d/rigidbody2d.h"

#include <box2d/box2d.h>

#include <string>

namespace engine {

class PhysicsWorld2D;

/// Base of the 2D joints. A joint links the Rigidbody2D of its own object to
/// `connectedBody`, or to a point of the world when that is empty; it acts only
/// while enabled on an active object.
class Joint2D : public Behaviour {
 public:
  ~Joint2D() override;

  Rigidbody2D* connectedBody() const { return connectedBody_.get(); }
  void SetConnectedBody(Rigidbody2D* body);
  /// The Box2D joint, or nullptr while the joint does not act.
  b2Joint* joint() const { return joint_; }

  Ref<Rigidbody2D> connectedBody_;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  /// Makes the Box2D joint between the own body and `other` (the connected
  /// body's, or the world's ground body when `connected` is false).
  virtual b2Joint* CreateJoint(b2World& world, b2Body& own, b2Body& other, bool connected) = 0;
  /// Once per step while the joint acts.
  virtual void Refresh() {}
  /// Rebuilds the joint after a change of its settings.
  void Rebuild();

 private:
  friend class PhysicsWorld2D;

  void Build();
  void Release();
  /// The own and the other Box2D body; false when one is missing.
  bool Bodies(b2Body*& own, b2Body*& other) const;
  /// Makes or drops the Box2D joint as the body types allow.
  void Engage();
  void ReportError(const std::string& error);
  /// Box2D removed the joint with one of its bodies.
  void JointLost();
  void WorldGone();
  void BeforeStep();
  void Migrate();

  b2Joint* joint_ = nullptr;
  PhysicsWorld2D* world_ = nullptr;
  bool live_ = false;
  bool lost_ = false;
  std::string lastError_;
};

}  // namespace engine
