/*
 * Limits the pointer's world position to a circle around the hook, keeping its direction.
 */
#include "game/launchers/ball_drag.h"

#include "game/level/bird_pointer.h"

#include <glm/geometric.hpp>

namespace game {

engine::Vector2 BallDragPosition(engine::Vector2 hook, float maxDistance) {
  const engine::Vector2 w = PointerWorldPosition();
  const engine::Vector2 d = w - hook;
  const float length = glm::length(d);
  // With hook (0, 0), limit 2 and pointer (3, 4) the length is 5 and the result (1.2, 1.6).
  if (length > maxDistance) return hook + d / length * maxDistance;
  return w;
}

}  // namespace game
