#include <AL/alext.h>

#include "engine/audio/loopback_audio_device.h"

namespace engine {
namespace {

template <typename Function>
Function LoadFunction(const char* name) {
  // OpenAL hands out extension entry points as untyped addresses.
  return reinterpret_cast<Function>(alcGetProcAddress(nullptr, name));
}

}  // namespace

bool LoopbackAudioDevice::OpenRenderer() {
  ALCdevice* device = nullptr;
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_TRUE) {
    const auto openLoopback = LoadFunction<LPALCLOOPBACKOPENDEVICESOFT>("alcLoopbackOpenDeviceSOFT");
    const auto isSupported = LoadFunction<LPALCISRENDERFORMATSUPPORTEDSOFT>("alcIsRenderFormatSupportedSOFT");
    render_ = LoadFunction<RenderFunction>("alcRenderSamplesSOFT");
    const ALCenum channels = format_.channels == 2 ? ALC_STEREO_SOFT : ALC_MONO_SOFT;
    if (openLoopback != nullptr && isSupported != nullptr && render_ != nullptr) device = openLoopback(nullptr);
    // Float mixing, converted to 16-bit here: OpenAL's own 16-bit output is dithered,
    // which would make silence a faint hiss and recordings differ in their noise.
    if (device != nullptr && isSupported(device, format_.sampleRate, channels, ALC_FLOAT_SOFT) != ALC_TRUE) {
      alcCloseDevice(device);
      device = nullptr;
    }
    // The limiter is on, as it is by default on a speaker device, so loud moments
    // are recorded as they would be heard.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, channels,      ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,           ALC_FREQUENCY, format_.sampleRate,
                                 ALC_OUTPUT_LIMITER_SOFT,  ALC_TRUE,      0};
    if (device != nullptr && Open(device, attributes)) return true;
  }
  return false;
}

}  // namespace engine
