#pragma once

#include "engine/core/math.h"
#include "engine/physics2d/rigidbody2d.h"

namespace game {

/// The pointer in world coordinates through the main camera (the current
/// screen view when there is none).
engine::Vector2 PointerWorldPosition();

}  // namespace game

namespace game {

/// Where a bird pulled back from `rest` towards `pointer` goes: the pointer,
/// brought within `maxDistance` of the rest position, and never right of it.
engine::Vector2 PulledBirdPosition(engine::Vector2 pointer, engine::Vector2 rest, float maxDistance);

/// Holds a bird's body at rest on the sling: kinematic, upright, still, not turning.
void HoldAtRest(engine::Rigidbody2D& body);

/// `v` scaled to length 1, or (0, 0) when it has no length.
engine::Vector2 UnitOrZero(engine::Vector2 v);

}  // namespace game
