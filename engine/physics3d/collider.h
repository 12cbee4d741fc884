#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics3d/physics_world3d.h"

#include <cstdint>
#include <memory>
#include <string>

class btCollisionObject;
class btCollisionShape;
class btCompoundShape;

namespace engine {

class Rigidbody;

/// Base of the 3D colliders. A collider touches and is touched only while it
/// is enabled on an active object. A solid one is a shape of the nearest
/// Rigidbody up its hierarchy, or a static object of its own that follows its
/// transform; a trigger is an object of its own that moves with its body and
/// reports overlaps without pushing. Combined friction and bounciness of two
/// colliders are the products of theirs.
class Collider : public Behaviour {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 center);
  float friction() const { return friction_; }
  void SetFriction(float friction);
  float bounciness() const { return bounciness_; }
  void SetBounciness(float bounciness);

  /// The body this collider moves with, or nullptr when it is static on its own.
  Rigidbody* attachedRigidbody() const { return host_; }
  /// The shape as built (scale applied), or nullptr while the collider is off.
  btCollisionShape* shape() const { return shape_.get(); }

  /// Rebuilds the shape after a change of shape data.
  void Rebuild();

  // Authored fields.
  Vector3 center_{0, 0, 0};
  bool isTrigger_ = false;
  float friction_ = 0.6f;
  float bounciness_ = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  Collider();
  /// The shape for a world scale of `scale`, centred on the origin; nullptr
  /// with `error` set when the data cannot make a shape.
  virtual std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale, std::string& error) const = 0;

 private:
  friend class PhysicsWorld3D;
  friend class Rigidbody;
  friend class Physics3DSystem;

  Rigidbody* FindHost() const;
  void Build();
  void Release();
  /// The host body went away: the shape stays, the membership goes.
  void HostLost();
  void DestroyOwnObject();
  /// The pose of the shape in its host body's frame (or in the world without a host).
  void LocalPose(Vector3& position, Quaternion& rotation) const;
  /// Static or trigger object: follow a transform moved by code.
  void BeforeStep();
  /// A trigger on a body: the body's pose times the local pose.
  void FollowHost();
  void ApplyMaterial(btCollisionObject& object) const;
  /// Whether the objects told of this collider's contacts carry anything but
  /// transforms, bodies and colliders (which hear nothing); remembered until
  /// their components change.
  bool Heard();
  void ReportError(const std::string& error);

  Rigidbody* host_ = nullptr;
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCompoundShape> offsetShape_;  // the shape moved by `center` for an object of its own
  std::unique_ptr<btCollisionObject> own_;
  PhysicsWorld3D* ownWorld_ = nullptr;
  BodyTag tag_;
  std::uint64_t ownVersion_ = 0;
  Vector3 builtScale_{1, 1, 1};
  bool live_ = false;  // between OnEnable and OnDisable
  bool heard_ = true;
  std::uint64_t heardVersion_ = 0;
  std::string lastError_;
};

}  // namespace engine
