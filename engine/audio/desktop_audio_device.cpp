/*
 * Tries to open one system output and, if that fails, logs a warning and leaves the device closed.
 */
#include "engine/audio/desktop_audio_device.h"

#include "engine/core/debug.h"

namespace engine {

DesktopAudioDevice::DesktopAudioDevice(const std::string& deviceName) {
  ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
  // Open closes the device itself when it fails, so nothing is left to release here.
  if (device != nullptr && Open(device, nullptr)) return;
  if (deviceName.empty()) Debug::LogWarning("Audio: no sound output device is available; playing without sound");
  else Debug::LogWarning("Audio: sound output device '" + deviceName + "' is not available; playing without sound");
}

}  // namespace engine
