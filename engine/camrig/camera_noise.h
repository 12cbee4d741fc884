#pragma once

#include "engine/camrig/camera_pose.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/serial/record.h"

#include <vector>

namespace engine {

/// One layer of a noise profile: how far it moves the view at gain 1 (x and y
/// in world units, z as roll in degrees) and how often it turns (per second at gain 1).
struct NoiseOctave {
  Vector3 amplitude{0, 0, 0};
  float frequency = 1;
};

template <>
struct Record<NoiseOctave> {
  static void Describe(RecordBuilder<NoiseOctave>& r) {
    r.Field("amplitude", &NoiseOctave::amplitude).Field("frequency", &NoiseOctave::frequency);
  }
};

/// Perturbs the view of the virtual camera on the same object with smooth
/// gradient noise on its centre and roll: the sum of the profile's layers,
/// scaled by `amplitudeGain`, running at `frequencyGain` times their frequencies.
class CameraNoise : public Behaviour {
 public:
  std::vector<NoiseOctave> profile;
  float amplitudeGain = 1;
  float frequencyGain = 1;
  /// Which noise: two components with different seeds move differently.
  int seed = 0;
  /// Noise time: game time scaled by the frequency gain, so a gain change never jumps.
  float noiseTime = 0;

  /// Moves the noise on by `dt` seconds of game time.
  void Advance(float dt);
  /// The offset this frame; exactly none when the amplitude gain is 0.
  CameraPose Offset() const;
};

}  // namespace engine
