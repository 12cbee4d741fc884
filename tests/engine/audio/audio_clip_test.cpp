/*
 * Checks how WAV data becomes an AudioClip, which inputs are refused, and how AudioClipCache
 * shares clips. WavImage describes a file field by field and turns it into bytes, which go
 * straight to Decode or through WriteFile to Load and the cache. These three return a result that
 * holds either a clip or an error message, while the AudioClip constructor throws. Faulty files
 * are made by changing a good image, so that the expected reason can be traced to that change.
 */
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_clip_cache.h"

#include "tests/engine/audio/audio_test_util.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace engine {
namespace {

using test::Pcm16Bytes;
using test::WavImage;
using ::testing::HasSubstr;

// Binary mode keeps the bytes as they are. Opening replaces an existing file, which the cache
// tests use to change or repair one, and the stream closes on return, so a following Load reads
// the full content.
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct ValidCase {
  const char* name;
  WavImage image;
  int rate;
  int channels;
  // Samples of all channels in turn, as 16-bit values whatever the width in the file.
  std::vector<std::int16_t> samples;
};

class DecodeValid : public ::testing::TestWithParam<ValidCase> {};
void PrintTo(const ValidCase& c, std::ostream* out) { *out << c.name; }

TEST_P(DecodeValid, GivesTheSamplesAndFormat) {
  const ValidCase& c = GetParam();
  const auto clip = AudioClip::Decode(c.image.Bytes());
  ASSERT_TRUE(clip) << clip.error().message;
  EXPECT_EQ(clip->sampleRate(), c.rate);
  EXPECT_EQ(clip->channels(), c.channels);
  EXPECT_EQ(clip->samples(), c.samples);
  // A frame is one sample for each channel: the stereo16_48k case has 4 samples, so 2 frames and a
  // length of 2/48000 s. With empty data both are 0 and decoding still succeeds.
  EXPECT_EQ(clip->frameCount(), c.samples.size() / static_cast<std::size_t>(c.channels));
  EXPECT_DOUBLE_EQ(clip->length(), static_cast<double>(clip->frameCount()) / c.rate);
}

// The remaining fields, such as the encoding and the block size, stay at WavImage's defaults until
// a test changes them.
WavImage Image(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::vector<std::uint8_t> data) {
  WavImage w;
  w.channels = channels;
  w.sampleRate = rate;
  w.bits = bits;
  w.data = std::move(data);
  return w;
}

// The chunk states 3 bytes but takes up 4 with its padding. A decoder that skipped just the stated
// size would look for the next chunk one byte too early.
WavImage WithListChunkFirst() {
  WavImage w = Image(1, 44100, 16, Pcm16Bytes({7, -7}));
  // A LIST chunk of odd length (padded) before fmt, as editors write them.
  w.chunkBeforeFormat = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  return w;
}

// An 8-bit sample b becomes (b - 128) * 256: 255 gives 127 * 256 = 32512, 0 gives -32768 and 192
// gives 16384. The case names become test names, so they must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Formats, DecodeValid,
    ::testing::Values(
        ValidCase{
            "mono16", Image(1, 44100, 16, Pcm16Bytes({0, 32767, -32768, 1234})), 44100, 1, {0, 32767, -32768, 1234}},
        ValidCase{
            "stereo16_48k", Image(2, 48000, 16, Pcm16Bytes({100, -100, 200, -200})), 48000, 2, {100, -100, 200, -200}},
        // 8-bit PCM is unsigned around 128.
        ValidCase{"mono8_11k", Image(1, 11025, 8, {128, 255, 0, 129}), 11025, 1, {0, 32512, -32768, 256}},
        ValidCase{"stereo8_22k", Image(2, 22050, 8, {128, 0, 192, 64}), 22050, 2, {0, -32768, 16384, -16384}},
        ValidCase{"other_chunks", WithListChunkFirst(), 44100, 1, {7, -7}},
        ValidCase{"empty_data", Image(1, 8000, 16, {}), 8000, 1, {}}),
    [](const auto& p) { return std::string(p.param.name); });

struct InvalidCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  // A part of the message is enough, so the cases do not depend on the rest of its wording.
  const char* reason;
};

