/*
 * Renders recipes to samples and measures the result, at two levels. Tests of RenderRecipe go
 * through the whole path from recipe text to finished sound, including scaling to the peak, the
 * fade, trimming and sequences. Tests of RenderLayer parse a recipe but render just one of its
 * layers into a buffer, where levels are still unscaled and can be compared directly. Most checks
 * cut a time window out of the samples and measure its pitch, peak or brightness.
 */
#include "tools/synth/renderer.h"

#include "tests/tools/synth/synth_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace synth {
namespace {

constexpr double kRate = 44100.0;

std::vector<double> Render(const std::string& json) { return RenderRecipe(ParseRecipeText(json), kRate); }

// Returns a view into x, so x must outlive it and not be resized meanwhile. Both times are cut to
// the end of the sound, and the start to the end of the window, so a window past the end is empty
// rather than out of range. Negative times are not allowed, because they are converted to an
// unsigned index.
std::span<const double> Window(const std::vector<double>& x, double from, double to) {
  const auto b = std::min(x.size(), static_cast<std::size_t>(to * kRate));
  const auto a = std::min(b, static_cast<std::size_t>(from * kRate));
  return std::span(x).subspan(a, b - a);
}

// Seconds at which the level first rises above `threshold` after each quiet spell
// of at least `gap` seconds.
std::vector<double> Onsets(const std::vector<double>& x, double threshold, double gap) {
  std::vector<double> onsets;
  // Far enough in the past for a loud sample at time 0 to count as an onset.
  double lastLoud = -1e9;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double t = i / kRate;
    if (std::fabs(x[i]) > threshold) {
      // A wave dips below the threshold around each zero crossing, so the gap must be longer than
      // those dips, or every half cycle would count as a new onset.
      if (t - lastLoud > gap) onsets.push_back(t);
      lastLoud = t;
    }
  }
  return onsets;
}

TEST(RenderRecipe, IsDeterministicAndSeeded) {
  const char* recipe = R"({"seed": %d, "layers": [
      {"wave": "noise", "noise": "pink", "envelope": {"type": "exp", "decay": 0.2}},
      {"wave": "saw", "freq": 100, "envelope": {"type": "exp", "decay": 0.2},
       "repeat": {"count": 4, "interval": 0.05, "timeJitter": 0.5, "pitchJitter": 0.3}}]})";
  char one[512];
  char two[512];
  // The recipe is used as a format string, so its text may hold no percent sign apart from the
  // seed's.
  std::snprintf(one, sizeof one, recipe, 1);
  std::snprintf(two, sizeof two, recipe, 2);
  EXPECT_EQ(Render(one), Render(one));
  EXPECT_NE(Render(one), Render(two));
}

TEST(RenderRecipe, ScalesToThePeakAndFadesToSilence) {
  const std::vector<double> x = Render(R"({"peak": 0.6, "fadeOut": 0.05, "layers": [
      {"wave": "sine", "freq": 300, "length": 0.5, "gain": 3,
       "envelope": {"type": "adsr", "attack": 0.01, "sustain": 1, "release": 0.01}}]})");
  EXPECT_NEAR(test::Peak(x), 0.6, 1e-9);
  // The layer's 0.5 s plus its 0.01 s release.
  EXPECT_NEAR(x.size() / kRate, 0.51, 0.002);
  EXPECT_EQ(x.back(), 0.0);
  // The fade is linear over its last 50 ms: half way through, the level has halved.
  EXPECT_NEAR(test::Peak(Window(x, 0.51 - 0.03, 0.51 - 0.02)), 0.6 * 0.5, 0.07);
}

TEST(RenderRecipe, TrimsTheInaudibleTail) {
  // The second layer is too quiet to survive 16 bits: the sound ends with the first
  // (and the few milliseconds the DC filter takes to settle after it).
  const std::vector<double> x = Render(R"({"layers": [
      {"wave": "sine", "freq": 200, "envelope": {"type": "exp", "attack": 0.001, "decay": 0.1}},
      {"wave": "sine", "freq": 200, "gain": 0.000001, "envelope": {"type": "exp", "decay": 2}}]})");
  EXPECT_GT(x.size() / kRate, 0.1);
  // Untrimmed, the second layer's decay would stretch the sound to about 2 s. Its gain of 0.000001
  // is far below one 16-bit step, about 0.00003.
  EXPECT_LT(x.size() / kRate, 0.13);
}

TEST(RenderRecipe, StartsLayersAtTheirOffsets) {
  const std::vector<double> x = Render(R"({"layers": [
      {"wave": "sine", "freq": 500, "envelope": {"type": "exp", "decay": 0.05}},
      {"wave": "sine", "freq": 500, "start": 0.3, "envelope": {"type": "exp", "decay": 0.05}}]})");
  // The first layer is over after about 0.05 s, which leaves a silence of some 0.25 s, well above
  // the gap of 0.1 s.
  const std::vector<double> onsets = Onsets(x, 0.05, 0.1);
  ASSERT_EQ(onsets.size(), 2u);
  EXPECT_NEAR(onsets[0], 0.0, 0.002);
  EXPECT_NEAR(onsets[1], 0.3, 0.002);
}

