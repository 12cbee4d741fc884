/*
 * Turns a counter advanced by a fixed step into well-mixed bits, and derives separate stream seeds
 * with the same mixing function.
 */
#include "tools/synth/random.h"

namespace synth {
namespace {

std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

Random Random::Stream(std::uint64_t seed, std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  return Random(Mix(Mix(Mix(seed ^ 0x9E3779B97F4A7C15ull) + a) + b) + c);
}

std::uint64_t Random::Next() {
  state_ += 0x9E3779B97F4A7C15ull;
  return Mix(state_);
}

// Keeps the top 53 bits, which a double holds exactly, so the result cannot round up to 1.
double Random::Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

}  // namespace synth
