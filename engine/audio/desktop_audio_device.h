#pragma once

#include "engine/audio/audio_device.h"

#include <string>

namespace engine {

/// The system's sound output through OpenAL Soft.
class DesktopAudioDevice final : public AudioDevice {
 public:
  /// Opens the named output device, or the system's default when the name is empty.
  /// When none can be opened, writes one warning line and plays silently from then on.
  explicit DesktopAudioDevice(const std::string& deviceName = "");
};

}  // namespace engine
