#include "engine/camrig/camera_noise.h"

#include "engine/camrig/gradient_noise.h"

namespace engine {

void CameraNoise::Advance(float dt) { noiseTime += dt * frequencyGain; }

CameraPose CameraNoise::Offset() const {
  CameraPose offset;
  if (amplitudeGain == 0) return offset;
  // Each layer and axis reads its own noise: x, y and roll never move in step.
  auto channel = [&](size_t layer, uint32_t axis) {
    return static_cast<uint32_t>(seed) * 7919u + static_cast<uint32_t>(layer) * 3u + axis;
  };
  for (size_t i = 0; i < profile.size(); ++i) {
    const NoiseOctave& o = profile[i];
    const float t = noiseTime * o.frequency;
    // Shifted lattices, so the axes do not all pass through 0 at the same moments.
    offset.centre.x += o.amplitude.x * GradientNoise(t, channel(i, 0));
    offset.centre.y += o.amplitude.y * GradientNoise(t + 0.33f, channel(i, 1));
    offset.roll += o.amplitude.z * GradientNoise(t + 0.67f, channel(i, 2));
  }
  offset.centre *= amplitudeGain;
  offset.roll *= amplitudeGain;
  return offset;
}

}  // namespace engine
