/*
 * Renders sound into memory with the loopback device and measures the samples, so playback is
 * tested without sound hardware. Time passes only when a test renders, either in game frames or by
 * an exact frame count, and the level or audible length of the result shows what the voices did.
 * The tests cover recording to a WAV file, pacing against game time, and the life of a voice:
 * restart, looping, clip changes and outliving the device. Where levels are measured after a
 * start, stop or restart, a short stretch is rendered and dropped first, so that fades don't
 * count.
 */
#include "engine/audio/loopback_audio_device.h"

#include "engine/audio/audio_clip_cache.h"
#include "engine/audio/voice.h"
#include "engine/core/debug.h"

#include "tests/engine/audio/audio_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace engine {
namespace {

using test::AudibleSeconds;
using test::Rms;
using test::Tone;

constexpr int kRate = 44100;
// One game frame at 44100 Hz is 735 sample frames exactly, so renders at this pace carry no
// remainder.
constexpr double kFrame = 1.0 / 60.0;

// Renders `seconds` in game frames of 1/60 s and returns everything rendered.
std::vector<std::int16_t> RenderFor(LoopbackAudioDevice& device, double seconds) {
  std::vector<std::int16_t> out;
  // Rounds to whole game frames, so the time rendered may differ from the request by up to half a
  // frame, about 8 ms. A request of 0.5 s gives 30 frames.
  const int frames = static_cast<int>(std::lround(seconds / kFrame));
  for (int i = 0; i < frames; ++i) {
    const auto samples = device.Render(kFrame);
    out.insert(out.end(), samples.begin(), samples.end());
  }
  return out;
}

LoopbackAudioDevice::Format Mono() { return {kRate, 1}; }

TEST(LoopbackAudioDevice, OpensWithoutWarnings) {
  LogCapture log;
  LoopbackAudioDevice device;
  EXPECT_TRUE(device.IsOpen());
  EXPECT_TRUE(log.lines.empty());
}

// Runs the whole path from a built sound file through a voice and the mixer to a recording, then
// reads that recording back. The device has its default format, which the checks require to be
// 44100 Hz stereo.
TEST(LoopbackAudioDevice, RecordsTheBuiltCrunchClipForAboutItsLength) {
  AudioClipCache cache;
  const auto crunch = cache.Load(VANTOR_BINARY_DIR "/content/sounds/Crunch.wav");
  ASSERT_TRUE(crunch) << crunch.error().message;
  test::TempDir dir;
  const std::string path = dir.File("crunch.wav");

  LoopbackAudioDevice device;
  const engine::Status started = device.StartRecording(path);
  ASSERT_TRUE(started) << started.error().message;
  auto voice = device.CreateVoice();
  voice->SetClip(*crunch);
  voice->Play();
  EXPECT_TRUE(voice->IsPlaying());
  // 60 game frames of 735 make exactly 44100 sample frames, the count expected of the recording.
  RenderFor(device, 1.0);
  EXPECT_FALSE(voice->IsPlaying());
  device.StopRecording();

  const auto recording = AudioClip::Load(path);
  ASSERT_TRUE(recording) << recording.error().message;
  EXPECT_EQ(recording->sampleRate(), kRate);
  EXPECT_EQ(recording->channels(), 2);
  EXPECT_EQ(recording->frameCount(), static_cast<std::size_t>(kRate));
  const auto& samples = recording->samples();
  // The clip's last milliseconds are its fade-out, quieter than the threshold.
  const double audible = AudibleSeconds(samples, 2, kRate, 1e-4);
  EXPECT_GT(audible, crunch->length() - 0.02);
  EXPECT_LT(audible, crunch->length() + 0.005);
  // Samples are interleaved, so the frame count is doubled to take in both channels; the cast
  // comes first so that the span ends on a whole frame.
  const auto heard = std::span(samples).first(static_cast<std::size_t>(crunch->length() * kRate) * 2);
  // A mono clip sits in the middle of the stereo field, somewhat below its own level.
  EXPECT_GT(Rms(heard), 0.3 * Rms(crunch->samples()));
  // The last 22050 samples are 11025 stereo frames, a quarter of a second, which must be silent;
  // the clip therefore has to be shorter than 0.75 s.
  EXPECT_LT(Rms(std::span(samples).last(kRate / 2)), 1e-4);
}

struct FrameCase {
  const char* name;
  double frameSeconds;
  int frames;
  int sampleRate;
};

class FramePacing : public ::testing::TestWithParam<FrameCase> {};
void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }

