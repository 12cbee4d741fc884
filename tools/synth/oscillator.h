#pragma once

#include "tools/synth/recipe.h"

namespace synth {

/// A periodic waveform (sine, square, saw, triangle) of changing frequency. Square and
/// saw are band-limited at their jumps (polyBLEP) so high notes do not alias harshly.
class Oscillator {
 public:
  /// `wave` must not be a noise.
  Oscillator(Wave wave, double duty);
  /// The next sample in [-1, 1]; `cycles` is the frequency over the sample rate.
  double Next(double cycles);

 private:
  Wave wave_;
  double duty_;
  double phase_ = 0.0;
};

}  // namespace synth
