/*
 * Drives voices through timed scripts and checks when they count as playing. A script is a list of
 * steps that one runner applies to a fresh voice, with a callback to move the device's sound on.
 * The same scripts run against a device that only keeps time and one that really mixes, so both
 * must agree on when a voice ends. The remaining tests cover the clock device alone: time that
 * can't run backwards, clip changes during play, and a voice that outlives its device.
 */
#include "engine/audio/clock_audio_device.h"

#include "engine/audio/loopback_audio_device.h"
#include "engine/audio/voice.h"

#include "tests/engine/audio/audio_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
namespace {

using test::Tone;

// One step of a voice's life. Expectations sit at least 10 ms away from the moment
// a voice ends, so that a mixing device, which ends voices sample by sample,
// must give the same answers as one that only keeps time.
struct Op {
  // The kind decides how value is read: seconds for Advance, a factor for Pitch, and zero or
  // nonzero as false or true for Loop and Expect. Play and Stop ignore it.
  enum Kind { Advance, Play, Stop, Pitch, Loop, Expect } kind;
  double value = 0;
};

// The name becomes the test's name suffix, so it has to be unique within the suite and made of
// letters, digits and underscores.
struct Script {
  const char* name;
  double clipSeconds;
  std::vector<Op> ops;
};

Op Advance(double seconds) { return {Op::Advance, seconds}; }
Op Play() { return {Op::Play}; }
Op Stop() { return {Op::Stop}; }
Op Pitch(double pitch) { return {Op::Pitch, pitch}; }
Op Loop(bool loop) { return {Op::Loop, loop ? 1.0 : 0.0}; }
Op Playing() { return {Op::Expect, 1}; }
Op Stopped() { return {Op::Expect, 0}; }

// Runs `script` on a voice of `device`; `advance` moves the device's sound on.
void RunScript(const Script& script, AudioDevice& device, const std::function<void(double)>& advance) {
  auto voice = device.CreateVoice();
  voice->SetClip(Tone(script.clipSeconds, 440.0, 0.5));
  // Running total of the advanced time, used only to say in a failure message when the expectation
  // was missed.
  double at = 0;
  for (const Op& op : script.ops) {
    switch (op.kind) {
      case Op::Advance:
        advance(op.value);
        at += op.value;
        break;
      case Op::Play: voice->Play(); break;
      case Op::Stop: voice->Stop(); break;
      case Op::Pitch: voice->SetPitch(static_cast<float>(op.value)); break;
      case Op::Loop: voice->SetLoop(op.value != 0); break;
      case Op::Expect: EXPECT_EQ(voice->IsPlaying(), op.value != 0) << "at " << at << " s"; break;
    }
  }
}

// Each script runs once per TEST_P below, so a new script is checked on both kinds of device.
class VoiceTiming : public ::testing::TestWithParam<Script> {};
void PrintTo(const Script& s, std::ostream* out) { *out << s.name; }

TEST_P(VoiceTiming, AClockDeviceEndsVoicesByTheirClipsLengthAndPitch) {
  ClockAudioDevice device;
  EXPECT_FALSE(device.IsOpen()) << "it mixes nothing";
  RunScript(GetParam(), device, [&](double seconds) { device.Advance(seconds); });
}

// Here time passes only by rendering: the voice ends because its samples have been mixed, not
// because a clock was compared with a length.
TEST_P(VoiceTiming, AMixingDeviceAgrees) {
  LoopbackAudioDevice device({44100, 1});
  ASSERT_TRUE(device.IsOpen());
  RunScript(GetParam(), device, [&](double seconds) { device.Render(seconds); });
}

// Each ending is bracketed by a check before and one after. In the pitch change script, 0.1 s at
// pitch 1 leaves 0.3 s of the 0.4 s clip, which pitch 2 plays in 0.15 s; the voice ends at 0.25 s
// and is checked at 0.24 and 0.26. With loop switched off at 0.25 s, the third 0.1 s pass still
// runs to 0.30 s, hence checks at 0.29 and 0.31.
INSTANTIATE_TEST_SUITE_P(
    Scripts, VoiceTiming,
    ::testing::Values(
        Script{"plays_its_length", 0.3, {Play(), Playing(), Advance(0.29), Playing(), Advance(0.02), Stopped()}},
        Script{"pitch_up_shortens_it", 0.4, {Pitch(2), Play(), Advance(0.19), Playing(), Advance(0.02), Stopped()}},
        Script{
            "pitch_down_lengthens_it", 0.2, {Pitch(0.5), Play(), Advance(0.39), Playing(), Advance(0.02), Stopped()}},
        Script{"pitch_change_while_playing_applies_to_the_rest",
               0.4,
               {Play(), Advance(0.1), Pitch(2), Advance(0.14), Playing(), Advance(0.02), Stopped()}},
        Script{"play_restarts_from_the_beginning",
               0.3,
               {Play(), Advance(0.2), Play(), Advance(0.25), Playing(), Advance(0.06), Stopped()}},
        Script{
            "play_after_the_end_plays_again",
            0.1,
            {Play(), Advance(0.2), Stopped(), Play(), Playing(), Advance(0.09), Playing(), Advance(0.02), Stopped()}},
        Script{"stop_ends_it_at_once", 1.0, {Play(), Advance(0.1), Stop(), Stopped(), Advance(0.1), Stopped()}},
        Script{"looping_plays_until_stopped", 0.1, {Loop(true), Play(), Advance(1.0), Playing(), Stop(), Stopped()}},
        Script{"loop_off_finishes_the_pass_it_is_in",
               0.1,
               {Loop(true), Play(), Advance(0.25), Loop(false), Advance(0.04), Playing(), Advance(0.02), Stopped()}},
        Script{"loop_on_after_the_end_stays_stopped", 0.1, {Play(), Advance(0.2), Loop(true), Advance(0.1), Stopped()}},
        Script{"nothing_plays_before_play", 0.3, {Stopped(), Advance(0.1), Stopped()}}),
    [](const auto& p) { return std::string(p.param.name); });

// Negative and zero steps must leave the time where it was, at 0.5.
TEST(ClockAudioDevice, TimeMovesOnlyForward) {
  ClockAudioDevice device;
  device.Advance(0.5);
  device.Advance(-1.0);
  device.Advance(0.0);
  EXPECT_DOUBLE_EQ(device.time(), 0.5);
}

TEST(ClockAudioDevice, ChangingTheClipStopsTheVoiceAndPlayWithoutAClipDoesNothing) {
  ClockAudioDevice device;
  auto voice = device.CreateVoice();
  voice->Play();
  EXPECT_FALSE(voice->IsPlaying());
  voice->SetClip(Tone(1.0, 440.0, 0.5));
  voice->Play();
  device.Advance(0.1);
  // The new clip has the same content as the old one, yet setting it still has to stop the voice;
  // it doesn't carry on or restart until Play is called.
  voice->SetClip(Tone(1.0, 440.0, 0.5));
  EXPECT_FALSE(voice->IsPlaying());
  voice->Play();
  EXPECT_TRUE(voice->IsPlaying());
  EXPECT_TRUE(device.AnyPlaying());
  voice->SetClip(nullptr);
  voice->Play();
  EXPECT_FALSE(device.AnyPlaying());
}

TEST(ClockAudioDevice, AVoiceOutlivingItsDeviceFallsSilent) {
  std::unique_ptr<Voice> voice;
  {
    ClockAudioDevice device;
    voice = device.CreateVoice();
    voice->SetClip(Tone(0.5, 440.0, 0.5));
    // Looping rules out that the voice merely reached its end, so the silence after the block can
    // only come from the device's destruction.
    voice->SetLoop(true);
    voice->Play();
    EXPECT_TRUE(voice->IsPlaying());
  }
  EXPECT_FALSE(voice->IsPlaying());
  EXPECT_EQ(voice->group(), nullptr);
  voice->SetPitch(2.0f);
  voice->SetLoop(false);
  voice->Play();
  EXPECT_FALSE(voice->IsPlaying());
}

}  // namespace
}  // namespace engine
