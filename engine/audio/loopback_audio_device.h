#pragma once

#include "engine/audio/audio_device.h"
#include "engine/audio/wav_recorder.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// A device that plays to no speaker: OpenAL Soft mixes on demand (ALC_SOFT_loopback),
/// so a headless run renders exactly the sound of each game frame and can record it
/// to a WAV file in step with game time.
class LoopbackAudioDevice final : public AudioDevice {
 public:
  struct Format {
    int sampleRate = 44100;
    /// 1 (mono) or 2 (stereo).
    int channels = 2;
  };

  /// Opens the renderer in `format`; throws std::invalid_argument for a channel count
  /// other than 1 or 2 or a rate that is not positive. Where the renderer is missing
  /// it writes one warning line and renders silence.
  explicit LoopbackAudioDevice(Format format);
  LoopbackAudioDevice() : LoopbackAudioDevice(Format{}) {}
  ~LoopbackAudioDevice() override;

  /// Mixes the sound of the next `seconds` of game time: as many frames as bring the
  /// total to the whole number of frames in all the time rendered so far, fractions
  /// carried over. Returns this call's interleaved samples, valid until the next call.
  std::span<const std::int16_t> Render(double seconds);
  /// Mixes exactly `frames` sample frames.
  std::span<const std::int16_t> RenderFrames(std::size_t frames);
  /// Sample frames rendered since the device opened.
  std::uint64_t framesRendered() const { return framesRendered_; }
  const Format& format() const { return format_; }

  /// Records everything rendered from now on into a WAV file at `path`, replacing
  /// it; the file is complete after every render. An error when the file cannot
  /// be created.
  Status StartRecording(const std::string& path);
  /// Finishes the recording.
  void StopRecording() { recorder_.Close(); }
  bool IsRecording() const { return recorder_.IsOpen(); }

 private:
  using RenderFunction = void (*)(ALCdevice*, ALCvoid*, ALCsizei);

  // Opens OpenAL Soft's loopback device in format_ and sets render_; false where the
  // platform's OpenAL has none (the browser's).
  bool OpenRenderer();

  Format format_;
  RenderFunction render_ = nullptr;
  std::vector<float> mix_;
  std::vector<std::int16_t> buffer_;
  double carry_ = 0.0;
  std::uint64_t framesRendered_ = 0;
  WavRecorder recorder_;
};

}  // namespace engine
