/*
 * Filters a signal sample by sample, recomputing its coefficients from the cutoff on each call.
 * The two state values carry the past, so one filter serves one signal, fed in order.
 */
#include "tools/synth/filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

Filter::Filter(FilterSpec::Type type, int poles, double q, double sampleRate)
    : type_(type), poles_(poles), k_(1.0 / q), sampleRate_(sampleRate) {}

double Filter::Process(double input, double cutoff) {
  // The tangent below grows without bound towards half the sample rate, so the cutoff stops at
  // 0.49 of it: 21609 Hz at 44100.
  const double fc = std::clamp(cutoff, 1.0, 0.49 * sampleRate_);
  const double g = std::tan(std::numbers::pi * fc / sampleRate_);
  if (poles_ == 1) {
    const double v = (input - s1_) * g / (1.0 + g);
    const double low = v + s1_;
    s1_ = low + v;
    // With one pole, any type other than high-pass yields the low-pass output.
    return type_ == FilterSpec::Type::HighPass ? input - low : low;
  }
  // Andrew Simper's trapezoidal state-variable filter.
  const double a1 = 1.0 / (1.0 + g * (g + k_));
  const double a2 = g * a1;
  const double a3 = g * a2;
  const double v3 = input - s2_;
  const double v1 = a1 * s1_ + a2 * v3;
  const double v2 = s2_ + a2 * s1_ + a3 * v3;
  s1_ = 2.0 * v1 - s1_;
  s2_ = 2.0 * v2 - s2_;
  switch (type_) {
    case FilterSpec::Type::LowPass: return v2;
    case FilterSpec::Type::HighPass: return input - k_ * v1 - v2;
    case FilterSpec::Type::BandPass: return k_ * v1;
  }
  return v2;
}

}  // namespace synth
