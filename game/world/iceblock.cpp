/*
 * One contact spends one health, and what remains picks the stages, which share Stage and can run
 * several in a row before the removal takes effect.
 */
#include "game/world/iceblock.h"

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "game/world/breakable_block.h"

void iceblock::OnCollisionEnter2D(const engine::Collision2D&) {
  if (broken_) return;
  --health;
  engine::Debug::Log("Crate Die");
  // Health 6 leaves 5 and runs stages 1 to 4, health 4 leaves 3 and runs stages 3 and 4, and the
  // default 1 leaves 0 and runs stage 5 alone.
  const std::int32_t h = health;
  // Each test stands on its own: a passed one does not skip the later ones.
  if (h > 4) ExplodeThisObject1();
  if (h > 3) ExplodeThisObject2();
  if (h > 2) ExplodeThisObject3();
  if (h > 1) ExplodeThisObject4();
  if (h <= 1) ExplodeThisObject5();
  broken_ = true;
}

void iceblock::ExplodeThisObject1() { Stage(_deadSprite1, destructableRef1); }
void iceblock::ExplodeThisObject2() { Stage(_deadSprite2, destructableRef2); }
void iceblock::ExplodeThisObject3() { Stage(_deadSprite3, destructableRef3); }
void iceblock::ExplodeThisObject4() { Stage(_deadSprite4, destructableRef4); }
void iceblock::ExplodeThisObject5() { Stage(_deadSprite5, destructableRef5); }

void iceblock::Stage(const engine::SpriteHandle& sprite, const engine::Ref<engine::GameObject>& debris) {
  // When several stages run, the last one's sprite stays, while each has handed over its own
  // debris.
  if (auto* renderer = GetComponent<engine::SpriteRenderer>()) renderer->sprite = sprite;
  LeaveDebris(debris.get(), gameObject());
  engine::Destroy(&gameObject());
}
