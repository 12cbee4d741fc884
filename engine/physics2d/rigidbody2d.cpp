/*
 * Keeps a game object and its Box2D body in agreement. The members hold the settings while there
 * is no body; EnsureBody builds one from them, and the setters update both. Around a step,
 * BeforeStep carries transforms moved by code and pending moves into the body, and AfterStep
 * copies the simulated pose and velocities back. The remembered version and local pose tell the
 * body's own writes from those of other code, so code here that writes the transform for an
 * existing body must call RememberPose.
 */
#include "engine/physics2d/rigidbody2d.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/physics_world2d.h"

#include <algorithm>

namespace engine {
namespace {

// A value outside the enum gives a dynamic body, as Dynamic does.
b2BodyType ToBox2D(RigidbodyType2D type) {
  switch (type) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    case RigidbodyType2D::Dynamic: break;
  }
  return b2_dynamicBody;
}

b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
Vector2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

// Inertia of a body without shapes: that of a unit square of the body's mass.
constexpr float kShapelessInertia = 1.0f / 6.0f;
// SetMassData replaces a mass of zero or less by 1, so a mass of 0 is raised to 0.0001 to stay
// light.
constexpr float kMinimumMass = 1e-4f;

}  // namespace

Rigidbody2D::~Rigidbody2D() { DestroyBody(); }

void Rigidbody2D::Awake() { EnsureBody(); }

void Rigidbody2D::OnEnable() {
  if (body_) body_->SetEnabled(true);
}

void Rigidbody2D::OnDisable() {
  if (body_) body_->SetEnabled(false);
}

void Rigidbody2D::OnDestroy() {
  // Stops EnsureBody from making a new body while the colliders look for another host below.
  dying_ = true;
  // DestroyBody empties colliders_, so the list is copied first.
  std::vector<Collider2D*> hosted = colliders_;
  DestroyBody();
  // Colliders that stay behind become static colliders of their own.
  for (Collider2D* c : hosted)
    if (c->live_) c->Rebuild();
}

// Returns the existing body, or null when the component is dying or its scene is not live; callers
// must expect null.
b2Body* Rigidbody2D::EnsureBody() {
  if (body_ || dying_) return body_;
  if (!gameObject().scene().isLive()) return nullptr;
  world_ = &PhysicsWorld2D::Of(gameObject());
  Transform& t = transform();
  const Vector3 p = t.position();
  b2BodyDef def;
  def.type = ToBox2D(bodyType_);
  def.position = {p.x, p.y};
  def.angle = t.angleZ() * mathf::kDeg2Rad;
  def.linearVelocity = ToB2(velocity_);
  def.angularVelocity = angularVelocity_ * mathf::kDeg2Rad;
  def.linearDamping = linearDrag_;
  def.angularDamping = angularDrag_;
  def.gravityScale = gravityScale_;
  def.fixedRotation = freezeRotation_;
  def.enabled = gameObject().activeInHierarchy();
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  body_ = world_->world().CreateBody(&def);
  // Without this the first BeforeStep would take the starting pose for a move made by code.
  RememberPose(t);
  world_->Add(*this);
  ApplyMass();
  // Colliders below this object that sat on a static body of their own move onto this one.
  for (Collider2D* c : gameObject().GetComponentsInChildren<Collider2D>(true))
    if (c->live_ && c->host_ != this && c->FindHost() == this) c->Rebuild();
  return body_;
}

// The colliders are told while the body still exists, because destroying it frees its fixtures
// too. HostLost must not change colliders_, which this loop walks directly.
void Rigidbody2D::DestroyBody() {
  if (!body_) return;
  for (Collider2D* c : colliders_) c->HostLost();
  colliders_.clear();
  world_->Remove(*this);
  world_->world().DestroyBody(body_);
  body_ = nullptr;
  world_ = nullptr;
}

// EnsureBody starts the new body from the members, so the live velocities are saved there first.
// The pose comes from the transform.
void Rigidbody2D::Migrate() {
  if (!body_) return;
  velocity_ = FromB2(body_->GetLinearVelocity());
  angularVelocity_ = body_->GetAngularVelocity() * mathf::kRad2Deg;
  DestroyBody();
  EnsureBody();
}

