#pragma once

#include <cstdint>

namespace engine {

/// The game's one seeded generator of uniform draws. Results are the same on
/// every platform for the same seed.
class Random {
 public:
  static void InitState(std::uint32_t seed);
  /// An integer in [min, max); min when max <= min.
  static int Range(int min, int max);
  /// A float in [min, max], both ends included.
  static float Range(float min, float max);
  /// A float in [0, 1], both ends included.
  static float value();
};

}  // namespace engine
