/*
 * Produces sound on request instead of in real time. Render turns seconds into whole frames, and
 * RenderFrames mixes them as floats, converts them to 16 bits and passes them to the recorder if
 * one is open. The returned span views a buffer that the next render overwrites.
 */
#include "engine/audio/loopback_audio_device.h"

#include "engine/core/debug.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

LoopbackAudioDevice::LoopbackAudioDevice(Format format) : format_(format) {
  if (format_.channels != 1 && format_.channels != 2)
    throw std::invalid_argument("LoopbackAudioDevice: channels must be 1 or 2");
  if (format_.sampleRate <= 0) throw std::invalid_argument("LoopbackAudioDevice: sample rate must be positive");

  if (OpenRenderer()) return;
  render_ = nullptr;
  Debug::LogWarning("Audio: the loopback renderer is not available; rendering silence");
}

LoopbackAudioDevice::~LoopbackAudioDevice() { recorder_.Close(); }

std::span<const std::int16_t> LoopbackAudioDevice::Render(double seconds) {
  // Written as a negation so that NaN is turned away too.
  if (!(seconds > 0.0)) return RenderFrames(0);
  carry_ += seconds * format_.sampleRate;
  // The small allowance keeps sums such as 60 × (1/60 s) from landing a hair short.
  const double whole = std::floor(carry_ + 1e-6);
  // The fraction waits for the next call: at 8000 Hz, steps of 1/60 s are 133.33 frames each and
  // render 133, 133 and then 134.
  carry_ -= whole;
  return RenderFrames(static_cast<std::size_t>(whole));
}

std::span<const std::int16_t> LoopbackAudioDevice::RenderFrames(std::size_t frames) {
  const std::size_t count = frames * static_cast<std::size_t>(format_.channels);
  // Filled with zeros first, so a closed device still yields, counts and records silence of the
  // right length.
  buffer_.assign(count, 0);
  if (frames > 0 && IsOpen()) {
    mix_.resize(count);
    render_(handle(), mix_.data(), static_cast<ALCsizei>(frames));
    for (std::size_t i = 0; i < count; ++i) {
      // Several voices together can exceed full scale, which would not fit 16 bits; clamped, 1.0
      // becomes 32767 and -1.0 becomes -32767.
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
