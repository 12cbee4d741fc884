/*
 * Checks its own state before the two references, so a switched-off or half-configured spawner
 * returns quietly without a clone.
 */
#include "game/world/spawner.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/serial/instantiate.h"

void Spawner::Spawn() {
  if (!isActiveAndEnabled() || !gameObject().activeSelf()) return;
  if (!templateToSpawn || !whereToSpawn) return;
  engine::Instantiate(templateToSpawn.get(), whereToSpawn->transform().position(), engine::Quaternion(1, 0, 0, 0));
}
