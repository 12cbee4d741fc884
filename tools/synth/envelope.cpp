/*
 * Computes an envelope's level at any time directly from its spec, keeping no running state, so
 * times may be asked for in any order.
 */
#include "tools/synth/envelope.h"

#include <cmath>

namespace synth {

Envelope::Envelope(const EnvelopeSpec& spec, double gate) : spec_(spec), gate_(gate) {}

double Envelope::Held(double t) const {
  if (t < spec_.attack) return t / spec_.attack;
  const double afterAttack = t - spec_.attack;
  // The level falls by 60 dB over one decay time: at the end of it the power is 10^-3, or 0.001.
  if (spec_.kind == EnvelopeSpec::Kind::Exponential) return std::pow(10.0, -3.0 * afterAttack / spec_.decay);
  if (afterAttack < spec_.decay) return 1.0 - (1.0 - spec_.sustain) * afterAttack / spec_.decay;
  return spec_.sustain;
}

double Envelope::At(double t) const {
  if (t < 0.0) return 0.0;
  if (spec_.kind == EnvelopeSpec::Kind::Exponential || t < gate_) return Held(t);
  if (spec_.release <= 0.0) return 0.0;
  const double fall = 1.0 - (t - gate_) / spec_.release;
  // The release starts from the level reached at the gate, so a note let go during its attack does
  // not jump.
  return fall > 0.0 ? Held(gate_) * fall : 0.0;
}

double Envelope::length() const {
  if (spec_.kind == EnvelopeSpec::Kind::Exponential) return spec_.attack + spec_.decay;
  return gate_ + spec_.release;
}

}  // namespace synth
