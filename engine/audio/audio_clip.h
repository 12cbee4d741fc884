#pragma once

#include "engine/core/outcome.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// A decoded sound: interleaved 16-bit samples, mono or stereo, at any sample rate.
/// Immutable once made, so one clip is shared by every voice that plays it.
class AudioClip {
 public:
  /// Makes a clip of interleaved samples; throws std::invalid_argument unless
  /// channels is 1 or 2, the rate is positive and the samples fill whole frames.
  AudioClip(int sampleRate, int channels, std::vector<std::int16_t> samples, std::string name = "");

  /// Decodes a RIFF/WAVE image of 8- or 16-bit PCM, mono or stereo; the error
  /// says in one line what is wrong with anything else. A clip is never null.
  static Outcome<std::shared_ptr<AudioClip>> Decode(std::span<const std::uint8_t> bytes, std::string name = "");
  /// Reads and decodes the WAV file at `path`; the error starts with the path.
  static Outcome<std::shared_ptr<AudioClip>> Load(const std::string& path);

  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  /// Sample frames: one sample per channel.
  std::size_t frameCount() const { return samples_.size() / static_cast<std::size_t>(channels_); }
  /// Playing time in seconds at pitch 1.
  double length() const { return static_cast<double>(frameCount()) / sampleRate_; }
  const std::vector<std::int16_t>& samples() const { return samples_; }
  /// The file the clip came from, or the name it was made with.
  const std::string& name() const { return name_; }

 private:
  int sampleRate_;
  int channels_;
  std::vector<std::int16_t> samples_;
  std::string name_;
};

}  // namespace engine
