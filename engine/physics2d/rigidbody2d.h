#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <box2d/box2d.h>

#include <optional>
#include <utility>
#include <vector>

namespace engine {

class Collider2D;
class PhysicsWorld2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
/// Force acts during the next step (velocity change f / m x step); Impulse at once (f / m).
enum class ForceMode2D { Force, Impulse };

/// A 2D rigid body: one Box2D body that the colliders of this object and of its
/// children without a body of their own are attached to. The authored fields
/// are read when the body is made; at run time use the operations, which keep
/// body and fields in agreement.
class Rigidbody2D final : public Component {
 public:
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType() const { return bodyType_; }
  /// Switches Dynamic, Kinematic and Static at once; the authored mass is kept.
  void SetBodyType(RigidbodyType2D type);
  bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
  void SetKinematic(bool kinematic) { SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }

  /// World position of the body.
  Vector2 position() const;
  /// Teleports the body (and its transform) to `world`.
  void SetPosition(Vector2 world);
  /// World rotation in degrees.
  float rotation() const;
  void SetRotation(float degrees);
  /// Moves the body to `world` during the next step, sweeping through what lies between.
  void MovePosition(Vector2 world);

  Vector2 velocity() const;
  void SetVelocity(Vector2 v);
  /// Degrees per second, counter-clockwise positive.
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);

  float mass() const { return mass_; }
  /// Sets the authored mass (not a density); inertia follows the shapes.
  void SetMass(float mass);
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  float linearDrag() const { return linearDrag_; }
  void SetLinearDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool freeze);

  /// Force mode Force acts during the next step; Impulse changes velocity now.
  void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

  bool IsSleeping() const { return body_ && !body_->IsAwake(); }
  void WakeUp();

  /// The Box2D body, made on first use; nullptr before the object is in a live scene.
  b2Body* EnsureBody();
  b2Body* body() const { return body_; }
  PhysicsWorld2D* world() const { return world_; }

  // Authored fields, reflected under their DESIGN.md names; `velocity` and
  // `angularVelocity` follow the body after every step.
  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  float mass_ = 1;
  float gravityScale_ = 1;
  float linearDrag_ = 0;
  float angularDrag_ = 0.05f;
  bool freezeRotation_ = false;
  Vector2 velocity_{0, 0};
  float angularVelocity_ = 0;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld2D;
  friend class Collider2D;

  void ApplyMass();
  void DestroyBody();
  /// Recreates the body in the world of the object's current scene.
  void Migrate();
  void Attach(Collider2D& collider);
  void Detach(Collider2D& collider);
  /// Before a step: teleport after a move by code, start a pending MovePosition.
  void BeforeStep(float dt);
  /// After a step: pose to transform, velocities to fields.
  void AfterStep();
  /// Notes the transform's pose as the body's own, so that only a later move
  /// (not a change of scale alone) teleports the body.
  void RememberPose(const Transform& t);
  /// True when the transform still holds the pose last remembered.
  bool PoseKept(const Transform& t) const;

  b2Body* body_ = nullptr;
  PhysicsWorld2D* world_ = nullptr;
  std::vector<Collider2D*> colliders_;
  std::uint64_t writtenVersion_ = 0;
  Vector3 writtenLocalPosition_{0, 0, 0};
  Quaternion writtenLocalRotation_{1, 0, 0, 0};
  std::optional<Vector2> moveTarget_;
  std::optional<b2Vec2> velocityBeforeMove_;
  std::optional<b2Vec2> moving_;  // the target of the move under way
  bool dying_ = false;
};

}  // namespace engine
