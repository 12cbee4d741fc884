/*
 * Plays the assigned particle system on mouse release, if there is one.
 */
#include "game/launchers/birdtrail.h"

void birdtrail::OnMouseUp() {
  if (_particleSystem) _particleSystem->Play();
}
