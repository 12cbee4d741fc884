/*
 * Handles a band as a line whose point 0 is anchored and point 1 is pulled; longer lines keep
 * their extra points.
 */
#include "game/launchers/rubber_band.h"

namespace game {

void AnchorBand(engine::LineRenderer& band, engine::Vector3 rest, float z) {
  if (band.positionCount() < 2) band.SetPositionCount(2);
  band.SetPosition(0, {rest.x, rest.y, z});
}

void StretchBand(engine::LineRenderer& band, engine::Vector3 end) {
  if (band.positionCount() < 2) band.SetPositionCount(2);
  band.SetEnabled(true);
  band.SetPosition(1, end);
}

}  // namespace game
