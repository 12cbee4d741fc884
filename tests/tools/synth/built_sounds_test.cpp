#include "engine/audio/audio_clip.h"

#include "tests/tools/synth/synth_test_util.h"
#include "tools/synth/recipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace synth {
namespace {

using test::PowerBelow;
using test::SpectralCentroid;

std::string SoundPath(const std::string& name) { return VANTOR_BINARY_DIR "/content/sounds/" + name + ".wav"; }

Recipe LoadRecipe(const std::string& name) {
  std::ifstream in(VANTOR_SOURCE_DIR "/content/sounds/" + name + ".json");
  std::ostringstream text;
  text << in.rdbuf();
  return ParseRecipeText(text.str());
}

// What a player expects to hear, in numbers: how long, and where the energy sits.
struct Cue {
  const char* name;
  double minSeconds;
  double maxSeconds;
  double minCentroid;  // Hz
  double maxCentroid;
  double minLowShare;  // of the power below 250 Hz
  double maxLowShare;
};

class BuiltCue : public ::testing::TestWithParam<Cue> {};
void PrintTo(const Cue& c, std::ostream* out) { *out << c.name; }

TEST_P(BuiltCue, SoundsLikeItsName) {
  const Cue& c = GetParam();
  const auto clip = engine::AudioClip::Load(SoundPath(c.name));
  ASSERT_TRUE(clip) << clip.error().message;
  EXPECT_EQ(clip->sampleRate(), 44100);
  EXPECT_EQ(clip->channels(), 1);
  const std::vector<double> x = test::ToDouble(clip->samples());
  const double centroid = SpectralCentroid(x, 44100);
  const double low = PowerBelow(x, 44100, 250);
  EXPECT_GE(clip->length(), c.minSeconds);
  EXPECT_LE(clip->length(), c.maxSeconds);
  EXPECT_GE(centroid, c.minCentroid);
  EXPECT_LE(centroid, c.maxCentroid);
  EXPECT_GE(low, c.minLowShare);
  EXPECT_LE(low, c.maxLowShare);
  EXPECT_NEAR(test::Peak(x), LoadRecipe(c.name).peak, 2.0 / 32768);
  EXPECT_GT(test::Rms(x), 0.04);
}

INSTANTIATE_TEST_SUITE_P(Cues, BuiltCue,
                         ::testing::Values(
                             // Woody crack over a low thud: energy both low and high.
                             Cue{"CrateSmash", 0.15, 0.6, 200, 2000, 0.5, 0.97},
                             // A short, noisy bite.
                             Cue{"Crunch", 0.08, 0.35, 1500, 12000, 0.0, 0.2},
                             // A low boom with a long tail.
                             Cue{"Ex", 0.9, 2.5, 0, 400, 0.7, 1.0},
                             // Bright, glassy tinkles: nothing low at all.
                             Cue{"IcePieces", 0.3, 0.9, 2500, 12000, 0.0, 0.02},
                             // A low twanging tone with buzzing overtones.
                             Cue{"RubberBand", 0.25, 0.8, 300, 2000, 0.2, 0.8},
                             // A hiss of water with bubbles in the middle range.
                             Cue{"Splash", 0.4, 1.2, 1000, 4000, 0.0, 0.15},
                             // Wet and low.
                             Cue{"Squish3", 0.15, 0.6, 200, 1200, 0.15, 0.8},
                             // A band of noise in the middle range, no rumble.
                             Cue{"Whoosh", 0.3, 0.9, 700, 3000, 0.0, 0.1},
                             // A sharp, short, bright crack.
                             Cue{"WoodBreak", 0.06, 0.4, 2000, 12000, 0.0, 0.5},
                             // Small hollow knocks in the middle range.
                             Cue{"WoodPieces", 0.25, 0.8, 300, 2000, 0.0, 0.2}),
                         [](const auto& p) { return std::string(p.param.name); });

class BuiltMusic : public ::testing::TestWithParam<const char*> {};

TEST_P(BuiltMusic, IsASeamlessLoopOfBassAndMelody) {
  const std::string name = GetParam();
  const auto clip = engine::AudioClip::Load(SoundPath(name));
  ASSERT_TRUE(clip) << clip.error().message;
  const Recipe recipe = LoadRecipe(name);
  ASSERT_TRUE(recipe.sequence && recipe.sequence->loop);
  const double seconds = recipe.sequence->beats * 60.0 / recipe.sequence->tempo;
  EXPECT_EQ(clip->frameCount(), static_cast<std::size_t>(std::llround(seconds * 44100)));
  EXPECT_GE(clip->length(), 8.0);
  EXPECT_LE(clip->length(), 16.0);

  const std::vector<double> x = test::ToDouble(clip->samples());
  // Played end to start, the join is no bigger a step than the music takes anyway.
  std::vector<double> steps;
  for (std::size_t i = 1; i < x.size(); ++i) steps.push_back(std::fabs(x[i] - x[i - 1]));
  std::sort(steps.begin(), steps.end());
  EXPECT_LE(std::fabs(x.front() - x.back()), steps[steps.size() * 99 / 100]);

  const double low = PowerBelow(x, 44100, 250);
  EXPECT_GT(low, 0.2) << "a bass line";
  EXPECT_GT(1.0 - PowerBelow(x, 44100, 500), 0.05) << "a melody above it";
  // Notes and beats come and go: the level of successive eighth notes varies.
  const auto eighth = static_cast<std::size_t>(30.0 / recipe.sequence->tempo * 44100);
  double quietest = 1.0;
  double loudest = 0.0;
  for (std::size_t at = 0; at + eighth <= x.size(); at += eighth) {
    const double rms = test::Rms(std::span(x).subspan(at, eighth));
    quietest = std::min(quietest, rms);
    loudest = std::max(loudest, rms);
  }
  EXPECT_GT(loudest, 1.5 * quietest);
}

INSTANTIATE_TEST_SUITE_P(Loops, BuiltMusic,
                         ::testing::Values("MenuMusic", "LevelMusic", "DesertMusic", "NightMusic", "SnowMusic"));

TEST(BuiltSounds, EveryRecipeIsBuiltAndAllTogetherStaySmall) {
  std::uintmax_t bytes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(VANTOR_SOURCE_DIR "/content/sounds")) {
    if (entry.path().extension() != ".json") continue;
    const std::string wav = SoundPath(entry.path().stem().string());
    ASSERT_TRUE(std::filesystem::exists(wav)) << wav;
    bytes += std::filesystem::file_size(wav);
  }
  // The effects, the menu loop and one loop for each of the four level themes.
  EXPECT_LT(bytes, 7u * 1024 * 1024);
}

}  // namespace
}  // namespace synth
