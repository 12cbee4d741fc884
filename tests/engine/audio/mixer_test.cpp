/*
 * Checks that volumes combine along the chain from voice through group to master, both as a
 * computed gain and in the sound rendered. Levels are measured on a steady tone and compared as
 * ratios, so the tests don't depend on the tone's absolute level. Further tests cover adding
 * groups, refusing unsuitable ones, and keeping volumes and pitch in range.
 */
#include "engine/audio/mixer.h"
#include "engine/audio/loopback_audio_device.h"
#include "engine/audio/voice.h"

#include "tests/engine/audio/audio_test_util.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using test::Rms;
using test::Tone;

// One routing case: the volumes to set, the group to play through, and the product that should
// result.
struct Levels {
  const char* name;
  float master;
  float music;
  float effects;
  float voice;
  const char* group;  // "" for none
  double expected;    // RMS relative to everything at 1
};

class MixerLevels : public ::testing::TestWithParam<Levels> {};
void PrintTo(const Levels& c, std::ostream* out) { *out << c.name; }

// RMS of a steady tone after the gain ramps have settled.
double SteadyRms(LoopbackAudioDevice& device) {
  // Renders and drops 1024 frames, then measures 8820. That is 0.2 s, a whole number of cycles for
  // both the 440 Hz and the 300 Hz tones used here, so the result doesn't depend on the phase at
  // which measuring starts.
  device.RenderFrames(1024);
  return Rms(device.RenderFrames(8820));
}

TEST_P(MixerLevels, GroupVolumesMultiplyIntoTheVoicesLevel) {
  const Levels& c = GetParam();
  LoopbackAudioDevice device({44100, 1});
  auto voice = device.CreateVoice();
  voice->SetClip(Tone(2.0, 440.0, 0.6));
  voice->SetLoop(true);
  voice->Play();
  // Measured before any volume is changed, so the ratio below is the effect of the case's settings
  // alone.
  const double reference = SteadyRms(device);

  Mixer& mixer = device.mixer();
  mixer.master().SetVolume(c.master);
  mixer.music().SetVolume(c.music);
  mixer.effects().SetVolume(c.effects);
  voice->SetVolume(c.voice);
  voice->SetGroup(*c.group ? mixer.Find(c.group) : nullptr);
  // The fixed 0.01 leaves room when silence is expected; the 2 percent part grows with the level.
  EXPECT_NEAR(SteadyRms(device) / reference, c.expected, 0.01 + 0.02 * c.expected);
  // The gain is plain arithmetic and gets a much tighter bound than the measured sound.
  EXPECT_NEAR(voice->gain(), c.expected, 1e-6);
}

// Only the volumes on the voice's own route count. For music, 0.8 times 0.5 gives 0.4 and the
// effects volume of 0.1 plays no part; with_voice_volume gives 0.5 times 0.8 times 0.5, or 0.2. In
// the last case 2, 1.5 and 3 each count as 1, since otherwise the result would be 9.
INSTANTIATE_TEST_SUITE_P(Routes, MixerLevels,
                         ::testing::Values(Levels{"effects", 0.5f, 1.0f, 0.5f, 1.0f, "Effects", 0.25},
                                           Levels{"music", 0.8f, 0.5f, 0.1f, 1.0f, "Music", 0.4},
                                           Levels{"music_ignores_effects", 1.0f, 1.0f, 0.0f, 1.0f, "Music", 1.0},
                                           Levels{"master_only", 0.3f, 0.1f, 0.1f, 1.0f, "", 0.3},
                                           Levels{"with_voice_volume", 0.5f, 1.0f, 0.8f, 0.5f, "Effects", 0.2},
                                           Levels{"master_mutes_all", 0.0f, 1.0f, 1.0f, 1.0f, "Effects", 0.0},
                                           Levels{"clamped_above_one", 2.0f, 1.0f, 1.5f, 3.0f, "Effects", 1.0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Mixer, AVolumeChangeReachesPlayingVoicesAtOnce) {
  LoopbackAudioDevice device({44100, 1});
  auto music = device.CreateVoice();
  auto effect = device.CreateVoice();
  music->SetClip(Tone(2.0, 300.0, 0.4));
  effect->SetClip(Tone(2.0, 300.0, 0.4));
  music->SetGroup(&device.mixer().music());
  effect->SetGroup(&device.mixer().effects());
  music->Play();
  const double musicAlone = SteadyRms(device);
  effect->Stop();
  // The voice isn't touched or restarted after this; the change has to reach it through its group.
  device.mixer().music().SetVolume(0.5f);
  EXPECT_NEAR(SteadyRms(device) / musicAlone, 0.5, 0.02);
  device.mixer().master().SetVolume(0.5f);
  EXPECT_NEAR(SteadyRms(device) / musicAlone, 0.25, 0.02);
}

TEST(Mixer, AddedGroupsFeedTheirParent) {
  LoopbackAudioDevice device({44100, 1});
  Mixer& mixer = device.mixer();
  MixerGroup* ui = mixer.AddGroup("UI", mixer.effects());
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(mixer.Find("UI"), ui);
  EXPECT_EQ(ui->parent(), &mixer.effects());
  // The name is already taken, so it is refused even under a different parent.
  EXPECT_EQ(mixer.AddGroup("UI", mixer.master()), nullptr);
  EXPECT_EQ(mixer.AddGroup("", mixer.master()), nullptr);
  EXPECT_EQ(mixer.Find("Nope"), nullptr);

  ui->SetVolume(0.5f);
  mixer.effects().SetVolume(0.5f);
  mixer.master().SetVolume(0.8f);
  // The effective volume takes in all ancestors: 0.5 for the group, 0.5 for effects and 0.8 for
  // master make 0.2. The voice's own 0.5 then brings its gain to 0.1.
  EXPECT_FLOAT_EQ(ui->effectiveVolume(), 0.2f);
  auto voice = device.CreateVoice();
  voice->SetGroup(ui);
  voice->SetVolume(0.5f);
  EXPECT_FLOAT_EQ(voice->gain(), 0.1f);
}

// A parent must belong to the same mixer as the new group.
TEST(Mixer, GroupsOfAnotherMixerAreRefusedAsParents) {
  Mixer a;
  Mixer b;
  EXPECT_EQ(a.AddGroup("Foreign", b.master()), nullptr);
}

// Volume is held between 0 and 1, and pitch to at least 0.01, so it never reaches zero. NaN takes
// the lower bound in both; 2.5 is cut to 1 as a volume but stays as a pitch.
TEST(Voice, SettingsAreKeptInRange) {
  LoopbackAudioDevice device({44100, 1});
  auto voice = device.CreateVoice();
  const struct {
    float in;
    float volume;
    float pitch;
  } cases[] = {
      {-1.0f, 0.0f, 0.01f}, {0.0f, 0.0f, 0.01f}, {0.5f, 0.5f, 0.5f}, {2.5f, 1.0f, 2.5f}, {std::nanf(""), 0.0f, 0.01f}};
  for (const auto& c : cases) {
    voice->SetVolume(c.in);
    voice->SetPitch(c.in);
    EXPECT_EQ(voice->volume(), c.volume) << c.in;
    EXPECT_EQ(voice->pitch(), c.pitch) << c.in;
  }
  device.mixer().effects().SetVolume(std::nanf(""));
  EXPECT_EQ(device.mixer().effects().volume(), 0.0f);
}

}  // namespace
}  // namespace engine
