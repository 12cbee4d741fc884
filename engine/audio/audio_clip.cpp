/*
 * Turns the bytes of a WAV file into interleaved signed 16-bit samples. Load reads the whole file
 * into memory and hands it to Decode, which walks the chunk list, has ParseFormat check the fmt
 * chunk, notes where the data chunk lies and converts the samples once both are found. Bad input
 * comes back as a one-line error, while the constructor throws on arguments that break its rules;
 * the checks in Decode keep it from passing such arguments.
 */
#include "engine/audio/audio_clip.h"

#include <fmt/format.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace engine {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// WAV stores numbers low byte first. Joining the bytes by hand gives the same value on a host of
// either byte order and at any alignment: 0x44 0xAC reads as 0xAC44, or 44100.
std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t ReadU32(const std::uint8_t* p) {
  // Each byte is widened to unsigned first, since a plain byte promotes to int and a shift by 24
  // could reach its sign bit.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool IsTag(const std::uint8_t* p, const char* tag) {
  return p[0] == tag[0] && p[1] == tag[1] && p[2] == tag[2] && p[3] == tag[3];
}

struct Format {
  std::uint16_t code = 0;
  std::uint16_t channels = 0;
  std::uint32_t sampleRate = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bits = 0;
};

// Fills `format` from a fmt chunk body; false with `error` set when it is unusable.
Status ParseFormat(std::span<const std::uint8_t> body, Format& format) {
  if (body.size() < 16) return Fail("fmt chunk is too short");
  const std::uint8_t* p = body.data();
  format.code = ReadU16(p);
  format.channels = ReadU16(p + 2);
  format.sampleRate = ReadU32(p + 4);
  format.blockAlign = ReadU16(p + 12);
  format.bits = ReadU16(p + 14);
  if (format.code == kFormatExtensible) {
    // The sub-format GUID starts with the plain format code.
    if (body.size() < 40) return Fail("extensible fmt chunk is too short");
    format.code = ReadU16(p + 24);
  }
  if (format.code != kFormatPcm) return Fail(fmt::format("unsupported encoding {} (only PCM)", format.code));
  if (format.channels != 1 && format.channels != 2) {
    return Fail(fmt::format("unsupported channel count {} (mono or stereo only)", format.channels));
  }
  if (format.bits != 8 && format.bits != 16) {
    return Fail(fmt::format("unsupported sample size of {} bits (8 or 16 only)", format.bits));
  }
  // The upper bound also keeps the rate within int, to which Decode casts it.
  if (format.sampleRate == 0 || format.sampleRate > 1'000'000) {
    return Fail(fmt::format("invalid sample rate {}", format.sampleRate));
  }
  // With the checks above this leaves a block size of 1, 2 or 4 (two channels of 16 bits give 4),
  // so the remainder Decode takes by it cannot divide by zero.
  if (format.blockAlign != format.channels * format.bits / 8) {
    return Fail(fmt::format("block size {} does not match {} channels of {} bits", format.blockAlign, format.channels,
                            format.bits));
  }
  return Ok();
}

}  // namespace

AudioClip::AudioClip(int sampleRate, int channels, std::vector<std::int16_t> samples, std::string name)
    : sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)), name_(std::move(name)) {
  if (channels_ != 1 && channels_ != 2) throw std::invalid_argument("AudioClip: channels must be 1 or 2");
  if (sampleRate_ <= 0) throw std::invalid_argument("AudioClip: sample rate must be positive");
  if (samples_.size() % static_cast<std::size_t>(channels_) != 0)
    throw std::invalid_argument("AudioClip: samples do not fill whole frames");
}

Outcome<std::shared_ptr<AudioClip>> AudioClip::Decode(std::span<const std::uint8_t> bytes, std::string name) {
  if (bytes.size() < 12 || !IsTag(bytes.data(), "RIFF") || !IsTag(bytes.data() + 8, "WAVE")) {
    return Fail("not a RIFF/WAVE file");
  }
  Format format;
  bool haveFormat = false;
  std::span<const std::uint8_t> data;
  bool haveData = false;
  std::size_t at = 12;
  // Whatever follows the two chunks we need is ignored: a recording cut off in the
  // middle of a write leaves stray bytes after its data chunk.
  while (bytes.size() - at >= 8 && !(haveFormat && haveData)) {
    const std::uint8_t* header = bytes.data() + at;
    const std::uint32_t size = ReadU32(header + 4);
    at += 8;
    // Compared with the bytes that remain, not as at + size, so that a huge size field cannot wrap
    // the sum around.
    if (size > bytes.size() - at) {
      return Fail(fmt::format("chunk '{}' runs past the end of the file",
                              std::string(reinterpret_cast<const char*>(header), 4)));
    }
    // A view into the caller's bytes, not a copy; nothing is copied until the samples are
    // converted.
    const std::span<const std::uint8_t> body = bytes.subspan(at, size);
    if (IsTag(header, "fmt ")) {
      if (Status parsed = ParseFormat(body, format); !parsed) return parsed.error();
      haveFormat = true;
    } else if (IsTag(header, "data")) {
      data = body;
      haveData = true;
    }
    // Chunks are padded to an even size; a missing final pad byte is harmless.
    at += size + (size & 1u);
    // An odd-sized last chunk without its pad byte puts `at` one past the end. The subtraction in
    // the loop condition is unsigned and would then wrap to a huge count, letting the next header
    // be read out of bounds.
    if (at > bytes.size()) break;
  }
  if (!haveFormat) return Fail("no fmt chunk");
  if (!haveData) return Fail("no data chunk");
  if (data.size() % format.blockAlign != 0) {
    return Fail(fmt::format("data size {} is not a whole number of {}-byte frames", data.size(), format.blockAlign));
  }
  std::vector<std::int16_t> samples;
  if (format.bits == 8) {
    samples.reserve(data.size());
    // 8-bit WAV samples are unsigned with silence at 128, so they are centred and then scaled: 0
    // becomes -32768, 128 becomes 0 and 255 becomes 32512.
    for (std::uint8_t v : data) samples.push_back(static_cast<std::int16_t>((v - 128) * 256));
  } else {
    samples.reserve(data.size() / 2);
    for (std::size_t i = 0; i + 1 < data.size(); i += 2)
      samples.push_back(static_cast<std::int16_t>(ReadU16(data.data() + i)));
  }
  return std::make_shared<AudioClip>(static_cast<int>(format.sampleRate), format.channels, std::move(samples),
                                     std::move(name));
}

Outcome<std::shared_ptr<AudioClip>> AudioClip::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(fmt::format("{}: cannot open the file", path));
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return Fail(fmt::format("{}: cannot read the file", path));
  // The path doubles as the clip's name, from which the clip's field codec later writes the path
  // back to content.
  auto clip = Decode(bytes, path);
  if (!clip) return Fail(fmt::format("{}: {}", path, clip.error().message));
  return clip;
}

}  // namespace engine
