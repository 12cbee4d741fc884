#pragma once

#include "engine/audio/audio_device.h"

namespace engine {

/// A device that mixes nothing and only keeps time, for headless runs nobody hears:
/// its voices play for their clip's length over their pitch (until stopped, while
/// looping), just as long as a mixing device would play them, at no mixing cost.
class ClockAudioDevice final : public AudioDevice {
 public:
  ClockAudioDevice() = default;

  /// Moves the device's time on by `seconds` of sound (nothing for less than 0).
  void Advance(double seconds);
  /// Seconds of sound played since the device was made.
  double time() const { return time_; }

 protected:
  std::optional<double> clock() const override { return time_; }

 private:
  double time_ = 0.0;
};

}  // namespace engine
