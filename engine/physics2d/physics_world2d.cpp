/*
 * Runs the Box2D world of one scene. Components put themselves on plain pointer lists, and Step
 * takes those through preparation, the Box2D step, pose write-back and contact delivery, in that
 * order. During the step the contact callbacks only count touching shapes per collider pair in
 * touching_ and queue the first touch and the last parting in events_. Handlers run from that
 * queue afterwards, when Box2D is unlocked and bodies may be changed again.
 */
#include "engine/physics2d/physics_world2d.h"

#include "engine/core/contact_dispatch.h"
#include "engine/core/game_object.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/collision2d.h"
#include "engine/physics2d/effector2d.h"
#include "engine/physics2d/joint2d.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics2d/rigidbody2d.h"

#include <algorithm>

namespace engine {
namespace {

// The fixture's user data holds the collider's address. It is null for a fixture that has no
// collider, so the contact callbacks check the result.
Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

template <class T>
void Erase(std::vector<T*>& list, T* item) {
  // Keeps the order of the remaining items, and does nothing when the item is not on the list.
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

// A default b2BodyDef is a static body at the origin, which is what ground_ has to be. It carries
// no user data and no fixtures, so it takes no part in contacts.
PhysicsWorld2D::PhysicsWorld2D(Scene& scene) : scene_(scene) {
  const PhysicsSettings& s = Physics2D::settings();
  world_ = std::make_unique<b2World>(b2Vec2(s.gravity.x, s.gravity.y));
  world_->SetAllowSleeping(s.allowSleeping);
  world_->SetContinuousPhysics(s.continuousPhysics);
  world_->SetContactListener(this);
  world_->SetDestructionListener(this);
  b2BodyDef def;
  ground_ = world_->CreateBody(&def);
}

PhysicsWorld2D::~PhysicsWorld2D() {
  // Whatever still refers to this world forgets it before Box2D frees its memory.
  for (Joint2D* j : std::vector<Joint2D*>(joints_)) j->WorldGone();
  // world_ is declared before touching_ and events_ and so is destroyed after them. With the
  // listeners cleared, no callback can reach those containers once they are gone.
  world_->SetContactListener(nullptr);
  world_->SetDestructionListener(nullptr);
}

PhysicsWorld2D& PhysicsWorld2D::Of(const GameObject& object) { return object.scene().Data<PhysicsWorld2D>(); }

// The iteration counts are not copied here because Step reads them from the settings each time.
void PhysicsWorld2D::ApplySettings() {
  const PhysicsSettings& s = Physics2D::settings();
  world_->SetGravity({s.gravity.x, s.gravity.y});
  world_->SetAllowSleeping(s.allowSleeping);
  world_->SetContinuousPhysics(s.continuousPhysics);
}

void PhysicsWorld2D::Add(Rigidbody2D& body) { bodies_.push_back(&body); }
void PhysicsWorld2D::Remove(Rigidbody2D& body) { Erase(bodies_, &body); }
void PhysicsWorld2D::AddStaticHost(Collider2D& collider) { staticHosts_.push_back(&collider); }
void PhysicsWorld2D::RemoveStaticHost(Collider2D& collider) { Erase(staticHosts_, &collider); }
void PhysicsWorld2D::Add(Joint2D& joint) { joints_.push_back(&joint); }
void PhysicsWorld2D::Remove(Joint2D& joint) { Erase(joints_, &joint); }
void PhysicsWorld2D::Add(Effector2D& effector) { effectors_.push_back(&effector); }
void PhysicsWorld2D::Remove(Effector2D& effector) { Erase(effectors_, &effector); }

// Poses are written back before Dispatch, so a contact handler sees the transforms as this step
// left them.
void PhysicsWorld2D::Step(float dt) {
  BeforeStep(dt);
  const PhysicsSettings& s = Physics2D::settings();
  world_->Step(dt, s.velocityIterations, s.positionIterations);
  WriteBack();
  Dispatch();
}

// A member whose object has changed scene is only noted during the loops, since moving it would
// alter the list being walked.
void PhysicsWorld2D::BeforeStep(float dt) {
  bool strangers = false;
  for (Rigidbody2D* rb : bodies_) {
    if (&rb->gameObject().scene() != &scene_) strangers = true;
    else rb->BeforeStep(dt);
  }
  // The size is read anew each round and no iterator is held, so a collider that registers again
  // during its BeforeStep does not break the loop.
  for (size_t i = 0; i < staticHosts_.size(); ++i) {
    Collider2D* c = staticHosts_[i];
    if (&c->gameObject().scene() != &scene_) strangers = true;
    else c->BeforeStep();
  }
  // Strangers leave before joints and effectors are prepared, so those work on the members that
  // remain.
  if (strangers) MigrateStrangers();
  for (Joint2D* j : std::vector<Joint2D*>(joints_)) j->BeforeStep();
  for (Effector2D* e : effectors_) e->Apply(dt);
}

// The loops walk copies because migrating takes a member off the list: Rigidbody2D::Migrate, for
// one, ends up in Remove. Bodies go first, so those that changed scene are already rebuilt when
// their joints follow.
void PhysicsWorld2D::MigrateStrangers() {
  for (Rigidbody2D* rb : std::vector<Rigidbody2D*>(bodies_))
    if (&rb->gameObject().scene() != &scene_) rb->Migrate();
  for (Collider2D* c : std::vector<Collider2D*>(staticHosts_))
    if (&c->gameObject().scene() != &scene_) c->Migrate();
  for (Joint2D* j : std::vector<Joint2D*>(joints_))
    if (&j->gameObject().scene() != &scene_) j->Migrate();
  for (Effector2D* e : std::vector<Effector2D*>(effectors_))
    if (&e->gameObject().scene() != &scene_) e->Migrate();
}

void PhysicsWorld2D::WriteBack() {
  for (Rigidbody2D* rb : bodies_) rb->AfterStep();
}

void PhysicsWorld2D::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider2D* a = ColliderOf(fa);
  Collider2D* b = ColliderOf(fb);
  if (!a || !b) return;
  // Ordering the two addresses gives a pair one key, whichever way round Box2D lists the fixtures.
  // The count is of touching shape pairs: a polygon of three pieces resting on a box counts 1, 2,
  // 3, and only the first makes an event.
  const auto key = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
  if (touching_[{key.first, key.second}]++ > 0) return;  // the pair touches already through another shape
  ContactEvent e{};
  e.a = a;
  e.b = b;
  e.begin = true;
  e.trigger = fa->IsSensor() || fb->IsSensor();
  // Only the linear velocities of the bodies are compared; spin at the contact point is left out.
  const b2Vec2 rel = fb->GetBody()->GetLinearVelocity() - fa->GetBody()->GetLinearVelocity();
  e.relativeVelocity = {rel.x, rel.y};
  // Box2D computes no manifold for sensors, so a trigger event keeps zero points and a zero
  // normal.
  if (!e.trigger) {
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    // A Box2D manifold has at most two points, which is the size of e.points.
    e.pointCount = contact->GetManifold()->pointCount;
    for (int i = 0; i < e.pointCount; ++i) e.points[i] = {wm.points[i].x, wm.points[i].y};
    e.normal = {wm.normal.x, wm.normal.y};
  }
  events_.push_back(e);
}

void PhysicsWorld2D::EndContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider2D* a = ColliderOf(fa);
  Collider2D* b = ColliderOf(fb);
  if (!a || !b) return;
  using Key = std::pair<const Collider2D*, const Collider2D*>;
  auto it = touching_.find(a < b ? Key(a, b) : Key(b, a));
  // The reverse of the count in BeginContact: with three pieces touching it runs 2, 1, 0, and only
  // the last goes on to end the contact.
  if (it == touching_.end() || --it->second > 0) return;
  // The entry goes before the lock test, so a pair parted by a removal outside the step also
  // starts from zero when it touches again.
  touching_.erase(it);
  // Outside the step the end comes from our own removal of a shape or body: no handler.
  if (!world_->IsLocked()) return;
  // An end event carries no points, normal or relative velocity; they stay zero.
  ContactEvent e{};
  e.a = a;
  e.b = b;
  e.begin = false;
  e.trigger = fa->IsSensor() || fb->IsSensor();
  events_.push_back(e);
}

// Box2D calls this when it destroys a joint because one of its bodies is destroyed, so the
// component can drop its pointer.
void PhysicsWorld2D::SayGoodbye(b2Joint* joint) {
  if (auto* j = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer)) j->JointLost();
}

