#pragma once

#include "tools/synth/random.h"
#include "tools/synth/recipe.h"

namespace synth {

/// Seeded noise: white (flat), pink (-3 dB per octave) or brown (-6 dB per octave),
/// each scaled so that its peaks come near full scale.
class NoiseSource {
 public:
  /// `wave` must be one of the noises.
  NoiseSource(Wave wave, Random random);
  /// The next sample, roughly within [-1, 1].
  double Next();

 private:
  Wave wave_;
  Random random_;
  double pink_[7] = {};
  double brown_ = 0.0;
};

}  // namespace synth
