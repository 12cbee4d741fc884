/*
 * Gathers the dynamic bodies in contact with the object's marked colliders and hands them to the
 * subclass through Act. Enabling in a live scene registers the effector with that scene's world
 * and Leave undoes it, so world_ is set only in between. Apply refills touching_ on each call,
 * because the fixture pointers in it may not outlive the step.
 */
#include "engine/physics2d/effector2d.h"

#include "engine/core/game_object.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/physics_world2d.h"

#include <algorithm>

namespace engine {

Effector2D::~Effector2D() { Leave(); }

void Effector2D::OnEnable() {
  if (!gameObject().scene().isLive()) return;
  world_ = &PhysicsWorld2D::Of(gameObject());
  world_->Add(*this);
}

void Effector2D::OnDisable() { Leave(); }

void Effector2D::Leave() {
  if (world_) world_->Remove(*this);
  world_ = nullptr;
}

void Effector2D::Migrate() {
  Leave();
  OnEnable();
}

void Effector2D::Apply(float dt) {
  touching_.clear();
  for (Collider2D* region : gameObject().GetComponents<Collider2D>()) {
    if (!region->usedByEffector()) continue;
    for (b2Fixture* mine : region->fixtures()) {
      for (b2ContactEdge* edge = mine->GetBody()->GetContactList(); edge; edge = edge->next) {
        b2Contact* c = edge->contact;
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        // The contact list belongs to the whole body, so contacts of its other fixtures turn up
        // here too and give nullptr.
        b2Fixture* other = c->GetFixtureA() == mine   ? c->GetFixtureB()
                           : c->GetFixtureB() == mine ? c->GetFixtureA()
                                                      : nullptr;
        if (!other || other->GetBody()->GetType() != b2_dynamicBody) continue;
        // Two region fixtures can touch the same fixture. A body touching with two of its own
        // fixtures still gets two entries.
        if (std::none_of(touching_.begin(), touching_.end(), [&](const Touch& t) { return t.fixture == other; }))
          touching_.push_back({other, other->GetBody()});
      }
    }
  }
  if (!touching_.empty()) Act(touching_, dt);
}

// Scaling by mass makes the slowdown independent of it: linear drag 2, fraction 0.5 and speed 10
// decelerate any body by 10.
void Effector2D::Damp(b2Body& body, float fraction) const {
  if (linearDrag_ > 0)
    body.ApplyForceToCenter(-(linearDrag_ * fraction * body.GetMass()) * body.GetLinearVelocity(), true);
  if (angularDrag_ > 0)
    body.ApplyTorque(-angularDrag_ * fraction * body.GetInertia() * body.GetAngularVelocity(), true);
}

}  // namespace engine
