/*
 * Writes a 44-byte WAV header with empty sizes, then appends samples and patches the two size
 * fields after each block. Open fills in the members only once the header is on its way to disk,
 * so a failed Open leaves the recorder closed. A failure while writing goes through Fail, which
 * logs and closes, so later writes return false.
 */
#include "engine/audio/wav_recorder.h"

#include "engine/core/debug.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace engine {
namespace {

// The RIFF size field holds 36 plus the data bytes in 32 bits; this cap keeps that sum from
// wrapping.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;

// WAV numbers are little-endian whatever the host's order: 44100 (0xAC44) is stored as 44 AC.
void PutU16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutU32(std::uint8_t* p, std::uint32_t v) {
  PutU16(p, v & 0xFFFFu);
  PutU16(p + 2, v >> 16);
}

}  // namespace

WavRecorder::~WavRecorder() { Close(); }

Status WavRecorder::Open(const std::string& path, int sampleRate, int channels) {
  Close();
  if (sampleRate <= 0 || channels <= 0) {
    // Qualified because the member Fail, which returns nothing, would hide the namespace's
    // function.
    return engine::Fail(fmt::format("{}: cannot record {} channels at {} Hz", path, channels, sampleRate));
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return engine::Fail(fmt::format("{}: cannot create the file: {}", path, std::strerror(errno)));
  std::uint8_t header[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  // The RIFF size leaves out its own field and the tag before it: 44 - 8 = 36 with no samples.
  PutU32(header + 4, 36);
  PutU32(header + 16, 16);
  PutU16(header + 20, 1);
  PutU16(header + 22, static_cast<std::uint32_t>(channels));
  PutU32(header + 24, static_cast<std::uint32_t>(sampleRate));
  // Bytes per second, then bytes per frame below: 44100 Hz stereo gives 176400 and 4.
  PutU32(header + 28, static_cast<std::uint32_t>(sampleRate * channels * 2));
  PutU16(header + 32, static_cast<std::uint32_t>(channels * 2));
  PutU16(header + 34, 16);
  std::memcpy(header + 36, "data", 4);
  PutU32(header + 40, 0);
  if (std::fwrite(header, 1, sizeof header, file) != sizeof header || std::fflush(file) != 0) {
    Error error = engine::Fail(fmt::format("{}: cannot write the file: {}", path, std::strerror(errno)));
    std::fclose(file);
    return error;
  }
  file_ = file;
  path_ = path;
  channels_ = channels;
  dataBytes_ = 0;
  return Ok();
}

bool WavRecorder::Write(std::span<const std::int16_t> samples) {
  if (file_ == nullptr) return false;
  const std::uint64_t bytes = samples.size() * 2u;
  if (dataBytes_ + bytes > kMaxDataBytes) {
    Fail("the file reached the WAV size limit");
    return false;
  }
  std::vector<std::uint8_t> out(bytes);
  for (std::size_t i = 0; i < samples.size(); ++i) PutU16(out.data() + 2 * i, static_cast<std::uint16_t>(samples[i]));
  if (std::fwrite(out.data(), 1, out.size(), file_) != out.size()) {
    Fail("cannot write the file");
    return false;
  }
  // Counted only after the whole block was accepted, because the header sizes are derived from
  // this total.
  dataBytes_ += bytes;
  if (!WriteHeaderSizes()) {
    Fail("cannot update the file's header");
    return false;
  }
  return true;
}

void WavRecorder::Close() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  file_ = nullptr;
}

bool WavRecorder::WriteHeaderSizes() {
  std::uint8_t size[4];
  PutU32(size, static_cast<std::uint32_t>(36 + dataBytes_));
  if (std::fseek(file_, 4, SEEK_SET) != 0 || std::fwrite(size, 1, 4, file_) != 4) return false;
  PutU32(size, static_cast<std::uint32_t>(dataBytes_));
  if (std::fseek(file_, 40, SEEK_SET) != 0 || std::fwrite(size, 1, 4, file_) != 4) return false;
  // Returning to the end is essential: the next Write appends at the current position and would
  // otherwise overwrite the first samples.
  return std::fseek(file_, 0, SEEK_END) == 0 && std::fflush(file_) == 0;
}

void WavRecorder::Fail(const char* reason) {
  // Logged before closing, while the recording's failure is still being handled; Close leaves
  // path_ as it is.
  Debug::LogWarning(fmt::format("Audio: recording to {} stopped: {}", path_, reason));
  Close();
}

}  // namespace engine
