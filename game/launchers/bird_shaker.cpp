/*
 * Reacts to new contacts with objects tagged Ground by starting the shake routine; without an
 * assigned CameraShake nothing happens.
 */
#include "game/launchers/bird_shaker.h"

#include "engine/core/game_object.h"
#include "engine/physics2d/collision2d.h"

void BirdShaker::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!collision.gameObject || !collision.gameObject->CompareTag("Ground") || !cameraS) return;
  cameraS->StartCoroutine(cameraS->StartShake());
}
