#pragma once

namespace game {

/// Registers the components of the trajectory-prediction demo.
void RegisterPredictionTypes();

}  // namespace game
