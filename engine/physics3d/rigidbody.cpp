/*
 * Keeps one Bullet body in agreement with a game object's transform, fields and colliders.
 * EnsureBody makes the body from the transform and fields, and a change of solid colliders goes
 * through RebuildShape, which takes the body out of the world, swaps the shape and asks to join
 * again. Joining is only flagged there and happens in BeforeStep, which also carries transform
 * moves made by code into Bullet; AfterStep brings the simulated pose back. writtenVersion_ links
 * the two: a transform version that differs from it means that code has moved the object since.
 */
#include "engine/physics3d/rigidbody.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics3d/bullet_math.h"
#include "engine/physics3d/collider.h"
#include "engine/physics3d/physics3d.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace engine {
namespace {

using bullet::FromBt;
using bullet::ToBt;

// A body needs a shape in Bullet; one without colliders gets this one.
btEmptyShape& EmptyShape() {
  // Shared by all bodies without solids, and recognised by its address in ApplyKind.
  static btEmptyShape shape;
  return shape;
}

// Inertia of a body without shapes: that of a unit cube of the body's mass.
constexpr float kShapelessInertia = 1.0f / 6.0f;
// Bullet takes a mass of 0 as static, so a dynamic body's mass is held above it.
constexpr float kMinimumMass = 1e-4f;

}  // namespace

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() { DestroyBody(); }

void Rigidbody::Awake() { EnsureBody(); }

void Rigidbody::OnEnable() {
  if (body_) AddToWorld();
}

void Rigidbody::OnDisable() {
  if (body_) RemoveFromWorld();
}

void Rigidbody::OnDestroy() {
  // Stops EnsureBody from making a new body while the colliders left behind are rebuilt.
  dying_ = true;
  // Copied because DestroyBody empties colliders_.
  std::vector<Collider*> hosted = colliders_;
  DestroyBody();
  // Colliders that stay behind become static colliders of their own.
  for (Collider* c : hosted)
    if (c->live_) c->Rebuild();
}

btRigidBody* Rigidbody::EnsureBody() {
  if (body_ || dying_) return body_.get();
  if (!gameObject().scene().isLive()) return nullptr;
  world_ = &PhysicsWorld3D::Of(gameObject());
  tag_ = {world_, this, nullptr};
  // No motion state is given: BeforeStep and AfterStep exchange the poses instead.
  btRigidBody::btRigidBodyConstructionInfo info(std::max(mass_, kMinimumMass), nullptr, &EmptyShape());
  info.m_linearSleepingThreshold = Physics3D::kSleepLinearSpeed;
  info.m_angularSleepingThreshold = Physics3D::kSleepAngularSpeed;
  body_ = std::make_unique<btRigidBody>(info);
  body_->setUserPointer(&tag_);
  Transform& t = transform();
  const btTransform pose = bullet::Pose(t.position(), t.rotation());
  body_->setWorldTransform(pose);
  body_->setInterpolationWorldTransform(pose);
  body_->setLinearVelocity(ToBt(velocity_));
  body_->setAngularVelocity(ToBt(angularVelocity_));
  // Without this the first BeforeStep would take the starting pose for a move made by code.
  writtenVersion_ = t.version();
  world_->Add(*this);
  // Needed even with no collider attached yet, as it also sets mass, kind and gravity and asks to
  // join the world.
  RebuildShape();
  // Colliders below this object that stood on their own move onto this body.
  for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true))
    if (c->live_ && c->host_ != this && c->FindHost() == this) c->Rebuild();
  return body_.get();
}

void Rigidbody::DestroyBody() {
  if (!body_) return;
  for (Collider* c : colliders_) c->HostLost();
  colliders_.clear();
  solids_.clear();
  // The Bullet world holds a raw pointer to the body, so the body leaves before it is freed.
  // compound_ is freed after the body that uses it as its shape.
  RemoveFromWorld();
  world_->Remove(*this);
  body_.reset();
  compound_.reset();
  world_ = nullptr;
}

void Rigidbody::Migrate() {
  if (!body_) return;
  // EnsureBody starts the new body from these fields, so they must hold the current velocities
  // first. It looks up the world through the object's scene, which must already be the new one,
  // and gathers the colliders again.
  velocity_ = FromBt(body_->getLinearVelocity());
  angularVelocity_ = FromBt(body_->getAngularVelocity());
  DestroyBody();
  EnsureBody();
}

