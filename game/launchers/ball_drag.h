#pragma once

#include "engine/core/math.h"

namespace game {

/// The pointer in the world, brought within `maxDistance` of `hook` (in x and y):
/// where a held launcher ball goes.
engine::Vector2 BallDragPosition(engine::Vector2 hook, float maxDistance);

}  // namespace game