class DecodeInvalid : public ::testing::TestWithParam<InvalidCase> {};
void PrintTo(const InvalidCase& c, std::ostream* out) { *out << c.name; }

TEST_P(DecodeInvalid, IsRefusedWithAReason) {
  const InvalidCase& c = GetParam();
  const auto clip = AudioClip::Decode(c.bytes);
  ASSERT_FALSE(clip);
  EXPECT_THAT(clip.error().message, HasSubstr(c.reason));
}

// The change is made before the image is turned into bytes, so it reaches the header. A plain
// function pointer is enough because the lambdas passed in capture nothing.
std::vector<std::uint8_t> Spoil(void (*change)(WavImage&)) {
  WavImage w = Image(1, 44100, 16, Pcm16Bytes({1, 2, 3, 4}));
  change(w);
  return w.Bytes();
}

std::vector<std::uint8_t> Truncated() {
  std::vector<std::uint8_t> bytes = Image(1, 44100, 16, Pcm16Bytes({1, 2, 3, 4})).Bytes();
  // The four samples take 8 bytes; cutting 3 leaves 5 while the chunk header still announces 8.
  bytes.resize(bytes.size() - 3);
  return bytes;
}

std::vector<std::uint8_t> NotWave() {
  std::vector<std::uint8_t> bytes = Image(1, 44100, 16, Pcm16Bytes({1})).Bytes();
  // Byte 8 follows "RIFF" and the 4-byte size, so it is the first letter of "WAVE".
  bytes[8] = 'A';  // "AAVE"
  return bytes;
}

