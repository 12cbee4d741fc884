/*
 * Turns collisions into monster deaths and deaths into score. A contact is judged by
 * ShouldDieFromCollision, or by the health meter its object carries, and Die then runs as a
 * coroutine that adds to the shared run score and calls the kind's OnDeath. The _hasDied flag
 * links the two: once Die sets it, ShouldDieFromCollision refuses further contacts.
 */
#include "game/level/monster.h"

#include "engine/anim/animator.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/collision2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/serial/instantiate.h"
#include "game/audio/sound_cue.h"
#include "game/level/bird.h"
#include "game/level/bird_health.h"
#include "game/level/score_script.h"

void MonsterBase::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (ShouldDieFromCollision(collision)) StartCoroutine(Die());
  if (!collision.gameObject) return;
  if (auto* carrier = collision.gameObject->GetComponent<BirdHealth>()) {
    carrier->RestoreHealth(8);
    StartCoroutine(Die());
  }
}

bool MonsterBase::ShouldDieFromCollision(const engine::Collision2D& collision) const {
  if (_hasDied) return false;
  if (collision.gameObject && collision.gameObject->GetComponent<Bird>()) return true;
  if (collision.contactCount() == 0) return false;
  // A contact normal of (0, -1) passes as a strike from above, while a sideways (1, 0) does not.
  // The count check above keeps GetContact(0) within range.
  return collision.GetContact(0).normal.y < kStrikeFromAbove;
}

engine::Routine MonsterBase::Die() {
  _hasDied = true;
  ScoreScript::scoreValue += 100;
  if (FloatingPoints) engine::Instantiate(FloatingPoints.get(), transform().position(), engine::Quaternion(1, 0, 0, 0));
  if (auto* renderer = GetComponent<engine::SpriteRenderer>()) renderer->sprite = _deadSprite;
  StartCoroutine(CountupScore());
  OnDeath();
  game::PlaySound("Crunch");
  game::PlaySound("Squish3");
  if (_particleSystem) _particleSystem->Play();
  // The object stays active for this second so that the dead sprite and the particles can be seen.
  co_await engine::WaitForSeconds(1);
  gameObject().SetActive(false);
}

engine::Routine MonsterBase::CountupScore() {
  // The first call raises the count from 0 to 1 and adds 1 point to the 100 from Die.
  ++timerValue;
  if (timerValue < timerEnd) {
    if (LogsCountup()) engine::Debug::Log("Timer value = " + std::to_string(timerValue));
    ScoreScript::scoreValue += timerValue;
    co_await engine::WaitForSeconds(1);
  } else if (LogsCountup()) {
    engine::Debug::Log("Timer ended");
  }
}

void MonsterWithAnimation::OnDeath() {
  if (auto* animator = GetComponent<engine::Animator>()) animator->SetEnabled(false);
}
