/*
 * Answers a hit by a Player-tagged object with a shake routine started on cameraS itself.
 */
#include "game/launchers/tntshaker.h"

#include "engine/core/game_object.h"
#include "engine/physics2d/collision2d.h"

void Tntshaker::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!collision.gameObject || !collision.gameObject->CompareTag("Player") || !cameraS) return;
  cameraS->StartCoroutine(cameraS->StartShake());
}
