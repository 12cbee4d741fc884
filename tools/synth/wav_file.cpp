/*
 * Converts floating-point samples to 16-bit integers and stores them as a mono WAV file. WriteWav
 * assembles the header and data in memory through the small Put helpers, writes them to a
 * temporary file and renames that to the final path only once the write has succeeded.
 */
#include "tools/synth/wav_file.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace synth {
namespace {

void PutU16(std::vector<char>& out, std::uint32_t v) {
  // Low byte first, as WAV requires, whatever the host's byte order: 0x1234 is stored as 34 12.
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void PutU32(std::vector<char>& out, std::uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

void PutTag(std::vector<char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::vector<std::int16_t> ToPcm16(std::span<const double> samples) {
  std::vector<std::int16_t> pcm;
  pcm.reserve(samples.size());
  for (double s : samples) {
    const double clamped = std::fmax(-1.0, std::fmin(1.0, s));
    // Scaling by 32767 lets both extremes fit: 1 gives 32767 and -1 gives -32767.
    pcm.push_back(static_cast<std::int16_t>(std::lround(clamped * 32767.0)));
  }
  return pcm;
}

void WriteWav(const std::string& path, std::span<const std::int16_t> samples, int sampleRate) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<char> bytes;
  bytes.reserve(44 + dataBytes);
  PutTag(bytes, "RIFF");
  // Counts what follows this field: three samples take 6 data bytes, giving 42.
  PutU32(bytes, 36 + dataBytes);
  PutTag(bytes, "WAVE");
  PutTag(bytes, "fmt ");
  PutU32(bytes, 16);
  PutU16(bytes, 1);  // PCM
  PutU16(bytes, 1);  // mono
  PutU32(bytes, static_cast<std::uint32_t>(sampleRate));
  PutU32(bytes, static_cast<std::uint32_t>(sampleRate) * 2);
  PutU16(bytes, 2);
  PutU16(bytes, 16);
  PutTag(bytes, "data");
  PutU32(bytes, dataBytes);
  for (std::int16_t s : samples) PutU16(bytes, static_cast<std::uint16_t>(s));

  const std::string partial = path + ".part";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered bytes, so a late write error shows up in the check below, before
    // the rename.
    out.close();
    if (!out) {
      std::remove(partial.c_str());
      throw std::runtime_error(fmt::format("{}: cannot write the file", path));
    }
  }
  std::error_code ec;
  std::filesystem::rename(partial, path, ec);
  if (ec) {
    std::remove(partial.c_str());
    throw std::runtime_error(fmt::format("{}: cannot write the file: {}", path, ec.message()));
  }
}

}  // namespace synth