// The "text" case has 13 bytes, more than the 12 of a RIFF/WAVE header, so it has to be refused
// for its content and not for its length.
INSTANTIATE_TEST_SUITE_P(
    Files, DecodeInvalid,
    ::testing::Values(InvalidCase{"empty", {}, "not a RIFF/WAVE file"},
                      InvalidCase{
                          "text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}, "not a RIFF/WAVE"},
                      InvalidCase{"not_wave", NotWave(), "not a RIFF/WAVE file"},
                      InvalidCase{"float", Spoil([](WavImage& w) {
                                    // Encoding 3 is floating point, and the width is set to 32 to
                                    // match; the encoding is what must be named as the reason.
                                    w.format = 3;
                                    w.bits = 32;
                                  }),
                                  "unsupported encoding 3"},
                      InvalidCase{"24bit", Spoil([](WavImage& w) { w.bits = 24; }), "24 bits"},
                      InvalidCase{"six_channels", Spoil([](WavImage& w) { w.channels = 6; }), "channel count 6"},
                      InvalidCase{"no_channels", Spoil([](WavImage& w) { w.channels = 0; }), "channel count 0"},
                      InvalidCase{"zero_rate", Spoil([](WavImage& w) { w.sampleRate = 0; }), "sample rate 0"},
                      InvalidCase{"bad_block", Spoil([](WavImage& w) { w.blockAlign = 3; }), "block size 3"},
                      InvalidCase{"no_fmt", Spoil([](WavImage& w) { w.withFormat = false; }), "no fmt chunk"},
                      InvalidCase{"no_data", Spoil([](WavImage& w) { w.withData = false; }), "no data chunk"},
                      InvalidCase{"half_frame", Spoil([](WavImage& w) {
                                    // Two channels of 16 bits make 4-byte frames, and 6 bytes are
                                    // one and a half of them. Without the resize the 8 bytes would
                                    // be two whole frames.
                                    w.channels = 2;
                                    w.data.resize(6);
                                  }),
                                  "not a whole number of 4-byte frames"},
                      InvalidCase{"truncated", Truncated(), "chunk 'data' runs past the end"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(AudioClipLoad, ErrorsNameTheFile) {
  test::TempDir dir;
  const std::string missing = dir.File("missing.wav");
  const std::string broken = dir.File("broken.wav");
  // The four letters are right, but the file ends before the size and "WAVE", so it fails in
  // decoding and not in opening.
  WriteFile(broken, {'R', 'I', 'F', 'F'});
  const auto absent = AudioClip::Load(missing);
  ASSERT_FALSE(absent);
  EXPECT_EQ(absent.error().message, missing + ": cannot open the file");
  const auto faulty = AudioClip::Load(broken);
  ASSERT_FALSE(faulty);
  EXPECT_EQ(faulty.error().message, broken + ": not a RIFF/WAVE file");
}

TEST(AudioClipLoad, NamesTheClipAfterItsFile) {
  test::TempDir dir;
  const std::string path = dir.File("beep.wav");
  WriteFile(path, Image(1, 22050, 16, Pcm16Bytes({5, 6})).Bytes());
  const auto clip = AudioClip::Load(path);
  ASSERT_TRUE(clip) << clip.error().message;
  // The name is the path as given to Load, with directory and extension.
  EXPECT_EQ(clip->name(), path);
  EXPECT_EQ(clip->samples(), (std::vector<std::int16_t>{5, 6}));
}

TEST(AudioClipCache, SharesOneClipPerFile) {
  test::TempDir dir;
  const std::string a = dir.File("a.wav");
  const std::string b = dir.File("b.wav");
  WriteFile(a, Image(1, 44100, 16, Pcm16Bytes({1})).Bytes());
  WriteFile(b, Image(1, 44100, 16, Pcm16Bytes({2})).Bytes());
  AudioClipCache cache;
  const auto first = cache.Load(a);
  ASSERT_TRUE(first) << first.error().message;
  // The same file under another spelling is the same clip, even after the file
  // changed on disk: it is decoded once.
  WriteFile(a, Image(1, 44100, 16, Pcm16Bytes({9})).Bytes());
  // Comparing the values compares identity, not content: a clip loaded anew from the same bytes
  // counts as different, as the Clear test shows.
  EXPECT_EQ(cache.Load(dir.File("sub/../a.wav")).value(), first.value());
  EXPECT_EQ(first->samples(), std::vector<std::int16_t>{1});
  const auto other = cache.Load(b);
  ASSERT_TRUE(other) << other.error().message;
  EXPECT_NE(other.value(), first.value());
  EXPECT_EQ(cache.size(), 2u);
}

TEST(AudioClipCache, RetriesAFileThatFailedOnceItIsRepaired) {
  test::TempDir dir;
  const std::string path = dir.File("late.wav");
  AudioClipCache cache;
  const auto absent = cache.Load(path);
  ASSERT_FALSE(absent);
  EXPECT_THAT(absent.error().message, HasSubstr("cannot open the file"));
  // A failed load leaves no entry behind, so the next call goes back to the disk.
  EXPECT_EQ(cache.size(), 0u);
  WriteFile(path, Image(1, 44100, 16, Pcm16Bytes({3})).Bytes());
  const auto clip = cache.Load(path);
  ASSERT_TRUE(clip) << clip.error().message;
  EXPECT_EQ(clip->samples(), std::vector<std::int16_t>{3});
}

TEST(AudioClipCache, ClearKeepsClipsHeldElsewhereValid) {
  test::TempDir dir;
  const std::string path = dir.File("kept.wav");
  WriteFile(path, Image(1, 44100, 16, Pcm16Bytes({4, 5})).Bytes());
  AudioClipCache cache;
  const auto held = cache.Load(path);
  ASSERT_TRUE(held) << held.error().message;
  // Clear gives up the cache's hold on the clip, while the result in held keeps it alive. Because
  // the old clip still exists during the next load, the new one cannot end up at the same address,
  // and the last comparison is reliable.
  cache.Clear();
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_EQ(held->samples(), (std::vector<std::int16_t>{4, 5}));
  EXPECT_NE(cache.Load(path).value(), held.value());
}

// In turn: three channels, a rate of 0, and 3 samples that do not fill whole frames of 2 channels.
TEST(AudioClip, RefusesImpossibleShapes) {
  EXPECT_THROW(AudioClip(44100, 3, {}), std::invalid_argument);
  EXPECT_THROW(AudioClip(0, 1, {}), std::invalid_argument);
  EXPECT_THROW(AudioClip(44100, 2, {1, 2, 3}), std::invalid_argument);
}

}  // namespace
}  // namespace engine
