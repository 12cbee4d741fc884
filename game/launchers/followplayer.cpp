#include "game/launchers/followplayer.h"

#include "engine/core/world.h"

void followplayer::Start() { vcam = GetComponent<engine::VirtualCamera>(); }

void followplayer::Update() {
  if (tPlayer) return;
  engine::GameObject* player = engine::FindWithTag("Player");
  if (!player) return;
  // Remembered even when there is no virtual camera, so the search by tag stops either way.
  tPlayer = player;
  tFollowTarget = &player->transform();
  if (vcam) {
    vcam->follow = tFollowTarget;
    vcam->lookAt = tFollowTarget;
  }
}
