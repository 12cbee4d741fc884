#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace synth {

/// Samples in [-1, 1] as 16-bit PCM, rounded and clamped.
std::vector<std::int16_t> ToPcm16(std::span<const double> samples);

/// Writes mono 16-bit PCM as a WAV file. The file is written beside `path` and moved
/// into place, so a failed run never leaves a partial file. Throws
/// std::runtime_error naming the path on failure.
void WriteWav(const std::string& path, std::span<const std::int16_t> samples, int sampleRate);

}  // namespace synth