// Bodies join their world at the start of the next step, once their shapes are
// all there: one broadphase entry each, in the order they were made.
void Rigidbody::AddToWorld() {
  if (inWorld_ || !body_ || !gameObject().activeInHierarchy()) return;
  joining_ = true;
}

void Rigidbody::JoinWorld() {
  joining_ = false;
  world_->world().addRigidBody(body_.get());
  inWorld_ = true;
}

void Rigidbody::RemoveFromWorld() {
  // Cancels a pending join too, so a caller that wants the body back must ask again.
  joining_ = false;
  if (!inWorld_) return;
  // Before the removal, while the manifolds that show what touches the body still exist.
  world_->WakeTouching(body_.get());
  world_->world().removeRigidBody(body_.get());
  inWorld_ = false;
}

void Rigidbody::Attach(Collider& collider) {
  colliders_.push_back(&collider);
  if (!collider.isTrigger_) RebuildShape();
}

void Rigidbody::Detach(Collider& collider) {
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &collider), colliders_.end());
  // The second test catches a collider that has become a trigger since the last rebuild: its flag
  // says trigger, but its shape is still on the body.
  if (!collider.isTrigger_ || std::find(solids_.begin(), solids_.end(), &collider) != solids_.end()) RebuildShape();
}

Collider* Rigidbody::SolidAt(int index) const {
  if (solids_.empty()) return nullptr;
  // With a single shape Bullet's index names no child, so it is ignored.
  if (!compound_) return solids_.front();
  return index >= 0 && index < static_cast<int>(solids_.size()) ? solids_[static_cast<size_t>(index)] : nullptr;
}

void Rigidbody::RebuildShape() {
  if (!body_) return;
  solids_.clear();
  for (Collider* c : colliders_)
    if (!c->isTrigger_ && c->shape_) solids_.push_back(c);
  std::unique_ptr<btCompoundShape> compound;
  btCollisionShape* shape = &EmptyShape();
  // A body's shape sits at the body's origin, so a solid on a child object or with an offset
  // centre needs a compound to carry its pose, even when it is alone.
  if (solids_.size() == 1 && &solids_.front()->gameObject() == &gameObject() &&
      solids_.front()->center_ == Vector3(0)) {
    shape = solids_.front()->shape_.get();  // one centred shape needs no compound
  } else if (!solids_.empty()) {
    compound = std::make_unique<btCompoundShape>(false, static_cast<int>(solids_.size()));
    // Child i must be solids_[i], because SolidAt maps Bullet's child index straight into that
    // list.
    for (Collider* c : solids_) {
      Vector3 p;
      Quaternion r;
      c->LocalPose(p, r);
      compound->addChildShape(bullet::Pose(p, r), c->shape_.get());
    }
    shape = compound.get();
  }
  // The world's broadphase entry and contacts were made for the old shape, so the body leaves
  // before the swap.
  RemoveFromWorld();
  body_->setCollisionShape(shape);
  // Frees the old compound, which is possible only now that the body points at the new shape.
  compound_ = std::move(compound);
  // A body has one material: that of its first solid collider.
  if (!solids_.empty()) {
    body_->setFriction(solids_.front()->friction_);
    body_->setRestitution(solids_.front()->bounciness_);
  }
  ApplyKind();
  AddToWorld();
}

