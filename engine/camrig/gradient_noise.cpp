#include "engine/camrig/gradient_noise.h"

#include <cmath>

namespace engine {
namespace {

// The lattice repeats after this many cells, so any time, however long a game
// runs or however high a frequency is authored, maps to a cell index that fits.
constexpr float kPeriod = 65536;

/// A well-mixed 32-bit hash of a lattice point and the seed.
uint32_t Hash(int32_t i, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(i) * 0x9E3779B1u ^ (seed + 0x7F4A7C15u);
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

/// The slope at a lattice point, in [-1, 1].
float Gradient(int32_t i, uint32_t seed) { return static_cast<float>(Hash(i, seed)) / 2147483647.5f - 1.0f; }

}  // namespace

float GradientNoise(float t, uint32_t seed) {
  if (!std::isfinite(t)) return 0;
  t = std::fmod(t, kPeriod);
  if (t < 0) t += kPeriod;
  const float cell = std::floor(t);
  const auto i = static_cast<int32_t>(cell);
  const float f = t - cell;
  const auto last = static_cast<int32_t>(kPeriod) - 1;
  const float n0 = Gradient(i, seed) * f;
  const float n1 = Gradient(i == last ? 0 : i + 1, seed) * (f - 1);
  const float fade = f * f * f * (f * (f * 6 - 15) + 10);
  // Two slopes of at most 1 meeting half-way reach at most 0.5: scale to [-1, 1].
  return 2 * (n0 + fade * (n1 - n0));
}

}  // namespace engine