// ApplyMass measures the fixtures on the body, so the collider's shapes must be there before this
// call, and gone before Detach.
void Rigidbody2D::Attach(Collider2D& collider) {
  colliders_.push_back(&collider);
  ApplyMass();
}

void Rigidbody2D::Detach(Collider2D& collider) {
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &collider), colliders_.end());
  ApplyMass();
}

// Spreads the set mass over the shapes in proportion to their area. Box2D gives and takes inertia
// about the body's origin, so the part due to the centre's offset is removed, the rest scaled, and
// the offset part added again for the new mass. A 2 by 1 box centred on the origin has area 2 and
// inertia 0.833; with mass 4 the ratio is 2 and the inertia 1.667.
void Rigidbody2D::ApplyMass() {
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  body_->ResetMassData();  // shapes at density 1: the area, its centre and inertia
  b2MassData shapes;
  body_->GetMassData(&shapes);
  const float m = std::max(mass_, kMinimumMass);
  b2MassData data;
  data.mass = m;
  if (shapes.mass > 0) {
    const float ratio = m / shapes.mass;
    const float offset = b2Dot(shapes.center, shapes.center);
    data.center = shapes.center;
    data.I = (shapes.I - shapes.mass * offset) * ratio + m * offset;
  } else {
    data.center.SetZero();
    data.I = m * kShapelessInertia;
  }
  body_->SetMassData(&data);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  bodyType_ = type;
  if (!body_) return;
  body_->SetType(ToBox2D(type));
  // SetType recomputes the mass from the shapes, so the set mass has to be applied again.
  ApplyMass();
  body_->SetAwake(true);
}

// With a body, this is the body's place: a transform moved by code shows up here only after the
// next BeforeStep.
Vector2 Rigidbody2D::position() const {
  if (body_) return FromB2(body_->GetPosition());
  const Vector3 p = transform().position();
  return {p.x, p.y};
}

void Rigidbody2D::SetPosition(Vector2 world) {
  Transform& t = transform();
  const Vector3 p = t.position();
  t.SetPosition({world.x, world.y, p.z});
  if (!body_) return;
  body_->SetTransform(ToB2(world), body_->GetAngle());
  body_->SetAwake(true);
  // Marks the new pose as known, so BeforeStep does not apply it a second time.
  RememberPose(t);
}

float Rigidbody2D::rotation() const { return body_ ? body_->GetAngle() * mathf::kRad2Deg : transform().angleZ(); }

void Rigidbody2D::SetRotation(float degrees) {
  Transform& t = transform();
  t.SetAngleZ(degrees);
  if (!body_) return;
  body_->SetTransform(body_->GetPosition(), degrees * mathf::kDeg2Rad);
  body_->SetAwake(true);
  RememberPose(t);
}

// Nothing moves yet: the next BeforeStep of an enabled body carries it out, and a later call
// before then replaces the target.
void Rigidbody2D::MovePosition(Vector2 world) { moveTarget_ = world; }

Vector2 Rigidbody2D::velocity() const { return body_ ? FromB2(body_->GetLinearVelocity()) : velocity_; }

void Rigidbody2D::SetVelocity(Vector2 v) {
  velocity_ = v;
  if (!body_) return;
  body_->SetLinearVelocity(ToB2(v));
  // A zero velocity does not wake a sleeping body, which is at rest already.
  if (v.x != 0 || v.y != 0) body_->SetAwake(true);
}

float Rigidbody2D::angularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * mathf::kRad2Deg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  angularVelocity_ = degreesPerSecond;
  if (!body_) return;
  body_->SetAngularVelocity(degreesPerSecond * mathf::kDeg2Rad);
  if (degreesPerSecond != 0) body_->SetAwake(true);
}

void Rigidbody2D::SetMass(float mass) {
  mass_ = mass;
  ApplyMass();
}

void Rigidbody2D::SetGravityScale(float scale) {
  gravityScale_ = scale;
  if (body_) {
    body_->SetGravityScale(scale);
    body_->SetAwake(true);
  }
}