TEST(RenderLayer, RepeatsAtTheIntervalWithStepsInGainAndPitch) {
  const Recipe r = ParseRecipeText(R"({"layers": [
      {"wave": "sine", "freq": 1000, "length": 0.05,
       "envelope": {"type": "adsr", "attack": 0, "sustain": 1, "release": 0},
       "repeat": {"count": 3, "interval": 0.2, "gainStep": 0.5, "pitchStep": 2}}]})");
  std::vector<double> x;
  RenderLayer(r.layers[0], LayerPlacement{}, Random(1), kRate, x);
  // Copy k is played at 1000 · 2^k Hz with a gain of 0.5^k; the first copy keeps the layer's own
  // values.
  const double hz[] = {1000, 2000, 4000};
  const double peak[] = {1.0, 0.5, 0.25};
  for (int k = 0; k < 3; ++k) {
    const auto copy = Window(x, 0.2 * k, 0.2 * k + 0.05);
    EXPECT_NEAR(test::ZeroCrossingFrequency(copy, kRate), hz[k], hz[k] * 0.01) << k;
    EXPECT_NEAR(test::Peak(copy), peak[k], 0.01) << k;
    // Starts 1 ms after the copy's end to allow for rounding to whole samples. With no release,
    // the rest of the interval must be exactly silent.
    EXPECT_EQ(test::Peak(Window(x, 0.2 * k + 0.051, 0.2 * k + 0.19)), 0.0) << k;
  }
}

struct SweepCase {
  const char* sweep;
  double midHz;
};

TEST(RenderLayer, SweepsPitchAlongItsCurve) {
  // Half way, an exponential sweep reaches the geometric mean, √(200 · 800) = 400 Hz, and a linear
  // one the arithmetic mean, 500 Hz.
  for (const SweepCase c : {SweepCase{"exp", 400.0}, SweepCase{"linear", 500.0}}) {
    const Recipe r = ParseRecipeText(std::string(R"({"layers": [
        {"wave": "sine", "freq": 200, "freqEnd": 800, "sweep": ")") +
                                     c.sweep + R"(", "length": 1,
         "envelope": {"type": "adsr", "attack": 0, "sustain": 1, "release": 0}}]})");
    std::vector<double> x;
    RenderLayer(r.layers[0], LayerPlacement{}, Random(1), kRate, x);
    // The pitch already moves within the 20 ms window, so its average lies above 200 Hz: about 203
    // for the exponential sweep and 206 for the linear one. The last window falls short of 800 Hz
    // for the same reason.
    EXPECT_NEAR(test::ZeroCrossingFrequency(Window(x, 0.0, 0.02), kRate), 203, 8) << c.sweep;
    EXPECT_NEAR(test::ZeroCrossingFrequency(Window(x, 0.49, 0.51), kRate), c.midHz, c.midHz * 0.03) << c.sweep;
    EXPECT_NEAR(test::ZeroCrossingFrequency(Window(x, 0.98, 1.0), kRate), 795, 20) << c.sweep;
  }
}

// Renders half a second of a 100 Hz sine at constant level, with no attack or release to blur the
// measurements. The extra text is pasted in right after the envelope, so it must be empty or begin
// with a comma.
std::vector<double> RenderSteady(const std::string& extra) {
  const Recipe r = ParseRecipeText(R"({"layers": [{"wave": "sine", "freq": 100, "length": 0.5,
      "envelope": {"type": "adsr", "attack": 0, "sustain": 1, "release": 0})" +
                                   extra + "}]}");
  std::vector<double> x;
  RenderLayer(r.layers[0], LayerPlacement{}, Random(1), kRate, x);
  return x;
}

TEST(RenderLayer, CrushesToTheGivenBitsAndHoldsSamples) {
  std::set<double> levels;
  for (double s : RenderSteady(R"(, "bits": 2)")) levels.insert(s);
  // Two bits give steps of 0.5, hence five levels from -1 to 1. These are exact in binary, so the
  // set can be compared without a tolerance.
  EXPECT_EQ(levels, (std::set<double>{-1.0, -0.5, 0.0, 0.5, 1.0}));

  const std::vector<double> held = RenderSteady(R"(, "downsample": 4)");
  for (std::size_t i = 0; i + 4 <= held.size(); i += 4)
    for (std::size_t j = 1; j < 4; ++j) ASSERT_EQ(held[i + j], held[i]) << i;
  // Without this, an output stuck at one value would pass the loop above.
  EXPECT_NE(held[0], held[4 * 50]);
}

TEST(RenderLayer, DriveSquaresOffTheWave) {
  const std::vector<double> clean = RenderSteady("");
  const std::vector<double> driven = RenderSteady(R"(, "drive": 20)");
  // RMS over peak does not depend on loudness: it is 0.707 for a sine and approaches 1 as the wave
  // turns square.
  EXPECT_NEAR(test::Rms(clean) / test::Peak(clean), 1 / std::sqrt(2.0), 0.01);
  EXPECT_GT(test::Rms(driven) / test::Peak(driven), 0.95);
  // Drive may change the shape but not the full-scale level.
  EXPECT_NEAR(test::Peak(driven), 1.0, 1e-9);
}