void Rigidbody::ApplyKind() {
  if (!body_) return;
  int flags =
      body_->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (isKinematic_) {
    // Zero mass makes Bullet set the static flag, so the flags are read again afterwards and that
    // bit is cleared.
    body_->setMassProps(0, btVector3(0, 0, 0));
    flags =
        (body_->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    body_->setCollisionFlags(flags);
    body_->setActivationState(DISABLE_DEACTIVATION);
  } else {
    body_->setCollisionFlags(flags);
    const float m = std::max(mass_, kMinimumMass);
    btVector3 inertia(m * kShapelessInertia, m * kShapelessInertia, m * kShapelessInertia);
    // The empty shape has no inertia of its own to compute, so the preset stays: a mass of 3 gives
    // 3 / 6 = 0.5 on each axis.
    if (body_->getCollisionShape() != &EmptyShape()) body_->getCollisionShape()->calculateLocalInertia(m, inertia);
    body_->setMassProps(m, inertia);
    // Bullet ignores ordinary state changes while deactivation is disabled, so a body that was
    // kinematic needs the forced call before activate can work.
    if (body_->getActivationState() == DISABLE_DEACTIVATION) body_->forceActivationState(ACTIVE_TAG);
    body_->activate(true);
  }
  body_->updateInertiaTensor();
  // Bullet gives a body the world's gravity when it is added, unless this flag is set. Zeroing the
  // body's gravity alone would be undone at the next JoinWorld.
  if (useGravity_) {
    body_->setFlags(body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body_->setGravity(ToBt(Physics3D::gravity()));
  } else {
    body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body_->setGravity(btVector3(0, 0, 0));
  }
  ApplyConstraints();
}

void Rigidbody::ApplyConstraints() {
  if (!body_) return;
  using C = RigidbodyConstraints;
  // Frozen axes get factor 0, free ones 1: FreezePositionY with FreezeRotationZ gives linear (1,
  // 0, 1) and angular (1, 1, 0).
  auto free = [&](C flag) { return Has(constraints_, flag) ? 0.0f : 1.0f; };
  body_->setLinearFactor(btVector3(free(C::FreezePositionX), free(C::FreezePositionY), free(C::FreezePositionZ)));
  body_->setAngularFactor(btVector3(free(C::FreezeRotationX), free(C::FreezeRotationY), free(C::FreezeRotationZ)));
  body_->updateInertiaTensor();
}

// Re-adding puts the body in the broadphase group of its new kind.
void Rigidbody::SetKinematic(bool kinematic) {
  isKinematic_ = kinematic;
  if (!body_) return;
  // Read before RemoveFromWorld, which clears both flags; a body still waiting to join counts as
  // in.
  const bool wasIn = inWorld_ || joining_;
  RemoveFromWorld();
  ApplyKind();
  if (wasIn) AddToWorld();
}

Vector3 Rigidbody::position() const {
  return body_ ? FromBt(body_->getWorldTransform().getOrigin()) : transform().position();
}

void Rigidbody::SetPosition(Vector3 world) {
  Transform& t = transform();
  t.SetPosition(world);
  if (!body_) return;
  btTransform pose = body_->getWorldTransform();
  pose.setOrigin(ToBt(world));
  body_->setWorldTransform(pose);
  if (!isKinematic_) body_->setInterpolationWorldTransform(pose);
  body_->activate(true);
  // Marks the move as already applied, so BeforeStep does not treat it as a new one.
  writtenVersion_ = t.version();
  // Triggers are not part of the body's shape and have to be moved along separately.
  PlaceTriggers();
}

Quaternion Rigidbody::rotation() const {
  return body_ ? FromBt(body_->getWorldTransform().getRotation()) : transform().rotation();
}

void Rigidbody::SetRotation(Quaternion world) {
  Transform& t = transform();
  t.SetRotation(world);
  if (!body_) return;
  btTransform pose = body_->getWorldTransform();
  // Read back from the transform, so that body and transform hold the same rotation.
  pose.setRotation(ToBt(t.rotation()));
  body_->setWorldTransform(pose);
  if (!isKinematic_) body_->setInterpolationWorldTransform(pose);
  body_->activate(true);
  writtenVersion_ = t.version();
  PlaceTriggers();
}

Vector3 Rigidbody::velocity() const { return body_ ? FromBt(body_->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(Vector3 v) {
  velocity_ = v;
  if (!body_) return;
  body_->setLinearVelocity(ToBt(v));
  // Setting zero leaves a sleeping body asleep.
  if (v != Vector3(0)) body_->activate(true);
}

Vector3 Rigidbody::angularVelocity() const { return body_ ? FromBt(body_->getAngularVelocity()) : angularVelocity_; }

void Rigidbody::SetAngularVelocity(Vector3 v) {
  angularVelocity_ = v;
  if (!body_) return;
  body_->setAngularVelocity(ToBt(v));
  if (v != Vector3(0)) body_->activate(true);
}

void Rigidbody::SetMass(float mass) {
  mass_ = mass;
  ApplyKind();
}

// Bullet is not told: BeforeStep applies both drags itself.
void Rigidbody::SetDrag(float drag) { drag_ = drag; }
void Rigidbody::SetAngularDrag(float drag) { angularDrag_ = drag; }

void Rigidbody::SetUseGravity(bool use) {
  useGravity_ = use;
  ApplyKind();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  constraints_ = constraints;
  ApplyConstraints();
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  // Without a body the force is dropped, not kept for later.
  if (!body_ || isKinematic_) return;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: body_->applyCentralForce(f); break;
    // Multiplying by the mass cancels Bullet's division: acceleration 3 on mass 2 applies force 6,
    // and 6 / 2 = 3.
    case ForceMode::Acceleration: body_->applyCentralForce(f * std::max(mass_, kMinimumMass)); break;
    case ForceMode::Impulse: body_->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange:
      // Writing the velocity directly bypasses the factor that Bullet's apply calls use, so frozen
      // axes are masked here.
      body_->setLinearVelocity(body_->getLinearVelocity() + f * body_->getLinearFactor());
      break;
  }
  body_->activate(true);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (!body_ || isKinematic_) return;
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force: body_->applyTorque(t); break;
    case ForceMode::Impulse: body_->applyTorqueImpulse(t); break;
    // Inverting the inverse inertia gives the inertia in world axes, and inertia times t is the
    // torque that yields angular acceleration t.
    case ForceMode::Acceleration: body_->applyTorque(body_->getInvInertiaTensorWorld().inverse() * t); break;
    case ForceMode::VelocityChange:
      body_->setAngularVelocity(body_->getAngularVelocity() + t * body_->getAngularFactor());
      break;
  }
  body_->activate(true);
}

bool Rigidbody::IsSleeping() const { return body_ && !body_->isActive(); }

void Rigidbody::WakeUp() {
  if (body_) body_->activate(true);
}

void Rigidbody::PlaceTriggers() {
  for (Collider* c : colliders_)
    if (c->own_) c->FollowHost();
}

void Rigidbody::FollowColliderScales() {
  // Only a transform touched since the last write-back can have changed its
  // scale; the body's own write-back leaves every version at or below it.
  std::vector<Collider*> rescaled;
  // Collected first, because Rebuild detaches and attaches, which would change colliders_ under
  // this loop.
  for (Collider* c : colliders_) {
    const Transform& ct = c->transform();
    if (ct.version() > writtenVersion_ && ct.lossyScale() != c->builtScale_) rescaled.push_back(c);
  }
  // Each one leaves the body and joins it again with its new shape (mass and inertia follow).
  for (Collider* c : rescaled) c->Rebuild();
}

void Rigidbody::BeforeStep(float dt) {
  // Comes before the join: a rebuilt solid takes the body out and flags it again, and JoinWorld
  // then returns it in time for this step.
  FollowColliderScales();
  if (joining_) JoinWorld();
  if (!inWorld_) return;
  Transform& t = transform();
  if (const std::uint64_t v = t.version(); v != writtenVersion_) {
    // Moved by code since the last write-back: the body follows. A kinematic
    // body keeps its previous pose as the start of the move, so it pushes.
    const btTransform pose = bullet::Pose(t.position(), t.rotation());
    body_->setWorldTransform(pose);
    if (!isKinematic_) body_->setInterpolationWorldTransform(pose);
    body_->activate(true);
    writtenVersion_ = v;
    PlaceTriggers();
  }
  // Kept for AfterStep, which must still write the last pose of a body that falls asleep during
  // the step.
  wasActive_ = body_->isActive();
  if (!wasActive_ || isKinematic_) return;
  const btVector3& v = body_->getLinearVelocity();
  // Saved before drag and before Bullet resolves contacts; collision events take their relative
  // velocity from it.
  velocityBefore_ = FromBt(v);
  // With dt = 0.02 and drag 5 the factor is 1 / 1.1, so a speed of 10 becomes about 9.09. The
  // divisor is above 1, so even a huge drag cannot reverse the motion.
  if (drag_ > 0) body_->setLinearVelocity(v * (1.0f / (1.0f + dt * drag_)));
  if (angularDrag_ > 0) body_->setAngularVelocity(body_->getAngularVelocity() * (1.0f / (1.0f + dt * angularDrag_)));
}

void Rigidbody::AfterStep() {
  // A kinematic body is led by its transform, so nothing is written back.
  if (!inWorld_ || isKinematic_) return;
  if (!wasActive_ && !body_->isActive()) return;
  const btTransform& pose = body_->getWorldTransform();
  Transform& t = transform();
  t.SetPosition(FromBt(pose.getOrigin()));
  t.SetRotation(FromBt(pose.getRotation()));
  // Taken after both writes, so that BeforeStep does not mistake them for a move by code.
  writtenVersion_ = t.version();
  velocity_ = FromBt(body_->getLinearVelocity());
  angularVelocity_ = FromBt(body_->getAngularVelocity());
  // More colliders than solids means that some are not in the body's shape, such as triggers, and
  // may need to follow.
  if (colliders_.size() > solids_.size()) PlaceTriggers();
}

}  // namespace engine
