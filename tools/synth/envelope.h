#pragma once

#include "tools/synth/recipe.h"

namespace synth {

/// The level of an envelope over time, for one note or layer.
class Envelope {
 public:
  /// `gate` is how long an ADSR envelope holds before its release (ignored by the
  /// exponential kind).
  Envelope(const EnvelopeSpec& spec, double gate);
  /// The level in [0, 1] at `t` seconds from the start.
  double At(double t) const;
  /// Seconds until the envelope has finished: gate plus release for ADSR, attack
  /// plus decay for the exponential kind.
  double length() const;

 private:
  double Held(double t) const;

  EnvelopeSpec spec_;
  double gate_;
};

}  // namespace synth
