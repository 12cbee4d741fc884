#pragma once

#include "engine/core/outcome.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace engine {

/// Streams 16-bit PCM into a WAV file. The header's sizes are rewritten and the file
/// flushed after every write, so the file is a complete WAV of everything written so
/// far even when the program ends abruptly.
class WavRecorder {
 public:
  WavRecorder() = default;
  ~WavRecorder();
  WavRecorder(const WavRecorder&) = delete;
  WavRecorder& operator=(const WavRecorder&) = delete;

  /// Creates (or replaces) the file at `path` holding an empty recording; an error
  /// when it cannot be created or the rate or channel count is not positive. A
  /// recording already open is closed first.
  Status Open(const std::string& path, int sampleRate, int channels);
  /// Appends interleaved samples (whole frames). When the file cannot be written or
  /// would pass the format's 4 GiB limit, the recording stops with one warning line,
  /// keeping everything written before, and false is returned.
  bool Write(std::span<const std::int16_t> samples);
  /// Finishes the file; further writes are refused until the next Open.
  void Close();

  bool IsOpen() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }
  /// Sample frames written since Open.
  std::uint64_t framesWritten() const { return dataBytes_ / (2u * static_cast<unsigned>(channels_)); }

 private:
  bool WriteHeaderSizes();
  void Fail(const char* reason);

  std::FILE* file_ = nullptr;
  std::string path_;
  int channels_ = 1;
  std::uint64_t dataBytes_ = 0;
};

}  // namespace engine
