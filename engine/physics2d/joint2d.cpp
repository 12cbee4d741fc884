/*
 * Ties the life of a Box2D joint to the component, its two bodies and their world. Build finds the
 * bodies and registers with the world, Engage makes or drops the joint itself, and Release undoes
 * both. world_ marks the registration and can be set while joint_ is null, which is the waiting
 * state. BeforeStep repairs the joint when a body has gone or changed type.
 */
#include "engine/physics2d/joint2d.h"

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/physics2d/physics_world2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/serial/type_registry.h"

namespace engine {

Joint2D::~Joint2D() { Release(); }

void Joint2D::OnEnable() {
  live_ = true;
  Build();
}

void Joint2D::OnDisable() {
  live_ = false;
  Release();
}

void Joint2D::OnDestroy() {
  live_ = false;
  Release();
}

void Joint2D::SetConnectedBody(Rigidbody2D* body) {
  connectedBody_ = body;
  Rebuild();
}

// While not live there is nothing to rebuild; the next OnEnable builds from the current settings.
void Joint2D::Rebuild() {
  if (!live_) return;
  Release();
  Build();
}

// An error return leaves world_ null and the joint unregistered, so it takes another Build, from
// OnEnable, Rebuild or Migrate, to try again.
void Joint2D::Build() {
  if (joint_ || !gameObject().scene().isLive()) return;
  auto* own = GetComponent<Rigidbody2D>();
  if (!own) return ReportError("there is no Rigidbody2D on the object to attach the joint to");
  b2Body* body = own->EnsureBody();
  Rigidbody2D* connected = connectedBody_.get();
  if (connected == own) return ReportError("the joint is connected to its own body");
  b2Body* other = connected ? connected->EnsureBody() : nullptr;
  if (!body || (connected && !other)) return ReportError("a body of the joint is not in a running scene");
  if (connected && connected->world() != own->world()) return ReportError("the connected body lives in another scene");
  world_ = own->world();
  world_->Add(*this);
  Engage();
}

// Needs world_ set when there is no connected body, since the ground body comes from it.
bool Joint2D::Bodies(b2Body*& own, b2Body*& other) const {
  auto* rb = GetComponent<Rigidbody2D>();
  Rigidbody2D* connected = connectedBody_.get();
  own = rb ? rb->body() : nullptr;
  other = connected ? connected->body() : world_->groundBody();
  return own && other;
}

void Joint2D::Engage() {
  b2Body *own, *other;
  if (!Bodies(own, other)) return;
  // Box2D's solver fails (NaN) on a joint between two bodies without mass:
  // such a joint waits until one of them is dynamic again.
  const bool solvable = own->GetType() == b2_dynamicBody || other->GetType() == b2_dynamicBody;
  if (joint_ && !solvable) {
    world_->world().DestroyJoint(joint_);
    joint_ = nullptr;
  } else if (!joint_ && solvable) {
    joint_ = CreateJoint(world_->world(), *own, *other, other != world_->groundBody());
    // Leads from the Box2D joint back to this component.
    if (joint_) joint_->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
  }
}

// joint_ must already be null if Box2D destroyed the joint itself, or it would be destroyed twice;
// JointLost and WorldGone see to that.
void Joint2D::Release() {
  if (!world_) return;
  if (joint_) world_->world().DestroyJoint(joint_);
  joint_ = nullptr;
  world_->Remove(*this);
  world_ = nullptr;
}

// Only a repeat of the last message is dropped: errors A, A, B, A log three lines.
void Joint2D::ReportError(const std::string& error) {
  if (error == lastError_) return;
  lastError_ = error;
  const TypeInfo* type = TypeRegistry::Instance().Of(*this);
  Debug::LogError((type ? type->name : std::string("Joint2D")) + " on \"" + gameObject().name + "\": " + error +
                  "; the joint is skipped");
}

void Joint2D::JointLost() {
  joint_ = nullptr;
  lost_ = true;
}

void Joint2D::WorldGone() {
  joint_ = nullptr;
  world_ = nullptr;
}

void Joint2D::BeforeStep() {
  // Rebuilding waits until here because Box2D reports the loss while it is still destroying the
  // body.
  if (lost_) {
    lost_ = false;
    Release();
    if (live_) Build();
    return;
  }
  b2Body *own, *other;
  if (!Bodies(own, other)) {
    // A body went away with its component: start over, which reports what is missing.
    Release();
    if (live_) Build();
    return;
  }
  Engage();
  if (joint_) Refresh();
}

// Build takes the world from the own body afresh, so the joint follows it to a new one.
void Joint2D::Migrate() {
  Release();
  if (live_) Build();
}

}  // namespace engine
