/*
 * Manages a collider's Bullet shape from enabling to release. Build makes the shape, then either
 * attaches it to the nearest body or puts an object of its own in the world, as triggers and
 * bodiless colliders need. Changes to the authored data go through Rebuild, which releases
 * everything and builds again. Release undoes both cases in an order that keeps Bullet from
 * holding freed shapes, and may be called repeatedly.
 */
#include "engine/physics3d/collider.h"

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics3d/bullet_math.h"
#include "engine/physics3d/rigidbody.h"
#include "engine/serial/type_registry.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace engine {

Collider::Collider() = default;
Collider::~Collider() { Release(); }

void Collider::OnEnable() {
  Build();
  // Set after Build, so a Rebuild arriving while it runs does nothing.
  live_ = true;
}

void Collider::OnDisable() {
  live_ = false;
  Release();
}

void Collider::OnDestroy() {
  live_ = false;
  Release();
}

void Collider::Rebuild() {
  if (!live_) return;
  Release();
  Build();
}

Rigidbody* Collider::FindHost() const {
  // The search starts at this object, and a body being destroyed is passed over in favour of one
  // further up.
  for (Transform* t = &transform(); t; t = t->parent())
    if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && !rb->dying_) return rb;
  return nullptr;
}

void Collider::LocalPose(Vector3& position, Quaternion& rotation) const {
  const Transform& t = transform();
  const Vector3 centre = center_ * builtScale_;
  if (!host_ || &host_->gameObject() == &gameObject()) {
    position = centre;
    rotation = Quaternion(1, 0, 0, 0);
    return;
  }
  // A child collider: its pose relative to the body's transform.
  const Transform& ht = host_->transform();
  const Quaternion inverse = glm::inverse(ht.rotation());
  rotation = inverse * t.rotation();
  // With unrotated axes and scale 1, a host at x = 10, a child at x = 12 and a centre of x = 1
  // give a local x of 3.
  position = inverse * (t.position() - ht.position()) + rotation * centre;
}

