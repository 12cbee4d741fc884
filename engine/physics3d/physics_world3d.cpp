/*
 * Runs a scene's Bullet world and turns Bullet's manifold callbacks into begin and end events.
 * Step first lets bodies and own-object colliders take over moved transforms, then runs Bullet
 * with stepping_ set. During that call the hooks only record: new manifolds go to started_,
 * finished pairs to events_. Once Bullet has returned, poses are written back, started_ is
 * resolved into begin events, and the handlers of both sides are called. Handlers thus see the
 * transforms of the finished step and may change the world while Bullet is not inside it.
 */
#include "engine/physics3d/physics_world3d.h"

#include "engine/core/contact_dispatch.h"
#include "engine/core/game_object.h"
#include "engine/physics3d/bullet_math.h"
#include "engine/physics3d/collider.h"
#include "engine/physics3d/collision.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace engine {
namespace {

template <class T>
void Erase(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

/// The collider behind one side of a manifold; `index` is the child shape of a body's compound.
Collider* ColliderOf(const btCollisionObject* object, int index) {
  // The tag of a collider's own object names the collider directly; a body's tag names the body,
  // and the child index then picks the solid.
  const auto* tag = static_cast<const BodyTag*>(object->getUserPointer());
  if (!tag) return nullptr;
  if (tag->collider) return tag->collider;
  return tag->body ? tag->body->SolidAt(index) : nullptr;
}

}  // namespace

// The world works through raw pointers to the dispatcher, broadphase and solver, and the
// dispatcher through one to the configuration. They are declared before world_, so they are built
// first and destroyed after it.
PhysicsWorld3D::PhysicsWorld3D(Scene& scene)
    : scene_(scene),
      config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get())) {
  // Bullet tells of manifolds through process-wide hooks; each finds its world by the bodies' tags.
  gContactStartedCallback = &PhysicsWorld3D::ManifoldStarted;
  gContactEndedCallback = &PhysicsWorld3D::ManifoldEnded;
  world_->getSolverInfo().m_numIterations = Physics3D::kSolverIterations;
  ApplyGravity();
}

PhysicsWorld3D::~PhysicsWorld3D() = default;

PhysicsWorld3D& PhysicsWorld3D::Of(const GameObject& object) { return object.scene().Data<PhysicsWorld3D>(); }

void PhysicsWorld3D::ApplyGravity() { world_->setGravity(bullet::ToBt(Physics3D::gravity())); }

void PhysicsWorld3D::Add(Rigidbody& body) { bodies_.push_back(&body); }
void PhysicsWorld3D::Remove(Rigidbody& body) { Erase(bodies_, &body); }
void PhysicsWorld3D::AddOwnObject(Collider& collider) { ownObjects_.push_back(&collider); }
void PhysicsWorld3D::RemoveOwnObject(Collider& collider) { Erase(ownObjects_, &collider); }

// Has to run while the object is still in the world, because Bullet drops its manifolds on
// removal.
void PhysicsWorld3D::WakeTouching(const btCollisionObject* object) {
  for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    // A manifold also exists for a pair whose bounding boxes merely overlap; without points
    // nothing rests on anything.
    if (m->getNumContacts() == 0) continue;
    const btCollisionObject* other = m->getBody0() == object   ? m->getBody1()
                                     : m->getBody1() == object ? m->getBody0()
                                                               : nullptr;
    if (other) const_cast<btCollisionObject*>(other)->activate(true);
  }
}

void PhysicsWorld3D::Step(float dt) {
  BeforeStep(dt);
  // Ended reads this flag to tell a contact that ended by motion from one cut off by a removal
  // between steps.
  stepping_ = true;
  // No sub-steps: exactly one step of dt, as a fixed step asks.
  world_->stepSimulation(dt, 0, dt);
  stepping_ = false;
  ++steps_;
  WriteBack();
  ResolveStarted();
  Dispatch();
}

void PhysicsWorld3D::BeforeStep(float dt) {
  for (Rigidbody* rb : bodies_) rb->BeforeStep(dt);
  for (size_t i = 0; i < ownObjects_.size(); ++i) ownObjects_[i]->BeforeStep();
}

void PhysicsWorld3D::WriteBack() {
  for (Rigidbody* rb : bodies_) rb->AfterStep();
}

PhysicsWorld3D* PhysicsWorld3D::WorldOf(const btPersistentManifold& manifold) {
  // One side is enough, since both objects of a manifold are in the same world.
  const auto* tag = static_cast<const BodyTag*>(manifold.getBody0()->getUserPointer());
  return tag ? tag->world : nullptr;
}

void PhysicsWorld3D::ManifoldStarted(btPersistentManifold* const& manifold) {
  if (PhysicsWorld3D* w = WorldOf(*manifold)) w->Started(manifold);
}

void PhysicsWorld3D::ManifoldEnded(btPersistentManifold* const& manifold) {
  if (PhysicsWorld3D* w = WorldOf(*manifold)) w->Ended(manifold);
}

// Bullet calls this as the first point goes in, so the points are read after the step, in
// ResolveStarted.
void PhysicsWorld3D::Started(btPersistentManifold* manifold) { started_.push_back(manifold); }

// A body with a single off-centre collider also has a compound and is not simple. A body without
// solids is simple, and ColliderOf then gives null for it.
bool PhysicsWorld3D::Simple(const btCollisionObject* object) {
  const auto* tag = static_cast<const BodyTag*>(object->getUserPointer());
  return tag && (tag->collider || (tag->body && !tag->body->compound_));
}

