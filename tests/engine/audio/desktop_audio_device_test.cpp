/*
 * Checks what a desktop device does when its sound output can't be opened, and that the default
 * output either opens or is reported missing. The log is captured before the device is built, so
 * warnings given while opening are counted. Voices must stay usable without an output: they keep
 * their settings and compute their gain, but never report that they are playing.
 */
#include "engine/audio/desktop_audio_device.h"

#include "engine/audio/voice.h"
#include "engine/core/debug.h"

#include "tests/engine/audio/audio_test_util.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(DesktopAudioDevice, WithoutAnOutputWarnsOnceAndPlaysSilently) {
  LogCapture log;
  DesktopAudioDevice device("Vantor test: no such output");
  EXPECT_FALSE(device.IsOpen());

  // Two voices are used so that a warning repeated per voice or per Play would break the count of
  // one line below.
  auto first = device.CreateVoice();
  auto second = device.CreateVoice();
  for (Voice* voice : {first.get(), second.get()}) {
    voice->SetClip(test::Tone(0.5, 440.0, 0.5));
    voice->SetVolume(0.25f);
    voice->SetPitch(1.5f);
    voice->SetLoop(true);
    voice->SetGroup(&device.mixer().music());
    voice->Play();
    EXPECT_FALSE(voice->IsPlaying());
    voice->Stop();
    EXPECT_EQ(voice->volume(), 0.25f);
    EXPECT_EQ(voice->pitch(), 1.5f);
    EXPECT_TRUE(voice->loop());
    EXPECT_EQ(voice->group(), &device.mixer().music());
  }
  device.mixer().master().SetVolume(0.5f);
  // Voice volume 0.25 times master 0.5 gives 0.125, which also requires the music group to stand
  // at 1 by default.
  EXPECT_FLOAT_EQ(first->gain(), 0.125f);

  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].level, LogLevel::Warning);
  EXPECT_EQ(log.lines[0].text,
            "Audio: sound output device 'Vantor test: no such output' is not available; playing without sound");
}

TEST(DesktopAudioDevice, TheDefaultOutputOpensOrWarnsOnce) {
  LogCapture log;
  DesktopAudioDevice device;
  // Machines with and without a sound card both pass; what must hold is that the
  // device either works or has said, once, that it does not.
  if (device.IsOpen()) {
    EXPECT_TRUE(log.lines.empty());
  } else {
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text, "Audio: no sound output device is available; playing without sound");
  }
  auto voice = device.CreateVoice();
  // Amplitude 0 keeps the test inaudible on machines whose output does open.
  voice->SetClip(test::Tone(0.05, 440.0, 0.0));
  voice->Play();
  voice->Stop();
  EXPECT_FALSE(voice->IsPlaying());
}

}  // namespace
}  // namespace engine
