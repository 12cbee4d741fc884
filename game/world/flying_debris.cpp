/*
 * Start launches a fragment with values drawn from its kind's table and sets a timer, which later
 * runs that kind's DestroySelf. The kinds differ in their ranges, cues and score, and in whether
 * the timer removes them. ScoreScript::scoreValue is a shared static total, so points are added
 * only when a timer runs out, not at launch.
 */
#include "game/world/flying_debris.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/serial/instantiate.h"
#include "game/audio/sound_cue.h"
#include "game/level/score_script.h"

#include <algorithm>

namespace {
const DebrisKind kIce{40, 30, 25, 1.3f, 3.0f, {"IcePieces"}};
const DebrisKind kPlank{60, 400, 160, 1.3f, 3.0f, {"WoodPieces"}};
const DebrisKind kCrate{50, 150, 150, 0.2f, 0.8f, {"WoodPieces"}};
const DebrisKind kTnt{170, 190, 180, 0.2f, 0.8f, {"Ex", "WoodPieces"}};

/// Uniform between two bounds given in either order.
float Between(float a, float b) { return engine::Random::Range(std::min(a, b), std::max(a, b)); }
}  // namespace

void FlyingDebris::Start() {
  const DebrisKind& k = kind();
  const engine::Vector2 authored = forceDirection;
  const int spin = engine::Random::Range(-k.spin, k.spin);
  // With kIce and an authored (10, 50), x falls within -20 to 40 and y between 35 and 50; Between
  // sorts the bounds, since the second one is the lower here.
  const float x = engine::Random::Range(authored.x - k.spread, authored.x + k.spread);
  // The upper bound comes from the authored x, in every kind.
  const float y = Between(authored.y, authored.x + k.reach);
  forceDirection = engine::Vector2(x, y);
  rb2d = GetComponent<engine::Rigidbody2D>();
  for (const char* cue : k.cues) game::PlaySound(cue);
  if (rb2d) {
    rb2d->AddForce(forceDirection, engine::ForceMode2D::Force);
    rb2d->AddTorque(static_cast<float>(spin), engine::ForceMode2D::Force);
  }
  Invoke(&FlyingDebris::DestroySelf, engine::Random::Range(k.minDelay, k.maxDelay));
}

const DebrisKind& iceflysapart::kind() const { return kIce; }
void iceflysapart::DestroySelf() {
  ScoreScript::scoreValue += 5;
  engine::Destroy(&gameObject());
}

const DebrisKind& planksflyapart::kind() const { return kPlank; }
void planksflyapart::DestroySelf() {
  ScoreScript::scoreValue += 5;
  // The popup is a separate object placed where the fragment is now, so it outlives the fragment.
  if (FloatingPoints) engine::Instantiate(FloatingPoints.get(), transform().position(), engine::Quaternion(1, 0, 0, 0));
  engine::Destroy(&gameObject());
}

const DebrisKind& DestructableRigidBody::kind() const { return kCrate; }
void DestructableRigidBody::DestroySelf() {
  engine::Destroy(&gameObject());
  ScoreScript::scoreValue += 25;
}

const DebrisKind& DestrucRigidBody2::kind() const { return kCrate; }
void DestrucRigidBody2::DestroySelf() { ScoreScript::scoreValue += 25; }
void DestrucRigidBody2::OnCollisionEnter2D(const engine::Collision2D&) {
  --health;
  // At the default health of 1 the first contact ends the fragment, and if the delay is still
  // running its 25 points are never given.
  if (health <= 0) ExitThisObject();
}
void DestrucRigidBody2::ExitThisObject() {
  // Gone at once: a pending score must not come after the fragment broke.
  CancelInvoke();
  engine::Destroy(&gameObject());
}

const DebrisKind& DestructableRigigidTNT::kind() const { return kTnt; }
void DestructableRigigidTNT::DestroySelf() { engine::Destroy(&gameObject()); }
