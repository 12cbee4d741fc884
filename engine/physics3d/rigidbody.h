#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics3d/physics_world3d.h"

#include <cstdint>
#include <memory>
#include <vector>

class btCollisionShape;
class btCompoundShape;
class btRigidBody;

namespace engine {

class Collider;

/// How AddForce changes a body: Force (mass-dependent) and Acceleration act
/// during the next step; Impulse (velocity change f / m) and VelocityChange act at once.
enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

/// Axes a body may not move along or turn about; combine with `|`.
enum class RigidbodyConstraints : std::uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool Has(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) == static_cast<std::uint32_t>(flag);
}

/// A 3D rigid body: one Bullet body that the colliders of this object and of
/// its children without a body of their own are attached to. Dynamic unless
/// kinematic; a kinematic body follows its transform and pushes dynamic ones.
/// The authored fields are read when the body is made; at run time use the
/// operations, which keep body and fields in agreement.
class Rigidbody final : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  Vector3 position() const;
  /// Teleports the body (and its transform) to `world`; the velocity is kept.
  void SetPosition(Vector3 world);
  Quaternion rotation() const;
  void SetRotation(Quaternion world);

  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  /// Radians per second about each world axis.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 v);

  float mass() const { return mass_; }
  /// Sets the mass; inertia follows the shapes.
  void SetMass(float mass);
  /// Linear drag: each step scales the velocity by 1 / (1 + step x drag).
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  bool isKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints constraints);

  /// See ForceMode. Frozen axes are not moved.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  void WakeUp();

  /// The colliders attached to this body, solid and trigger.
  const std::vector<Collider*>& colliders() const { return colliders_; }
  /// The solid collider behind child shape `index` of the body's shape (the
  /// only one when the body has a single shape), or nullptr.
  Collider* SolidAt(int index) const;
  /// The Bullet body, made on first use; nullptr before the object is in a live scene.
  btRigidBody* EnsureBody();
  btRigidBody* body() const { return body_.get(); }
  PhysicsWorld3D* world() const { return world_; }

  // Authored fields, reflected under these names without the underscore;
  // `velocity` and `angularVelocity` follow the body after every step.
  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  Vector3 velocity_{0, 0, 0};
  Vector3 angularVelocity_{0, 0, 0};

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld3D;
  friend class Collider;
  friend class Physics3DSystem;

  void DestroyBody();
  /// Recreates the body in the world of the object's current scene.
  void Migrate();
  void Attach(Collider& collider);
  void Detach(Collider& collider);
  /// Puts the solid colliders' shapes on the body and sets mass and inertia.
  void RebuildShape();
  void ApplyKind();
  void ApplyConstraints();
  /// Before a step: follow a transform moved by code, drag, remember the velocity.
  void BeforeStep(float dt);
  /// After a step: pose to transform, velocities to fields.
  void AfterStep();
  void PlaceTriggers();
  /// Builds again the shapes of colliders whose scale code changed since they were built.
  void FollowColliderScales();
  void AddToWorld();
  void JoinWorld();
  void RemoveFromWorld();

  std::unique_ptr<btRigidBody> body_;
  std::unique_ptr<btCompoundShape> compound_;
  PhysicsWorld3D* world_ = nullptr;
  BodyTag tag_;
  std::vector<Collider*> colliders_;
  std::vector<Collider*> solids_;  // in the order of the body's child shapes
  bool inWorld_ = false;
  bool joining_ = false;
  bool wasActive_ = false;
  Vector3 velocityBefore_{0, 0, 0};
  std::uint64_t writtenVersion_ = 0;
  bool dying_ = false;
};

}  // namespace engine
