#pragma once

#include <cstdint>

namespace synth {

/// A small seeded generator (SplitMix64) whose output is the same on every platform
/// and library, so rendered sounds are identical from build to build.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  /// A generator for one numbered stream of `seed`: streams differ from each other,
  /// so editing one layer of a recipe leaves the noise of the others unchanged.
  static Random Stream(std::uint64_t seed, std::uint64_t a, std::uint64_t b = 0, std::uint64_t c = 0);

  /// The next 64 random bits.
  std::uint64_t Next();
  /// Uniform in [0, 1).
  double Uniform();
  /// Uniform in [-1, 1).
  double Signed() { return Uniform() * 2.0 - 1.0; }

 private:
  std::uint64_t state_;
};

}  // namespace synth
