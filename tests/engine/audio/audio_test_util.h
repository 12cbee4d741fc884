#pragma once

#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace engine::test {

/// The pieces of a WAV image, each of which a test may spoil.
struct WavImage {
  std::uint16_t format = 1;
  std::uint16_t channels = 1;
  std::uint32_t sampleRate = 44100;
  std::uint16_t bits = 16;
  int blockAlign = -1;  // -1: the right value
  std::vector<std::uint8_t> data;
  bool withFormat = true;
  bool withData = true;
  std::vector<std::uint8_t> chunkBeforeFormat;  // a whole chunk, header included

  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> out;
    auto u16 = [&](std::uint32_t v) {
      out.push_back(static_cast<std::uint8_t>(v));
      out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto u32 = [&](std::uint32_t v) {
      u16(v & 0xFFFF);
      u16(v >> 16);
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    u32(0);
    tag("WAVE");
    out.insert(out.end(), chunkBeforeFormat.begin(), chunkBeforeFormat.end());
    if (withFormat) {
      tag("fmt ");
      u32(16);
      u16(format);
      u16(channels);
      u32(sampleRate);
      const std::uint32_t align = blockAlign >= 0 ? static_cast<std::uint32_t>(blockAlign) : channels * bits / 8u;
      u32(sampleRate * align);
      u16(align);
      u16(bits);
    }
    if (withData) {
      tag("data");
      u32(static_cast<std::uint32_t>(data.size()));
      out.insert(out.end(), data.begin(), data.end());
    }
    const auto riff = static_cast<std::uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
    return out;
  }
};

inline std::vector<std::uint8_t> Pcm16Bytes(const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> out;
  for (std::int16_t s : samples) {
    const auto u = static_cast<std::uint16_t>(s);
    out.push_back(static_cast<std::uint8_t>(u));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  return out;
}

/// A sine clip of `seconds` at `hz`, amplitude `amplitude` of full scale, on every
/// channel; with `ramp` the amplitude grows linearly from 0, so the level heard
/// tells how far into the clip playback is.
inline std::shared_ptr<AudioClip> Tone(double seconds, double hz, double amplitude, int sampleRate = 44100,
                                       int channels = 1, bool ramp = false) {
  const auto frames = static_cast<std::size_t>(std::llround(seconds * sampleRate));
  std::vector<std::int16_t> samples;
  for (std::size_t i = 0; i < frames; ++i) {
    const double level = ramp ? amplitude * static_cast<double>(i) / frames : amplitude;
    const double v = level * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / sampleRate);
    for (int c = 0; c < channels; ++c) samples.push_back(static_cast<std::int16_t>(std::lround(v * 32767.0)));
  }
  return std::make_shared<AudioClip>(sampleRate, channels, std::move(samples), "tone");
}

/// RMS of 16-bit samples as a fraction of full scale.
inline double Rms(std::span<const std::int16_t> samples) {
  if (samples.empty()) return 0.0;
  double sum = 0.0;
  for (std::int16_t s : samples) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / static_cast<double>(samples.size())) / 32768.0;
}

/// The frames between the first and the last sample louder than `threshold` (of
/// full scale), as seconds; 0 for silence.
inline double AudibleSeconds(std::span<const std::int16_t> samples, int channels, int sampleRate,
                             double threshold = 0.003) {
  const double limit = threshold * 32768.0;
  std::size_t first = samples.size();
  std::size_t last = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(static_cast<int>(samples[i])) > limit) {
      if (first == samples.size()) first = i;
      last = i;
    }
  }
  if (first == samples.size()) return 0.0;
  return static_cast<double>(last / channels - first / channels + 1) / sampleRate;
}

/// A fresh directory for one test's files, removed afterwards.
class TempDir {
 public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        std::string("vantor_audio_") + info->test_suite_name() + "_" + info->name() + "_" + std::to_string(::getpid());
    for (char& c : name) c = c == '/' ? '_' : c;
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace engine::test
