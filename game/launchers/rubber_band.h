#pragma once

#include "engine/core/math.h"
#include "engine/render/line_renderer.h"

namespace game {

/// Gives `band` two points and puts point 0 at the x and y of `rest`, at depth `z`.
void AnchorBand(engine::LineRenderer& band, engine::Vector3 rest, float z);
/// Shows `band` with point 1 at `end`.
void StretchBand(engine::LineRenderer& band, engine::Vector3 end);

}  // namespace game