void Rigidbody2D::SetLinearDrag(float drag) {
  linearDrag_ = drag;
  if (body_) body_->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
  angularDrag_ = drag;
  if (body_) body_->SetAngularDamping(drag);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  if (!body_) return;
  body_->SetFixedRotation(freeze);
  // A change of SetFixedRotation also recomputes the mass from the shapes, so the set mass is put
  // back.
  ApplyMass();
}

// Without a body the push is dropped, not saved for later. An impulse changes the velocity at
// once; a force acts through the next step.
void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
  if (!body_) return;
  if (mode == ForceMode2D::Impulse) body_->ApplyLinearImpulseToCenter(ToB2(force), true);
  else body_->ApplyForceToCenter(ToB2(force), true);
}

void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode) {
  if (!body_) return;
  if (mode == ForceMode2D::Impulse) body_->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
  else body_->ApplyForce(ToB2(force), ToB2(worldPoint), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!body_) return;
  if (mode == ForceMode2D::Impulse) body_->ApplyAngularImpulse(torque, true);
  else body_->ApplyTorque(torque, true);
}

void Rigidbody2D::WakeUp() {
  if (body_) body_->SetAwake(true);
}

// Needs a body, which the members of the world's list have: EnsureBody adds them after creating it
// and DestroyBody takes them off before. While the body is disabled, a pending move stays pending.
void Rigidbody2D::BeforeStep(float dt) {
  if (!body_->IsEnabled()) return;
  Transform& t = transform();
  if (t.version() != writtenVersion_) {
    if (!PoseKept(t)) {
      // Moved by code since the last write-back: the body follows.
      const Vector3 p = t.position();
      body_->SetTransform({p.x, p.y}, t.angleZ() * mathf::kDeg2Rad);
      body_->SetAwake(true);
    }
    // Also done when the pose was kept, so an unchanged transform passes the quick version test
    // next time.
    RememberPose(t);
  }
  if (moveTarget_) {
    velocityBeforeMove_ = body_->GetLinearVelocity();
    moving_ = ToB2(*moveTarget_);
    // The speed that covers the distance in one step: 1 unit at dt 0.02 gives 50 units per second.
    // dt must be above zero.
    body_->SetLinearVelocity((1.0f / dt) * (*moving_ - body_->GetPosition()));
    body_->SetAwake(true);
    moveTarget_.reset();
  }
}

void Rigidbody2D::RememberPose(const Transform& t) {
  writtenVersion_ = t.version();
  writtenLocalPosition_ = t.localPosition();
  writtenLocalRotation_ = t.localRotation();
}

// A parent version above writtenVersion_ counts as a later change, so version numbers must be
// comparable between transforms.
bool Rigidbody2D::PoseKept(const Transform& t) const {
  // A rescaled object (an animated squash) keeps its pose; a moved parent does not.
  return t.localPosition() == writtenLocalPosition_ && t.localRotation() == writtenLocalRotation_ &&
         (!t.parent() || t.parent()->version() <= writtenVersion_);
}

void Rigidbody2D::AfterStep() {
  if (velocityBeforeMove_) {
    // Puts back the velocity from before the move; otherwise the body would fly on at the speed
    // that carried it to the target.
    body_->SetLinearVelocity(*velocityBeforeMove_);
    velocityBeforeMove_.reset();
    // Box2D caps a step's travel; a move always ends at its target.
    body_->SetTransform(*moving_, body_->GetAngle());
    moving_.reset();
  }
  // The transform of a sleeping body is left alone, so its version does not rise for nothing.
  if (!body_->IsAwake() || !body_->IsEnabled()) return;
  Transform& t = transform();
  const b2Vec2& p = body_->GetPosition();
  t.SetPosition({p.x, p.y, t.position().z});
  t.SetAngleZ(body_->GetAngle() * mathf::kRad2Deg);
  // Keeps the next BeforeStep from reading this write as a move made by code.
  RememberPose(t);
  velocity_ = FromB2(body_->GetLinearVelocity());
  angularVelocity_ = body_->GetAngularVelocity() * mathf::kRad2Deg;
}

}  // namespace engine