void PhysicsWorld3D::Ended(btPersistentManifold* manifold) {
  // Gained and lost its points within one step: nothing happened. The list is
  // short (what started in this step), the latest at its end.
  if (auto it = std::find(started_.rbegin(), started_.rend(), manifold); it != started_.rend()) {
    // A reverse iterator's base lies one element further on, hence std::next. With {m1, m2, m3}
    // and it at m2, next(it) is at m1 and its base is m2, the one to erase.
    started_.erase(std::next(it).base());
    return;
  }
  Collider* a = nullptr;
  Collider* b = nullptr;
  if (Simple(manifold->getBody0()) && Simple(manifold->getBody1())) {
    // One shape a side: Bullet keeps one manifold for the pair, so the manifold is the pair.
    a = ColliderOf(manifold->getBody0(), 0);
    b = ColliderOf(manifold->getBody1(), 0);
    if (!a || !b) return;
  } else {
    // This bookkeeping comes before the stepping_ test below, so the counts stay right when a
    // removal ends the contact.
    auto found = manifoldPairs_.find(manifold);
    if (found == manifoldPairs_.end()) return;
    const Pair pair = found->second;
    manifoldPairs_.erase(found);
    auto touching = touching_.find(pair);
    // The pair ends with its last manifold. If two boxes of one body lie on a floor, the first
    // loss takes the count from 2 to 1 and returns; the second takes it to 0 and goes on.
    if (touching == touching_.end() || --touching->second > 0) return;
    touching_.erase(touching);
    a = const_cast<Collider*>(pair.first);
    b = const_cast<Collider*>(pair.second);
  }
  // Outside the step the end comes from our own removal of a body or collider: no handler.
  if (!stepping_ || (!a->Heard() && !b->Heard())) return;
  ContactEvent e{};
  e.a = a;
  e.b = b;
  e.trigger = a->isTrigger() || b->isTrigger();
  events_.push_back(e);
}

void PhysicsWorld3D::ResolveStarted() {
  // After the step the velocities already include the bounce, so the speed of impact comes from
  // what Rigidbody::BeforeStep saved; a side without a body counts as still. If a falls at y = -5
  // onto a bodiless b, relativeVelocity is 0 - (-5) = 5 on y.
  auto velocityBefore = [](const Collider& c) {
    const Rigidbody* rb = c.attachedRigidbody();
    return rb ? rb->velocityBefore_ : Vector3(0);
  };
  for (btPersistentManifold* m : started_) {
    if (m->getNumContacts() == 0) continue;
    const btManifoldPoint& first = m->getContactPoint(0);
    Collider* a = ColliderOf(m->getBody0(), first.m_index0);
    Collider* b = ColliderOf(m->getBody1(), first.m_index1);
    if (!a || !b) continue;
    if (!Simple(m->getBody0()) || !Simple(m->getBody1())) {
      // A body of several shapes may touch one collider through several manifolds: count them.
      const Pair pair = a < b ? Pair(a, b) : Pair(b, a);
      manifoldPairs_[m] = pair;
      // Counted before the Heard test, so that Ended finds a matching entry even when nobody
      // listens now.
      if (touching_[pair]++ > 0) continue;
    }
    if (!a->Heard() && !b->Heard()) continue;
    ContactEvent e{};
    e.a = a;
    e.b = b;
    e.begin = true;
    e.trigger = a->isTrigger() || b->isTrigger();
    e.relativeVelocity = velocityBefore(*b) - velocityBefore(*a);
    if (!e.trigger) {
      e.pointCount = std::min(m->getNumContacts(), 4);
      for (int i = 0; i < e.pointCount; ++i) {
        const btManifoldPoint& p = m->getContactPoint(i);
        e.points[i] = {bullet::FromBt(p.getPositionWorldOnB()), p.getDistance()};
      }
      e.normal = bullet::FromBt(first.m_normalWorldOnB);
    }
    events_.push_back(e);
  }
  started_.clear();
}

void PhysicsWorld3D::Dispatch() {
  detail::DispatchContacts(events_, [this](const ContactEvent& e, bool sideA) { Deliver(e, sideA); });
}

void PhysicsWorld3D::Deliver(const ContactEvent& e, bool sideA) {
  Collider* self = sideA ? e.a : e.b;
  Collider* other = sideA ? e.b : e.a;
  // Handlers run one after another, and an earlier one may have destroyed a side; such an event is
  // dropped.
  if (!self->cell()->object || !other->cell()->object) return;
  Rigidbody* body = self->attachedRigidbody();
  GameObject* bodyObject = body ? &body->gameObject() : nullptr;

  Collision collision;
  if (!e.trigger) {
    collision.gameObject = &other->gameObject();
    collision.collider = other;
    collision.otherCollider = self;
    collision.rigidbody = other->attachedRigidbody();
    collision.otherRigidbody = body;
    // Each side gets the velocity of the other relative to itself: b minus a for side a, the
    // negated value for side b.
    collision.relativeVelocity = sideA ? e.relativeVelocity : -e.relativeVelocity;
    // Bullet's normal points from b towards a; each side gets it pointing towards itself.
    const Vector3 normal = sideA ? e.normal : -e.normal;
    for (int i = 0; i < e.pointCount; ++i)
      collision.contacts.push_back({e.points[i].first, normal, e.points[i].second});
  }
  const auto send = [&](const char* moment, auto&& call) {
    detail::SendContactMoment(self->gameObject(), bodyObject, moment, call);
  };
  if (e.trigger) {
    if (e.begin) send("OnTriggerEnter", [&](Component& c) { c.OnTriggerEnter(*other); });
    else send("OnTriggerExit", [&](Component& c) { c.OnTriggerExit(*other); });
  } else {
    if (e.begin) send("OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(collision); });
    else send("OnCollisionExit", [&](Component& c) { c.OnCollisionExit(collision); });
  }
}

}  // namespace engine
