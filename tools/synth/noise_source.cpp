#include "tools/synth/noise_source.h"

namespace synth {

NoiseSource::NoiseSource(Wave wave, Random random) : wave_(wave), random_(random) {}

double NoiseSource::Next() {
  const double white = random_.Signed();
  switch (wave_) {
    case Wave::PinkNoise: {
      // Paul Kellet's refined filter: a sum of one-pole lows close to a 1/f slope.
      double* b = pink_;
      b[0] = 0.99886 * b[0] + white * 0.0555179;
      b[1] = 0.99332 * b[1] + white * 0.0750759;
      b[2] = 0.96900 * b[2] + white * 0.1538520;
      b[3] = 0.86650 * b[3] + white * 0.3104856;
      b[4] = 0.55000 * b[4] + white * 0.5329522;
      b[5] = -0.7616 * b[5] - white * 0.0168980;
      const double pink = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + white * 0.5362;
      b[6] = white * 0.115926;
      return pink * 0.13;
    }
    case Wave::BrownNoise:
      // A leaky integrator: the leak keeps it from wandering off to a large offset.
      brown_ = (brown_ + 0.02 * white) / 1.02;
      return brown_ * 3.5;
    default: return white;
  }
}

}  // namespace synth
