/*
 * Every draw advances one shared generator, so the order of calls shapes the results as much as
 * the seed.
 */
#include "engine/core/random.h"

#include <random>

namespace engine {
namespace {
std::mt19937& Generator() {
  static std::mt19937 generator(5489u);
  return generator;
}
}  // namespace

void Random::InitState(std::uint32_t seed) { Generator().seed(seed); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened first because max - min can overflow int. Multiply and shift then scale the draw: 2^31
  // with span 10 gives 5.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  const std::uint64_t draw = (static_cast<std::uint64_t>(Generator()()) * span) >> 32;
  return static_cast<int>(min + static_cast<std::int64_t>(draw));
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

float Random::value() {
  // 24 random bits over 2^24 - 1 steps reach 1 exactly.
  return static_cast<float>(Generator()() >> 8) / 16777215.0f;
}

}  // namespace engine