// A frame may not hold a whole number of samples: 22050 Hz at 60 fps needs 367.5. The device must
// then give 367 or 368 each time and carry the remainder, so that the total never strays more than
// one sample frame from game time.
TEST_P(FramePacing, StaysInStepWithGameTime) {
  const FrameCase& c = GetParam();
  LoopbackAudioDevice device({c.sampleRate, 2});
  const double perFrame = c.frameSeconds * c.sampleRate;
  for (int i = 1; i <= c.frames; ++i) {
    // Render returns interleaved stereo samples; halving gives sample frames.
    const std::size_t n = device.Render(c.frameSeconds).size() / 2;
    EXPECT_GE(static_cast<double>(n), std::floor(perFrame) - 1e-9);
    EXPECT_LE(static_cast<double>(n), std::ceil(perFrame) + 1e-9);
    EXPECT_LE(std::fabs(static_cast<double>(device.framesRendered()) - i * perFrame), 1.0);
  }
  // The small addition keeps a product that should be whole, such as 441000 for fps60, from being
  // floored one too low through rounding error. For fractional_22k, 7 times 367.5 is 2572.5, so
  // 2572 frames are expected.
  EXPECT_EQ(device.framesRendered(),
            static_cast<std::uint64_t>(std::floor(c.frames * c.frameSeconds * c.sampleRate + 1e-6)));
}

INSTANTIATE_TEST_SUITE_P(Rates, FramePacing,
                         ::testing::Values(FrameCase{"fps60", 1.0 / 60.0, 600, 44100},
                                           FrameCase{"fps144", 1.0 / 144.0, 1440, 44100},
                                           FrameCase{"uneven_48k", 0.013, 1000, 48000},
                                           FrameCase{"fractional_22k", 1.0 / 60.0, 7, 22050},
                                           FrameCase{"fps30_11k", 1.0 / 30.0, 90, 11025}),
                         [](const auto& p) { return std::string(p.param.name); });

// The file must load after every Render without StopRecording, which means its sizes on disk have
// to keep up with the data, not be filled in at the end.
TEST(LoopbackAudioDevice, RecordingIsACompleteWavAfterEveryFrame) {
  test::TempDir dir;
  const std::string path = dir.File("live.wav");
  LoopbackAudioDevice device;
  const engine::Status started = device.StartRecording(path);
  ASSERT_TRUE(started) << started.error().message;
  auto voice = device.CreateVoice();
  voice->SetClip(Tone(1.0, 440.0, 0.5));
  voice->Play();
  std::vector<std::int16_t> rendered;
  for (int frame = 0; frame < 4; ++frame) {
    const auto samples = device.Render(kFrame);
    rendered.insert(rendered.end(), samples.begin(), samples.end());
    // Read while the recording is still open, as if the program had died here.
    const auto clip = AudioClip::Load(path);
    ASSERT_TRUE(clip) << clip.error().message;
    EXPECT_EQ(clip->frameCount(), device.framesRendered());
    // Exact equality: the recording holds the very samples Render returned, with nothing missing
    // at the seams between frames.
    EXPECT_EQ(clip->samples(), rendered);
  }
  EXPECT_GT(Rms(rendered), 0.05);
}

TEST(LoopbackAudioDevice, RecordingToAnUncreatableFileFails) {
  test::TempDir dir;
  const std::string path = dir.File("no/such/dir/out.wav");
  LoopbackAudioDevice device;
  const engine::Status started = device.StartRecording(path);
  ASSERT_FALSE(started);
  // Searching backwards from position 0 can only match at the start, so this is a prefix test that
  // leaves the rest of the message open.
  EXPECT_EQ(started.error().message.rfind(path + ": cannot create the file", 0), 0u) << started.error().message;
  EXPECT_FALSE(device.IsRecording());
  // A failed recording must leave the device able to render: 735 frames, two samples each.
  EXPECT_EQ(device.Render(kFrame).size(), 735u * 2);
}

