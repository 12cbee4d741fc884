/*
 * Checks how AudioManager turns cue names into playing sources. Scenes given as JSON text build a
 * manager with a sound table; tests then play cues by name and look at the table's sources, the
 * log, or the samples mixed by the loopback device. Sound time advances either by rendering from
 * that device or by running harness frames. The timing test uses no fixture, so its local harness
 * is the only one alive when it asks the current runtime for its audio system.
 */
#include "game/audio/audio_manager.h"
#include "game/audio/sound_cue.h"
#include "game/game_types.h"
#include "tests/support/harness.h"

#include "engine/audio/audio_system.h"
#include "engine/audio/loopback_audio_device.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace vantor::testing {
namespace {

/// The game's options; with `mix` sound is mixed, so that tests can read the loopback
/// device, instead of only timed.
Harness::Options GameOptions(const std::string& content = "", bool mix = true) {
  Harness::Options options{content, game::Hooks(), 1};
  options.mixAudio = mix;
  return options;
}

/// Peak sample magnitude of the next `seconds` the loopback device mixes.
int Peak(double seconds) {
  int peak = 0;
  // Rendering moves playback on, so successive calls hear successive stretches of sound. It needs
  // a harness that mixes, since loopback() is null when sound is only timed. Widening to int first
  // lets -32768 have a magnitude.
  for (std::int16_t s : engine::Runtime::CurrentSystem<engine::AudioSystem>()->loopback()->Render(seconds))
    peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

class AudioManagerTest : public ::testing::Test {
 protected:
  Harness h{GameOptions()};

  // `sounds` is the JSON array of table entries, spliced into the scene text as it stands. The
  // manager belongs to the scene in `h`.
  AudioManager& Load(const std::string& sounds) {
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and do not
    // compile in a function that returns one.
    EXPECT_TRUE(h.LoadText(R"({"objects": [{"id": "audio", "components": [
        {"type": "AudioManager", "mixerGroup": "Effects", "sounds": )" +
                           sounds + "}]}]}"));
    return *h.Find("audio")->GetComponent<AudioManager>();
  }
};

TEST_F(AudioManagerTest, VolumeAndPitchStayWithinTheirVariance) {
  struct Case {
    float volume, volumeVariance, pitch, pitchVariance;
  };
  // The variance is the full width of the range as a share of the base value, half to each side.
  // The first case allows volumes from 0.75 * 0.95 = 0.7125 to 0.75 * 1.05 = 0.7875, and the 400
  // plays must cover more than 0.06 of that 0.075.
  for (const Case c : {Case{0.75f, 0.1f, 1.0f, 0.1f}, Case{0.5f, 0.0f, 1.5f, 0.0f}, Case{1.0f, 1.0f, 0.5f, 0.4f}}) {
    Harness local{GameOptions()};
    ASSERT_TRUE(local.LoadText(R"({"objects": [{"id": "audio", "components": [{"type": "AudioManager", "sounds": [
        {"name": "Crunch", "clip": "sounds/Crunch.wav", "volume": )" +
                               std::to_string(c.volume) + R"(, "volumeVariance": )" + std::to_string(c.volumeVariance) +
                               R"(, "pitch": )" + std::to_string(c.pitch) + R"(, "pitchVariance": )" +
                               std::to_string(c.pitchVariance) + "}]}]}]}"));
    auto& manager = *local.Find("audio")->GetComponent<AudioManager>();
    // The starting values lie outside the ranges of all the cases, so the first play replaces
    // them.
    float lowV = 10, highV = -10, lowP = 10, highP = -10;
    for (int i = 0; i < 400; ++i) {
      manager.Play("Crunch");
      const auto& source = *manager.sounds[0].source;
      lowV = std::min(lowV, source.volume);
      highV = std::max(highV, source.volume);
      lowP = std::min(lowP, source.pitch);
      highP = std::max(highP, source.pitch);
    }
    // Allows for float rounding at the ends of the range.
    const float eps = 1e-5f;
    EXPECT_GE(lowV, c.volume * (1 - c.volumeVariance / 2) - eps);
    EXPECT_LE(highV, c.volume * (1 + c.volumeVariance / 2) + eps);
    EXPECT_GE(lowP, c.pitch * (1 - c.pitchVariance / 2) - eps);
    EXPECT_LE(highP, c.pitch * (1 + c.pitchVariance / 2) + eps);
    if (c.volumeVariance == 0) {
      EXPECT_EQ(lowV, highV);
    } else {
      EXPECT_GT(highV - lowV, c.volume * c.volumeVariance * 0.8f) << "draws spread over the range";
    }
    if (c.pitchVariance == 0) {
      EXPECT_EQ(lowP, c.pitch);
    }
  }
}

TEST_F(AudioManagerTest, EachEntryHasOneSourceSoASecondPlayRestartsIt) {
  auto& manager = Load(R"([{"name": "Crunch", "clip": "sounds/Crunch.wav"}, {"name": "Ex", "clip": "sounds/Ex.wav"}])");
  EXPECT_EQ(manager.gameObject().GetComponents<engine::AudioSource>().size(), 2u);
  EXPECT_EQ(manager.sounds[0].source->output, "Effects");
  EXPECT_EQ(Peak(0.5), 0) << "nothing plays before a cue";
  manager.Play("Crunch");
  manager.Play("Crunch");
  EXPECT_TRUE(manager.sounds[0].source->isPlaying());
  EXPECT_FALSE(manager.sounds[1].source->isPlaying());
  EXPECT_GT(Peak(0.1), 1000) << "the cue is heard";
  const double length = manager.sounds[0].clip->length();
  // Called only to move playback on; its result is not needed. With the 0.1 s heard above, the
  // voice has had its clip length plus 0.3 s.
  Peak(length + 0.2);
  EXPECT_FALSE(manager.sounds[0].source->isPlaying()) << "one voice: it ends once, after one clip length";
}

TEST(AudioManagerTiming, ACueEndsOneClipLengthLaterWhetherSoundIsMixedOrOnlyTimed) {
  for (const bool mix : {false, true}) {
    SCOPED_TRACE(mix ? "mixed" : "timed");
    Harness local{GameOptions("", mix)};
    ASSERT_TRUE(local.LoadText(R"({"objects": [{"id": "audio", "components": [{"type": "AudioManager",
        "sounds": [{"name": "Crunch", "clip": "sounds/Crunch.wav", "pitch": 1.5, "pitchVariance": 0}]}]}]})"));
    // The loopback device exists only when sound is mixed, which confirms that the two passes
    // really run in different modes.
    EXPECT_EQ(engine::Runtime::CurrentSystem<engine::AudioSystem>()->loopback() != nullptr, mix);
    auto& manager = *local.Find("audio")->GetComponent<AudioManager>();
    manager.Play("Crunch");
    const engine::AudioSource& source = *manager.sounds[0].source;
    // Pitch scales the playing speed: at 1.5 a clip of 3 s is over after 2 s. The zero variance
    // keeps the pitch exact, so the end can be bracketed from 0.05 s before to 0.15 s after it.
    const auto heard = static_cast<float>(manager.sounds[0].clip->length() / 1.5);
    local.Seconds(heard - 0.05f);
    EXPECT_TRUE(source.isPlaying());
    local.Seconds(0.2f);
    EXPECT_FALSE(source.isPlaying());
  }
}