void PhysicsWorld2D::Dispatch() {
  detail::DispatchContacts(events_, [this](const ContactEvent& e, bool sideA) { Deliver(e, sideA); });
}

// Tells one side of the pair about the other; sideA picks which. A collider without a rigidbody
// passes a null bodyObject.
void PhysicsWorld2D::Deliver(const ContactEvent& e, bool sideA) {
  Collider2D* self = sideA ? e.a : e.b;
  Collider2D* other = sideA ? e.b : e.a;
  Rigidbody2D* body = self->attachedRigidbody();
  GameObject* bodyObject = body ? &body->gameObject() : nullptr;

  // Stays empty for triggers, whose handlers receive just the other collider.
  Collision2D collision;
  if (!e.trigger) {
    collision.gameObject = &other->gameObject();
    collision.collider = other;
    collision.otherCollider = self;
    collision.rigidbody = other->attachedRigidbody();
    collision.otherRigidbody = body;
    // Each side gets the other's velocity as seen from itself. If a moves at (3, 0) and b rests,
    // the event holds (-3, 0): a receives (-3, 0) and b receives (3, 0).
    collision.relativeVelocity = sideA ? e.relativeVelocity : -e.relativeVelocity;
    // Box2D's normal points from a to b; each side gets it pointing towards itself.
    const Vector2 normal = sideA ? -e.normal : e.normal;
    for (int i = 0; i < e.pointCount; ++i) collision.contacts.push_back({e.points[i], normal});
  }
  const auto send = [&](const char* moment, auto&& call) {
    detail::SendContactMoment(self->gameObject(), bodyObject, moment, call);
  };
  if (e.trigger) {
    if (e.begin) send("OnTriggerEnter2D", [&](Component& c) { c.OnTriggerEnter2D(*other); });
    else send("OnTriggerExit2D", [&](Component& c) { c.OnTriggerExit2D(*other); });
  } else {
    if (e.begin) send("OnCollisionEnter2D", [&](Component& c) { c.OnCollisionEnter2D(collision); });
    else send("OnCollisionExit2D", [&](Component& c) { c.OnCollisionExit2D(collision); });
  }
}

}  // namespace engine

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// Box2D times every step, island solve and time-of-impact search for its profile
// (b2World::GetProfile), which the engine never reads. On Linux each of those
// timers is a gettimeofday call, about a tenth of a busy level's frame on a
// virtual machine. The library calls its timer through the dynamic linker, so
// these definitions take the place of its own: the profile reads zero and the
// simulation does not change.
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.0f; }
#endif
