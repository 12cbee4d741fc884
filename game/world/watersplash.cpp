/*
 * Contacts and trigger entries both go to Touched, which adds a bird to inWater_ and plays the
 * sound only if it is not listed yet. FixedUpdate then asks the physics contacts whether each
 * listed bird still touches, and drops those that have left. Until it is dropped, a bird cannot
 * splash again.
 */
#include "game/world/watersplash.h"

#include "engine/core/game_object.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/collision2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "game/audio/sound_cue.h"
#include "game/level/pulled_bird.h"

#include <algorithm>

void watersplash::OnCollisionEnter2D(const engine::Collision2D& collision) { Touched(collision.gameObject); }

void watersplash::OnTriggerEnter2D(engine::Collider2D& other) { Touched(&other.gameObject()); }

void watersplash::Touched(engine::GameObject* other) {
  if (!other) return;
  // Every kind of bird the sling throws splashes (they share `PulledBird`).
  // A bird's child collider counts as the bird.
  PulledBird* bird = other->GetComponent<PulledBird>();
  if (!bird) return;
  engine::GameObject* go = &bird->gameObject();
  for (InWater& w : inWater_)
    if (w.bird.get() == go) {
      w.missedSteps = 0;
      return;
    }
  inWater_.push_back({go, 0});
  game::PlaySound("Splash");
}

void watersplash::FixedUpdate() {
  // One missed step leaves a bird at 1 and still listed, a touch sets it back to 0, and a second
  // miss in a row reaches 2 and drops it.
  for (InWater& w : inWater_)
    if (w.bird) w.missedSteps = Touches(*w.bird) ? 0 : w.missedSteps + 1;
  inWater_.erase(std::remove_if(inWater_.begin(), inWater_.end(),
                                [](const InWater& w) { return !w.bird || w.missedSteps >= kStepsToLeave; }),
                 inWater_.end());
}

bool watersplash::Touches(const engine::GameObject& bird) const {
  const auto* rb = bird.GetComponent<engine::Rigidbody2D>();
  const b2Body* body = rb ? rb->body() : nullptr;
  if (!body) return false;
  for (const engine::Collider2D* mine : gameObject().GetComponents<engine::Collider2D>())
    for (const b2Fixture* fixture : mine->fixtures())
      for (const b2ContactEdge* edge = fixture->GetBody()->GetContactList(); edge; edge = edge->next) {
        const b2Contact* c = edge->contact;
        const bool ours = c->GetFixtureA() == fixture || c->GetFixtureB() == fixture;
        // A contact can exist while only the bounding boxes overlap, so IsTouching decides; the
        // fixture check keeps out other shapes of the same body.
        if (ours && edge->other == body && c->IsTouching()) return true;
      }
  return false;
}
