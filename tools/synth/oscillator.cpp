/*
 * Produces a waveform one sample at a time from a phase in [0, 1) that advances after each sample,
 * so a changing frequency bends the pitch without a break in the wave.
 */
#include "tools/synth/oscillator.h"

#include <cmath>
#include <numbers>

namespace synth {
namespace {

// The correction that rounds off a unit jump at phase 0 over one sample either side.
double PolyBlep(double phase, double step) {
  if (step <= 0.0) return 0.0;
  // At phase 0 this gives -1, which puts a saw's sample at 0, halfway through its jump.
  if (phase < step) {
    const double t = phase / step;
    return t + t - t * t - 1.0;
  }
  if (phase > 1.0 - step) {
    const double t = (phase - 1.0) / step;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

Oscillator::Oscillator(Wave wave, double duty) : wave_(wave), duty_(duty) {}

double Oscillator::Next(double cycles) {
  const double step = std::fmin(std::fabs(cycles), 0.5);
  double value = 0.0;
  switch (wave_) {
    case Wave::Sine: value = std::sin(2.0 * std::numbers::pi * phase_); break;
    case Wave::Saw: value = 2.0 * phase_ - 1.0 - PolyBlep(phase_, step); break;
    case Wave::Square: {
      value = phase_ < duty_ ? 1.0 : -1.0;
      value += PolyBlep(phase_, step);
      // Shifts the phase so that the falling edge lies at 0: with a duty of 0.25, phase 0.25 maps
      // to 0.
      value -= PolyBlep(std::fmod(phase_ + 1.0 - duty_, 1.0), step);
      break;
    }
    case Wave::Triangle: value = 1.0 - 4.0 * std::fabs(phase_ - 0.5); break;
    case Wave::WhiteNoise:
    case Wave::PinkNoise:
    case Wave::BrownNoise: break;
  }
  phase_ += step;
  // The step is at most 0.5, so one subtraction is enough.
  if (phase_ >= 1.0) phase_ -= 1.0;
  return value;
}

}  // namespace synth