TEST(Voice, PlayRestartsAPlayingVoiceFromTheStart) {
  LoopbackAudioDevice device(Mono());
  auto voice = device.CreateVoice();
  // The level rises through the clip, so the level heard shows the play position.
  voice->SetClip(Tone(1.0, 1000.0, 0.8, kRate, 1, true));
  voice->Play();
  RenderFor(device, 0.5);
  // Halfway through, the ramp has brought the amplitude to about 0.4, an RMS near 0.28, which is
  // why more than 0.25 is expected. The 441 frames hold ten whole cycles of the 1000 Hz tone.
  const double midway = Rms(device.RenderFrames(441));
  voice->Play();
  // OpenAL fades the interrupted sound out over a few milliseconds to avoid a click.
  device.RenderFrames(256);
  // This window ends about 700 frames into the restarted clip, where the ramp has reached only
  // some 0.013, far below a tenth of the midway level.
  const double restarted = Rms(device.RenderFrames(441));
  EXPECT_GT(midway, 0.25);
  EXPECT_LT(restarted, 0.1 * midway);
  EXPECT_TRUE(voice->IsPlaying());
}

TEST(Voice, TwoPlaysInOneFrameSoundLikeOne) {
  const auto clip = Tone(0.3, 500.0, 0.5);
  std::vector<std::int16_t> once;
  std::vector<std::int16_t> twice;
  // Each pass gets its own device, so both renders start from the same state and can be compared
  // sample by sample. A second Play that layered another copy or shifted the start would show up.
  for (int plays : {1, 2}) {
    LoopbackAudioDevice device(Mono());
    auto voice = device.CreateVoice();
    voice->SetClip(clip);
    for (int i = 0; i < plays; ++i) voice->Play();
    (plays == 1 ? once : twice) = RenderFor(device, 0.5);
  }
  EXPECT_EQ(once, twice);
  EXPECT_GT(Rms(once), 0.1);
}

// The clip's own rate and channel count vary here while the output format stays the same, so a
// wrong conversion would show as a wrong length.
struct ClipShape {
  const char* name;
  int sampleRate;
  int channels;
  double seconds;
  float pitch;
};

class PlaybackLength : public ::testing::TestWithParam<ClipShape> {};
void PrintTo(const ClipShape& c, std::ostream* out) { *out << c.name; }

