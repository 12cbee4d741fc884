/*
 * Lowers a block's health on contacts or weapon hits and, once it is spent, leaves the debris and
 * destroys the object. ExplodeThisObject is virtual, so a kind can add its own effect before
 * handing over to the base, which sets broken_.
 */
#include "game/world/breakable_block.h"

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics2d/collider2d.h"
#include "engine/serial/instantiate.h"
#include "game/audio/sound_cue.h"

void LeaveDebris(const engine::GameObject* debris, const engine::GameObject& block) {
  if (!debris) return;
  engine::Instantiate(debris, block.transform().position(), debris->transform().rotation());
}

void BreakableBlock::OnCollisionEnter2D(const engine::Collision2D&) { CountContact(); }

void BreakableBlock::CountContact() {
  --health;
  if (LogsContacts()) engine::Debug::Log("Crate Die");
  // Health can drop below zero, since contacts may still arrive before the object is removed;
  // broken_ turns the later calls away.
  if (health <= 0) ExplodeThisObject();
}

void BreakableBlock::ExplodeThisObject() {
  if (broken_) return;
  broken_ = true;
  LeaveDebris(destructableRef.get(), gameObject());
  engine::Destroy(&gameObject());
}

void NewCrateScript::ExplodeThisObject() {
  // Tested here too, or a second hit would replay the particles before the base turned it away. It
  // must not be set here, because the base would then return without breaking the block.
  if (broken_) return;
  if (_particleSystem) _particleSystem->Play();
  BreakableBlock::ExplodeThisObject();
}

void Cratescript::OnTriggerEnter2D(engine::Collider2D& other) {
  engine::Debug::Log("checking collision");
  if (!other.gameObject().CompareTag("Weapon")) return;
  --health;
  engine::Debug::Log("Monster Die");
  if (health <= 0) ExplodeThisObject();
}

void cratehits::OnCollisionEnter2D(const engine::Collision2D&) { game::PlaySound("WoodBreak"); }