TEST_F(AudioManagerTest, UnknownCueWarnsAndDuplicateNamesPlayTheFirstEntry) {
  auto& manager = Load(R"([{"name": "Hit", "clip": "sounds/Crunch.wav"}, {"name": "Hit", "clip": "sounds/Ex.wav"}])");
  manager.Play("Hit");
  EXPECT_TRUE(manager.sounds[0].source->isPlaying());
  EXPECT_FALSE(manager.sounds[1].source->isPlaying());
  manager.Play("hit");
  // Names are matched by case, so "hit" finds no entry. Comparing the whole list also shows that
  // the duplicate name gave no warning.
  EXPECT_EQ(h.log.At(engine::LogLevel::Warning), (std::vector<std::string>{"Sound: hit not found!"}));
}

TEST_F(AudioManagerTest, TheFirstManagerSurvivesAndALaterOneRemovesItself) {
  auto dir = std::filesystem::temp_directory_path() / "vantor-audio-scenes";
  std::filesystem::create_directories(dir / "scenes");
  // Both scenes name their cue "Boom" but give it different clips, so the clip tells later whose
  // table was used.
  std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": ["A", "B"]})";
  std::ofstream(dir / "scenes" / "A.json") << R"({"objects": [{"id": "first", "components": [
      {"type": "AudioManager", "sounds": [{"name": "Boom", "clip": "sounds/Ex.wav"}]}]}]})";
  std::ofstream(dir / "scenes" / "B.json") << R"({"objects": [{"id": "second", "components": [
      {"type": "AudioManager", "sounds": [{"name": "Boom", "clip": "sounds/Crunch.wav"}]}]}]})";
  {
    Harness local{GameOptions(dir.string())};
    ASSERT_TRUE(local.LoadScene("A"));
    // Taken before the scene change, to compare with the instance afterwards and to reach the
    // first manager's table.
    engine::Ref<AudioManager> first(AudioManager::instance);
    ASSERT_TRUE(first);
    engine::SceneManager::LoadScene("B");
    local.Frames(1);
    AudioManager* second = local.Find("second")->GetComponent<AudioManager>();
    ASSERT_NE(second, nullptr) << "the later manager lives for the rest of its first frame";
    EXPECT_EQ(second->sounds[0].source->clip, second->sounds[0].clip) << "with its own table set up";
    local.Frames(1);
    // The second manager is gone one frame after it was seen, while the first has outlived the
    // scene that created it.
    EXPECT_EQ(local.Find("second"), nullptr);
    EXPECT_EQ(AudioManager::instance.get(), first.get());
    // Cues now reach the first manager's table.
    game::PlaySound("Boom");
    EXPECT_TRUE(first->sounds[0].source->isPlaying());
    EXPECT_NE(first->sounds[0].clip->name().find("Ex.wav"), std::string::npos);
  }
  // Comes after the inner block, so the harness using the directory is destroyed before its files
  // are deleted.
  std::filesystem::remove_all(dir);
}

TEST_F(AudioManagerTest, WithoutAManagerTheCallerGoesOn) {
  game::PlaySound("Crunch");
  // The check covers all levels: a cue without a manager is dropped without even a warning.
  EXPECT_TRUE(h.log.lines.empty());
}

TEST_F(AudioManagerTest, TheSharedTemplateHoldsEveryCue) {
  ASSERT_TRUE(h.LoadText(R"({"objects": [{"id": "audio", "template": "AudioManager"}]})"));
  auto& manager = *h.Find("audio")->GetComponent<AudioManager>();
  for (const char* cue : {"CrateSmash", "Crunch", "Ex", "IcePieces", "RubberBand", "Splash", "Squish3", "Whoosh",
                          "WoodBreak", "WoodPieces"}) {
    manager.Play(cue);
  }
  EXPECT_TRUE(h.log.At(engine::LogLevel::Warning).empty());
  // No frame runs after the cues, so none can have ended yet. A cue missing from the template
  // would have warned above; an entry not in the list of cues would be silent here and fail.
  for (const Sound& s : manager.sounds) EXPECT_TRUE(s.source->isPlaying()) << s.name;
}

}  // namespace
}  // namespace vantor::testing