void Collider::Build() {
  if (!gameObject().scene().isLive()) return;
  Transform& t = transform();
  builtScale_ = t.lossyScale();
  std::string error;
  // Mirrored objects have negative scale factors; the shape gets their absolute values, while the
  // centre offset keeps the signs.
  shape_ = MakeShape(glm::abs(builtScale_), error);
  if (!shape_) {
    ReportError(error);
    return;
  }
  Rigidbody* host = FindHost();
  if (host && !host->EnsureBody()) host = nullptr;
  if (host && !isTrigger_) {
    host_ = host;
    host->Attach(*this);
    return;
  }
  // An object of its own: a static collider, or a trigger (moving with its body if it has one).
  host_ = host;
  ownWorld_ = host ? host->world() : &PhysicsWorld3D::Of(gameObject());
  // Bullet keeps a pointer to tag_, so it must stay valid as long as own_ exists.
  tag_ = {ownWorld_, nullptr, this};
  btCollisionShape* placed = shape_.get();
  if (!host && center_ != Vector3(0)) {  // on a body the local pose carries the centre
    offsetShape_ = std::make_unique<btCompoundShape>(false, 1);
    offsetShape_->addChildShape(bullet::Pose(center_ * builtScale_, Quaternion(1, 0, 0, 0)), shape_.get());
    placed = offsetShape_.get();
  }
  if (isTrigger_) {
    own_ = std::make_unique<btCollisionObject>();
    own_->setCollisionShape(placed);
    own_->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                            (host ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
    // Bullet skips pairs in which both objects are inactive; a trigger that never sleeps is still
    // tested against sleeping bodies.
    own_->setActivationState(DISABLE_DEACTIVATION);
  } else {
    // Mass 0 makes a static body in Bullet.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, placed);
    own_ = std::make_unique<btRigidBody>(info);
  }
  own_->setUserPointer(&tag_);
  ApplyMaterial(*own_);
  ownVersion_ = t.version();
  if (host) {
    // Otherwise the trigger would overlap the very body that carries it.
    own_->setIgnoreCollisionCheck(host->body(), true);
    host->Attach(*this);
    FollowHost();
  } else {
    own_->setWorldTransform(bullet::Pose(t.position(), t.rotation()));
  }
  const int group = host ? btBroadphaseProxy::DefaultFilter : btBroadphaseProxy::StaticFilter;
  // Static objects leave out the static group, so they are not paired with each other; a trigger
  // on a body meets them as well.
  const int mask = host ? btBroadphaseProxy::AllFilter : btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
  if (auto* rb = btRigidBody::upcast(own_.get())) ownWorld_->world().addRigidBody(rb, group, mask);
  else ownWorld_->world().addCollisionObject(own_.get(), group, mask);
  ownWorld_->AddOwnObject(*this);
}

void Collider::FollowHost() {
  if (!own_ || !host_ || !host_->body()) return;
  Vector3 p;
  Quaternion r;
  LocalPose(p, r);
  own_->setWorldTransform(host_->body()->getWorldTransform() * bullet::Pose(p, r));
}

void Collider::ApplyMaterial(btCollisionObject& object) const {
  object.setFriction(friction_);
  object.setRestitution(bounciness_);
}

void Collider::Release() {
  if (host_) {
    Rigidbody* host = host_;
    host_ = nullptr;
    host->Detach(*this);  // the body lets go of the shape before it is freed below
  }
  // The object leaves the world before its shapes are freed, and the compound goes before the
  // child shape it points to.
  DestroyOwnObject();
  offsetShape_.reset();
  shape_.reset();
}

void Collider::HostLost() {
  DestroyOwnObject();
  host_ = nullptr;
}

void Collider::DestroyOwnObject() {
  if (!own_) return;
  // Must come before the removal, while the object is still in the world: Bullet does not wake
  // sleeping bodies when their support vanishes.
  ownWorld_->WakeTouching(own_.get());
  ownWorld_->world().removeCollisionObject(own_.get());
  ownWorld_->RemoveOwnObject(*this);
  own_.reset();
  ownWorld_ = nullptr;
}

// Expects own_ to exist when there is no host.
void Collider::BeforeStep() {
  if (host_) return;  // a trigger on a body moves with it
  Transform& t = transform();
  const std::uint64_t v = t.version();
  if (v == ownVersion_) return;
  ownVersion_ = v;
  // Scale is baked into the shape, so a change needs a new one; a plain move only shifts the
  // object and refreshes its broadphase box.
  if (t.lossyScale() != builtScale_) {
    Rebuild();
    return;
  }
  own_->setWorldTransform(bullet::Pose(t.position(), t.rotation()));
  ownWorld_->world().updateSingleAabb(own_.get());
}

bool Collider::Heard() {
  // A body's object stands above its child colliders, so its version is the one compared when
  // there is a host.
  const GameObject& top = host_ ? host_->gameObject() : gameObject();
  if (top.hierarchyVersion() == heardVersion_) return heard_;
  heardVersion_ = top.hierarchyVersion();
  auto hears = [](const GameObject& go) {
    for (const auto& c : go.components())
      if (!dynamic_cast<const Transform*>(c.get()) && !dynamic_cast<const Rigidbody*>(c.get()) &&
          !dynamic_cast<const Collider*>(c.get()))
        return true;
    return false;
  };
  heard_ = hears(gameObject()) || (host_ && &host_->gameObject() != &gameObject() && hears(host_->gameObject()));
  return heard_;
}

void Collider::ReportError(const std::string& error) {
  // Repeated rebuilds with the same bad data log only once.
  if (error == lastError_) return;
  lastError_ = error;
  const TypeInfo* type = TypeRegistry::Instance().Of(*this);
  Debug::LogError((type ? type->name : std::string("Collider")) + " on \"" + gameObject().name + "\": " + error +
                  "; the collider is skipped");
}

// Solid and trigger colliders use different Bullet objects, so the flag cannot be switched in
// place.
void Collider::SetTrigger(bool trigger) {
  isTrigger_ = trigger;
  Rebuild();
}

void Collider::SetCenter(Vector3 center) {
  center_ = center;
  Rebuild();
}

void Collider::SetFriction(float friction) {
  friction_ = friction;
  Rebuild();
}

void Collider::SetBounciness(float bounciness) {
  bounciness_ = bounciness;
  Rebuild();
}

}  // namespace engine
