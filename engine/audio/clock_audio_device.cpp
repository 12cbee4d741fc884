/*
 * Adds up positive time steps; zero, negative and NaN steps change nothing.
 */
#include "engine/audio/clock_audio_device.h"

namespace engine {

void ClockAudioDevice::Advance(double seconds) {
  if (seconds > 0.0) time_ += seconds;
}

}  // namespace engine