TEST(RenderLayer, FiltersWithASweepingCutoff) {
  // White noise through a low-pass that opens from 200 Hz to 8 kHz gets brighter.
  const Recipe r = ParseRecipeText(R"({"layers": [{"wave": "noise", "length": 1,
      "envelope": {"type": "adsr", "attack": 0, "sustain": 1, "release": 0},
      "filter": {"type": "lowpass", "cutoff": 200, "cutoffEnd": 8000}}]})");
  std::vector<double> x;
  RenderLayer(r.layers[0], LayerPlacement{}, Random(1), kRate, x);
  const double early = test::SpectralCentroid(Window(x, 0.0, 0.2), kRate);
  const double late = test::SpectralCentroid(Window(x, 0.8, 1.0), kRate);
  EXPECT_LT(early, 600);
  EXPECT_GT(late, 3000);
}

// The placeholder takes the loop flag as JSON text. The notes start on beats 0, 2 and 3, with a
// rest on beat 1, and the ratio makes each sound an octave above its written pitch.
const char* kTune = R"({"seed": 4, "sequence": {"tempo": 120, "beats": 4, "loop": %s, "tracks": [
    {"legato": 0.5, "instrument": [{"wave": "sine", "ratio": 2,
       "envelope": {"type": "adsr", "attack": 0.001, "sustain": 1, "release": 0.001}}],
     "notes": "A3:1 r:1 A4:1:0.5 A3:1"}]}})";

std::vector<double> RenderTune(bool loop) {
  char json[1024];
  std::snprintf(json, sizeof json, kTune, loop ? "true" : "false");
  return Render(json);
}

TEST(RenderSequence, PlaysNotesOnTheBeatAtTheirPitchGateAndVelocity) {
  const std::vector<double> x = RenderTune(false);
  // 120 beats a minute: a beat is 0.5 s, and legato 0.5 keeps each gate open 0.25 s.
  const std::vector<double> onsets = Onsets(x, 0.01, 0.1);
  ASSERT_EQ(onsets.size(), 3u);
  EXPECT_NEAR(onsets[0], 0.0, 0.002);
  EXPECT_NEAR(onsets[1], 1.0, 0.002);
  EXPECT_NEAR(onsets[2], 1.5, 0.002);
  EXPECT_NEAR(test::ZeroCrossingFrequency(Window(x, 0.05, 0.2), kRate), 440, 3);  // A3 × 2
  EXPECT_NEAR(test::ZeroCrossingFrequency(Window(x, 1.05, 1.2), kRate), 880, 5);  // A4 × 2
  // Between the gates only the settling of the DC filter remains.
  EXPECT_LT(test::Peak(Window(x, 0.26, 0.99)), 0.005);
  // Dividing the two peaks cancels the scaling of the whole sound and leaves the second note's
  // velocity of 0.5.
  EXPECT_NEAR(test::Peak(Window(x, 1.05, 1.2)) / test::Peak(Window(x, 0.05, 0.2)), 0.5, 0.02);
  // The last note starts at 1.5 s, holds for 0.25 s and releases in 0.001 s. Without looping, the
  // sound ends there and is not padded to the full 2 s.
  EXPECT_NEAR(x.size() / kRate, 1.751, 0.003);
}

TEST(RenderSequence, ALoopLastsExactlyItsBeatsAndWrapsItsTails) {
  // Four beats of 0.5 s are 2 s, exactly 88200 samples; even one more would make the loop drift
  // off the beat.
  EXPECT_EQ(RenderTune(true).size(), static_cast<std::size_t>(2.0 * kRate));
  // The last note rings on past the end of its two beats; looping, that ringing is
  // heard at the start, over the opening rest.
  for (const bool loop : {false, true}) {
    const std::vector<double> x = Render(std::string(R"({"sequence": {"tempo": 60, "beats": 2, "loop": )") +
                                         (loop ? "true" : "false") + R"(, "tracks": [
        {"instrument": [{"wave": "sine", "envelope": {"type": "exp", "decay": 3}}],
         "notes": "r:1 C5:1"}]}})");
    // The note starts at 1 s and decays for 3 s, so it ends at 4 s unless it is wrapped into the 2
    // s loop.
    EXPECT_NEAR(x.size() / kRate, loop ? 2.0 : 4.0, 0.003) << loop;
    const double opening = test::Peak(Window(x, 0.0, 0.1));
    // When the loop comes round, the note has rung for 1 of its 3 s and dropped by 20 dB, to about
    // a tenth of its peak, which is still above this bound.
    if (loop) EXPECT_GT(opening, 0.05);
    else EXPECT_EQ(opening, 0.0);
  }
}

}  // namespace
}  // namespace synth
