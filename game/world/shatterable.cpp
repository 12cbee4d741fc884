/*
 * A hit and a direct call to Die end in the same breaking, and empty entries in the spawn list are
 * skipped.
 */
#include "game/world/shatterable.h"

#include "engine/core/world.h"

void Shatterable::Start() { render = GetComponent<engine::SpriteRenderer>(); }

void Shatterable::HitReceived() { Die(); }

void Shatterable::Die() {
  if (render) render->SetEnabled(false);
  for (const engine::Ref<Spawner>& point : spawnPoints)
    if (point) point->Spawn();
  engine::Destroy(&gameObject());
}
