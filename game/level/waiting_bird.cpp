/*
 * Deactivates its own object once the bird it refers to is active.
 */
#include "game/level/waiting_bird.h"

void WaitingBird::Update() {
  if (bird && bird->activeSelf()) gameObject().SetActive(false);
}