// Pitch divides the length: 0.4 s at pitch 2 must be heard for 0.2 s, and 0.2 s at pitch 0.5 for
// 0.4 s.
TEST_P(PlaybackLength, LastsTheClipsLengthOverItsPitch) {
  const ClipShape& c = GetParam();
  LoopbackAudioDevice device;
  auto voice = device.CreateVoice();
  voice->SetClip(Tone(c.seconds, 300.0, 0.5, c.sampleRate, c.channels));
  voice->SetPitch(c.pitch);
  voice->Play();
  // The extra 0.2 s leaves silence after the end, so that a clip running too long is measured and
  // not cut off.
  const auto out = RenderFor(device, c.seconds / c.pitch + 0.2);
  EXPECT_NEAR(AudibleSeconds(out, 2, kRate), c.seconds / c.pitch, 0.01);
  EXPECT_FALSE(voice->IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(
    Clips, PlaybackLength,
    ::testing::Values(ClipShape{"mono_44k", 44100, 1, 0.3, 1.0f}, ClipShape{"mono_22k", 22050, 1, 0.4, 1.0f},
                      ClipShape{"stereo_48k", 48000, 2, 0.25, 1.0f}, ClipShape{"stereo_11k", 11025, 2, 0.5, 1.0f},
                      ClipShape{"pitch_up", 44100, 1, 0.4, 2.0f}, ClipShape{"pitch_down", 44100, 1, 0.2, 0.5f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Voice, LoopingKeepsPlayingUntilStopped) {
  LoopbackAudioDevice device(Mono());
  auto voice = device.CreateVoice();
  voice->SetClip(Tone(0.1, 440.0, 0.5));
  voice->SetLoop(true);
  voice->Play();
  // Half a second is five times the clip's length, so sound after it can only come from looping.
  RenderFor(device, 0.5);
  EXPECT_TRUE(voice->IsPlaying());
  EXPECT_GT(Rms(device.RenderFrames(2205)), 0.2);
  voice->Stop();
  EXPECT_FALSE(voice->IsPlaying());
  device.RenderFrames(64);  // the mixer may fade the last few samples out
  // Exactly zero, not merely quiet: once the fade is over, a stopped voice may add nothing to the
  // mix.
  EXPECT_EQ(Rms(device.RenderFrames(2205)), 0.0);
}

TEST(Voice, ChangingTheClipStopsTheOldOne) {
  LoopbackAudioDevice device(Mono());
  auto voice = device.CreateVoice();
  voice->SetClip(Tone(1.0, 440.0, 0.5));
  voice->Play();
  RenderFor(device, 0.1);
  voice->SetClip(Tone(1.0, 440.0, 0.9));
  EXPECT_FALSE(voice->IsPlaying());
  device.RenderFrames(64);
  EXPECT_EQ(Rms(device.RenderFrames(2205)), 0.0);
  voice->Play();
  device.RenderFrames(64);
  // A sine's RMS is its amplitude over the square root of 2, here about 0.636. The old clip at 0.5
  // would give 0.354, so the level tells which clip is heard. 4410 frames hold 44 whole cycles of
  // 440 Hz.
  EXPECT_NEAR(Rms(device.RenderFrames(4410)), 0.9 / std::sqrt(2.0), 0.02);
}

TEST(Voice, AReleasedClipMakesWayForANewOne) {
  LoopbackAudioDevice device(Mono());
  auto voice = device.CreateVoice();
  voice->SetClip(Tone(0.5, 440.0, 0.1));
  voice->SetClip(nullptr);
  // The first clip is gone; the next may even reuse its address.
  voice->SetClip(Tone(0.5, 440.0, 0.8));
  voice->Play();
  device.RenderFrames(64);
  // The new clip should measure about 0.566; sound kept from the first one would measure about
  // 0.071.
  EXPECT_NEAR(Rms(device.RenderFrames(4410)), 0.8 / std::sqrt(2.0), 0.02);
}

TEST(Voice, PlayWithoutAClipDoesNothing) {
  LoopbackAudioDevice device(Mono());
  auto voice = device.CreateVoice();
  voice->Play();
  EXPECT_FALSE(voice->IsPlaying());
  EXPECT_EQ(Rms(device.RenderFrames(4410)), 0.0);
}

// After the device is gone every setter and control is still called once. Play must not start
// anything, while a setting such as the volume is still kept by the voice.
TEST(Voice, OutlivingItsDeviceIsSafeAndSilent) {
  std::unique_ptr<Voice> voice;
  {
    LoopbackAudioDevice device(Mono());
    voice = device.CreateVoice();
    voice->SetClip(Tone(0.5, 440.0, 0.5));
    voice->Play();
  }
  EXPECT_FALSE(voice->IsPlaying());
  EXPECT_EQ(voice->group(), nullptr);
  voice->SetClip(Tone(0.5, 440.0, 0.5));
  voice->SetVolume(0.5f);
  voice->SetPitch(2.0f);
  voice->SetLoop(true);
  voice->SetGroup(nullptr);
  voice->Play();
  voice->Stop();
  EXPECT_FALSE(voice->IsPlaying());
  EXPECT_EQ(voice->volume(), 0.5f);
}

// Both devices are alive and rendered in turn, so a voice that landed in the wrong device, or in
// both, would spoil one of the two levels, about 0.566 and 0.141.
TEST(Voice, TwoDevicesKeepTheirOwnVoices) {
  LoopbackAudioDevice loud(Mono());
  LoopbackAudioDevice quiet(Mono());
  auto a = loud.CreateVoice();
  auto b = quiet.CreateVoice();
  a->SetClip(Tone(1.0, 440.0, 0.8));
  b->SetClip(Tone(1.0, 440.0, 0.2));
  a->Play();
  b->Play();
  loud.RenderFrames(64);
  quiet.RenderFrames(64);
  EXPECT_NEAR(Rms(loud.RenderFrames(4410)), 0.8 / std::sqrt(2.0), 0.02);
  EXPECT_NEAR(Rms(quiet.RenderFrames(4410)), 0.2 / std::sqrt(2.0), 0.01);
}

}  // namespace
}  // namespace engine
