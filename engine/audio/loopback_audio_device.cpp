#include "engine/audio/loopback_audio_device.h"

#include "engine/core/debug.h"

#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {
namespace {

template <typename Function>
Function LoadFunction(const char* name) {
  // OpenAL hands out extension entry points as untyped addresses.
  return reinterpret_cast<Function>(alcGetProcAddress(nullptr, name));
}

}  // namespace

LoopbackAudioDevice::LoopbackAudioDevice(Format format) : format_(format) {
  if (format_.channels != 1 && format_.channels != 2)
    throw std::invalid_argument("LoopbackAudioDevice: channels must be 1 or 2");
  if (format_.sampleRate <= 0) throw std::invalid_argument("LoopbackAudioDevice: sample rate must be positive");

  ALCdevice* device = nullptr;
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_TRUE) {
    const auto openLoopback = LoadFunction<LPALCLOOPBACKOPENDEVICESOFT>("alcLoopbackOpenDeviceSOFT");
    const auto isSupported = LoadFunction<LPALCISRENDERFORMATSUPPORTEDSOFT>("alcIsRenderFormatSupportedSOFT");
    render_ = LoadFunction<RenderFunction>("alcRenderSamplesSOFT");
    const ALCenum channels = format_.channels == 2 ? ALC_STEREO_SOFT : ALC_MONO_SOFT;
    if (openLoopback != nullptr && isSupported != nullptr && render_ != nullptr)
      device = openLoopback(nullptr);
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
    if (device != nullptr && Open(device, attributes)) return;
  }
  render_ = nullptr;
  Debug::LogWarning("Audio: the loopback renderer is not available; rendering silence");
}

LoopbackAudioDevice::~LoopbackAudioDevice() { recorder_.Close(); }

std::span<const std::int16_t> LoopbackAudioDevice::Render(double seconds) {
  if (!(seconds > 0.0)) return RenderFrames(0);
  carry_ += seconds * format_.sampleRate;
  // The small allowance keeps sums such as 60 × (1/60 s) from landing a hair short.
  const double whole = std::floor(carry_ + 1e-6);
  carry_ -= whole;
  return RenderFrames(static_cast<std::size_t>(whole));
}

std::span<const std::int16_t> LoopbackAudioDevice::RenderFrames(std::size_t frames) {
  const std::size_t count = frames * static_cast<std::size_t>(format_.channels);
  buffer_.assign(count, 0);
  if (frames > 0 && IsOpen()) {
    mix_.resize(count);
    render_(handle(), mix_.data(), static_cast<ALCsizei>(frames));
    for (std::size_t i = 0; i < count; ++i) {
      const float clamped = std::clamp(mix_[i], -1.0f, 1.0f);
      buffer_[i] = static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
    }
  }
  framesRendered_ += frames;
  if (recorder_.IsOpen()) recorder_.Write(buffer_);
  return buffer_;
}

Status LoopbackAudioDevice::StartRecording(const std::string& path) {
  return recorder_.Open(path, format_.sampleRate, format_.channels);
}

}  // namespace engine
