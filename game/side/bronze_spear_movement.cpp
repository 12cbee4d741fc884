/*
 * Computes every position afresh from the stored start instead of adding to the last one, so
 * rounding errors do not build up.
 */
#include "game/side/bronze_spear_movement.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"

#include <cmath>

void BronzeSpearMovement::Start() { startPosition = transform().position(); }

void BronzeSpearMovement::Update() {
  const float t = engine::Time::time();
  const float along = std::sin(t * frequency + offset) * magnitude;
  transform().SetPosition(startPosition + transform().up() * along);
}
