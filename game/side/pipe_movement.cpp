#include "game/side/pipe_movement.h"

#include "engine/core/transform.h"

void pipemovement::Update() {
  const engine::Vector3 p = transform().position();
  // A tenth of the way towards the point half a unit to the left.
  const engine::Vector3 target(p.x - 0.5f, p.y, 0);
  transform().SetPosition(engine::Vector3(p.x + (target.x - p.x) * 0.1f, p.y, 0));
}
