#pragma once

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/render/particle_system.h"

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

/// The end of a launched bird's reset wait: hands over to `nextBird` (this bird's
/// object deactivated, the next one activated), or without one stops the trail
/// and puts the body back at rest at `start`.
void ResetLaunchedBird(engine::Rigidbody2D& body, engine::GameObject* nextBird, engine::ParticleSystem* trail,
                       engine::Vector2 start);

/// `v` scaled to length 1, or (0, 0) when it has no length.
engine::Vector2 UnitOrZero(engine::Vector2 v);

}  // namespace game
