#pragma once

#include <cstdint>

namespace engine {

/// Smooth gradient noise along one axis: 0 at every whole `t`, continuous with a
/// continuous slope, within [-1, 1], and the same for the same `t` and `seed`.
/// It repeats every 65536 units of `t`; a `t` that is not finite gives 0.
float GradientNoise(float t, uint32_t seed);

}  // namespace engine
