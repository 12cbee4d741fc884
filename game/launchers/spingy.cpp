/*
 * Moves the held ball every frame; the release routine frees it before waking nextBall.
 */
#include "game/launchers/spingy.h"

void spingy::Update() { FollowPointer(hook.get()); }

engine::Routine spingy::Release() {
  co_await engine::WaitForSeconds(releaseTime);
  FreeFromSpring();
  co_await engine::WaitForSeconds(kNextBallDelay);
  if (nextBall) nextBall->SetActive(true);
}
