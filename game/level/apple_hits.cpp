/*
 * Rewards a touch by an object that has a BirdHealth: the health is paid at once in the collision
 * callback, and the Die coroutine handles score, looks, sound and removal.
 */
#include "game/level/apple_hits.h"

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/physics2d/collision2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/audio/sound_cue.h"
#include "game/level/bird_health.h"
#include "game/level/score_script.h"

void AppleHits::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!collision.gameObject) return;
  if (auto* carrier = collision.gameObject->GetComponent<BirdHealth>()) {
    carrier->RestoreHealth(35);
    StartCoroutine(Die());
  }
}

engine::Routine AppleHits::Die() {
  _hasDied = true;
  ScoreScript::scoreValue += 750;
  if (auto* renderer = GetComponent<engine::SpriteRenderer>()) renderer->sprite = _deadSprite;
  engine::Debug::Log("An Apple Has Been Eaten!!!");
  game::PlaySound("Crunch");
  if (_particleSystem) _particleSystem->Play();
  // The object stays active during this wait so that the dead sprite and the particles can be
  // seen.
  co_await engine::WaitForSeconds(1);
  gameObject().SetActive(false);
}
