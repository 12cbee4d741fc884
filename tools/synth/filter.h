#pragma once

#include "tools/synth/recipe.h"

namespace synth {

/// A one- or two-pole filter in topology-preserving form, which stays stable and
/// click-free while its cutoff moves every sample. The two-pole band-pass peaks at
/// a gain of one at its cutoff.
class Filter {
 public:
  Filter(FilterSpec::Type type, int poles, double q, double sampleRate);
  /// Filters one sample with the cutoff (Hz) in force at that sample; cutoffs near or
  /// above half the sample rate are held just below it.
  double Process(double input, double cutoff);

 private:
  FilterSpec::Type type_;
  int poles_;
  double k_;
  double sampleRate_;
  double s1_ = 0.0;
  double s2_ = 0.0;
};

}  // namespace synth
