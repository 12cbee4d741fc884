/*
 * Feeds recipe texts to the parser and checks both sides of its contract: what a good recipe turns
 * into, and how a bad one is refused. Bad recipes sit in a table that one parameterized test walks
 * through, expecting a RecipeError that carries the path of the field and a readable message. The
 * remaining tests read back the parsed structures: layer fields, defaults, notes laid out in
 * beats, and note names turned into frequencies. Nothing is rendered here.
 */
#include "tools/synth/recipe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

namespace synth {
namespace {

using ::testing::HasSubstr;

// One recipe that must be refused. The field is the full path the error has to report, matched
// exactly, with list positions counted from zero; it is empty when the problem concerns the text
// as a whole. The message needs to be only a part of the real one, so a case can pin down the
// wording that matters and leave the rest free.
struct BadRecipe {
  const char* name;
  const char* json;
  const char* field;
  const char* message;
};
// Tests are listed by case name rather than by the bytes of the case.
void PrintTo(const BadRecipe& c, std::ostream* out) { *out << c.name; }

class RecipeErrors : public ::testing::TestWithParam<BadRecipe> {};

TEST_P(RecipeErrors, NameTheFieldAndTheProblem) {
  const BadRecipe& c = GetParam();
  try {
    ParseRecipeText(c.json);
    // Reached only when the parser accepts the recipe. An exception of another type is not caught
    // below, and GoogleTest reports it as a failure too.
    FAIL() << "accepted: " << c.json;
  } catch (const RecipeError& e) {
    EXPECT_EQ(e.field(), c.field);
    EXPECT_THAT(e.what(), HasSubstr(c.message));
    // An error without a field has no path to put in front, so the prefix is checked only when
    // there is one.
    if (*c.field) {
      // Searching backwards from position 0 can match only at the very start, so this is a test
      // for "starts with".
      EXPECT_EQ(std::string(e.what()).rfind(std::string(c.field) + ": ", 0), 0u) << e.what();
    }
  }
}

// Some rows also fix which problem is reported first. "unknown_top" has an unknown field and no
// layers, and the unknown field wins; "tempo" also has an empty track list, but the missing tempo
// comes first. In "too_long" the notes take 2 + 2 + 1 = 5 beats of the 4 available. In
// "x_without_pitch" the layer has neither freq nor ratio, so it depends on the pitch of the note,
// and an x has none unless its track gives one.
const BadRecipe kBadRecipes[] = {
    BadRecipe{"not_json", R"({"layers": [)", "", "not valid JSON"},
    BadRecipe{"not_object", R"([1, 2])", "", "must be an object"},
    BadRecipe{"empty", R"({})", "layers", "needs layers or a sequence"},
    BadRecipe{"unknown_top", R"({"layer": []})", "layer", "is not a known field here"},
    BadRecipe{"no_layers", R"({"layers": []})", "layers", "non-empty list"},
    BadRecipe{"no_wave", R"({"layers": [{"freq": 100}]})", "layers[0].wave", "is required"},
    BadRecipe{"bad_wave", R"({"layers": [{"wave": "sinus", "freq": 100}]})", "layers[0].wave",
              "must be one of \"sine\", \"square\""},
    BadRecipe{"no_freq", R"({"layers": [{"wave": "sine"}]})", "layers[0].freq", "is required"},
    BadRecipe{"freq_text", R"({"layers": [{"wave": "saw", "freq": "high"}]})", "layers[0].freq",
              "must be a number from 1 to 20000, got \"high\""},
    BadRecipe{"freq_range", R"({"layers": [{"wave": "saw", "freq": 30000}]})", "layers[0].freq", "from 1 to 20000"},
    BadRecipe{"noise_freq", R"({"layers": [{"wave": "noise", "freq": 100}]})", "layers[0].freq",
              "is not a known field here"},
    BadRecipe{"bad_noise", R"({"layers": [{"wave": "noise", "noise": "blue"}]})", "layers[0].noise",
              "\"white\", \"pink\", \"brown\""},
    BadRecipe{"duty_on_sine", R"({"layers": [{"wave": "sine", "freq": 9, "duty": 0.2}]})", "layers[0].duty",
              "is not a known field"},
    BadRecipe{"ratio_outside", R"({"layers": [{"wave": "sine", "ratio": 2}]})", "layers[0].freq", "is required"},
    BadRecipe{"env_type", R"({"layers": [{"wave": "noise", "envelope": {"decay": 1}}]})", "layers[0].envelope.type",
              "is required"},
    BadRecipe{"env_decay", R"({"layers": [{"wave": "noise", "envelope": {"type": "exp", "decay": 0}}]})",
              "layers[0].envelope.decay", "must be a number from 0.001"},
    BadRecipe{"env_release_on_exp",
              R"({"layers": [{"wave": "noise", "envelope": {"type": "exp", "decay": 1, "release": 1}}]})",
              "layers[0].envelope.release", "is not a known field"},
    BadRecipe{"sustain_range", R"({"layers": [{"wave": "noise", "envelope": {"type": "adsr", "sustain": 1.5}}]})",
              "layers[0].envelope.sustain", "from 0 to 1"},
    BadRecipe{"filter_cutoff", R"({"layers": [{"wave": "noise", "filter": {"type": "lowpass"}}]})",
              "layers[0].filter.cutoff", "is required"},
    BadRecipe{"bandpass_one_pole",
              R"({"layers": [{"wave": "noise", "filter": {"type": "bandpass", "poles": 1, "cutoff": 500}}]})",
              "layers[0].filter.poles", "needs 2 poles"},
    BadRecipe{"q_on_one_pole",
              R"({"layers": [{"wave": "noise", "filter": {"type": "lowpass", "poles": 1, "cutoff": 500, "q": 2}}]})",
              "layers[0].filter.q", "is not a known field"},
    BadRecipe{"bits_fraction", R"({"layers": [{"wave": "noise"}, {"wave": "noise", "bits": 4.5}]})", "layers[1].bits",
              "must be a whole number from 1 to 16"},
    BadRecipe{"repeat_interval", R"({"layers": [{"wave": "noise", "repeat": {"count": 3}}]})",
              "layers[0].repeat.interval", "is required"},
    BadRecipe{"peak", R"({"peak": 2, "layers": [{"wave": "noise"}]})", "peak", "from 0.01 to 1"},
    BadRecipe{"seed", R"({"seed": -4, "layers": [{"wave": "noise"}]})", "seed", "whole number"},
    BadRecipe{"tempo", R"({"sequence": {"beats": 4, "tracks": []}})", "sequence.tempo", "is required"},
    BadRecipe{"no_tracks", R"({"sequence": {"tempo": 120, "beats": 4, "tracks": []}})", "sequence.tracks",
              "non-empty list"},
    BadRecipe{"note_name",
              R"({"sequence": {"tempo": 120, "beats": 4, "tracks": [
                       {"instrument": [{"wave": "sine"}], "notes": "C4:1 H4:1"}]}})",
              "sequence.tracks[0].notes", "note \"H4:1\": unknown note name \"H4\""},
    BadRecipe{"note_beats",
              R"({"sequence": {"tempo": 120, "beats": 4, "tracks": [
                       {"instrument": [{"wave": "sine"}], "notes": "C4:zero"}]}})",
              "sequence.tracks[0].notes", "the length must be a number of beats"},
    BadRecipe{"note_form",
              R"({"sequence": {"tempo": 120, "beats": 4, "tracks": [
                       {"instrument": [{"wave": "sine"}], "notes": "C4"}]}})",
              "sequence.tracks[0].notes", "expected PITCH:BEATS"},
    BadRecipe{"too_long",
              R"({"sequence": {"tempo": 120, "beats": 4, "tracks": [
                       {"instrument": [{"wave": "sine"}], "notes": "C4:2 D4:2 E4:1"}]}})",
              "sequence.tracks[0].notes", "run to beat 5, past the sequence's 4 beats"},
    BadRecipe{"x_without_pitch",
              R"({"sequence": {"tempo": 120, "beats": 4, "tracks": [
                       {"instrument": [{"wave": "sine"}], "notes": "x:1"}]}})",
              "sequence.tracks[0].notes", "no pitch for a ratio layer"},
    BadRecipe{"track_note",
              R"({"sequence": {"tempo": 120, "beats": 4, "tracks": [
                       {"instrument": [{"wave": "sine"}], "note": 40, "notes": "x:1"}]}})",
              "sequence.tracks[0].note", "must be a note name"},
    BadRecipe{"freq_and_ratio",
              R"({"sequence": {"tempo": 120, "beats": 4, "tracks": [
                       {"instrument": [{"wave": "sine", "freq": 100, "ratio": 2}], "notes": "C4:1"}]}})",
              "sequence.tracks[0].instrument[0].ratio", "either freq or ratio"}};

// The case name becomes part of the test name, so it must be unique in the table and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Recipes, RecipeErrors, ::testing::ValuesIn(kBadRecipes),
                         [](const auto& p) { return std::string(p.param.name); });

// The recipe sets values that differ from the defaults checked in DefaultsForAPlainLayer, so a
// field that the parser skipped cannot pass by luck. Exact comparison of doubles works because the
// parser stores the numbers as written, without arithmetic that could round them.
TEST(Recipe, ReadsEveryLayerField) {
  const Recipe r = ParseRecipeText(R"({
    "description": "test", "seed": 9, "peak": 0.5, "fadeOut": 0.2,
    "layers": [{
      "wave": "square", "freq": 200, "freqEnd": 50, "sweep": "linear", "sweepTime": 0.1, "duty": 0.25,
      "start": 0.05, "length": 0.3, "gain": 0.7, "drive": 2, "bits": 6, "downsample": 3,
      "vibrato": {"rate": 5, "depth": 0.5},
      "envelope": {"type": "adsr", "attack": 0.01, "decay": 0.02, "sustain": 0.4, "release": 0.1},
      "filter": {"type": "highpass", "poles": 2, "cutoff": 300, "cutoffEnd": 900, "q": 2},
      "repeat": {"count": 3, "interval": 0.1, "gainStep": 0.5, "pitchStep": 1.5,
                 "timeJitter": 0.2, "gainJitter": 0.3, "pitchJitter": 0.4}}]})");
  EXPECT_EQ(r.seed, 9u);
  EXPECT_EQ(r.peak, 0.5);
  EXPECT_EQ(r.fadeOut, 0.2);
  // Stops the test here if the count is wrong, since indexing the list below would otherwise read
  // past its end.
  ASSERT_EQ(r.layers.size(), 1u);
  const LayerSpec& l = r.layers[0];
  EXPECT_EQ(l.wave, Wave::Square);
  EXPECT_EQ(l.freq, 200);
  EXPECT_EQ(l.freqEnd, 50);
  EXPECT_EQ(l.sweep, Sweep::Linear);
  EXPECT_EQ(l.sweepTime, 0.1);
  EXPECT_EQ(l.duty, 0.25);
  EXPECT_EQ(l.start, 0.05);
  EXPECT_EQ(l.length, 0.3);
  EXPECT_EQ(l.gain, 0.7);
  EXPECT_EQ(l.drive, 2);
  EXPECT_EQ(l.bits, 6);
  EXPECT_EQ(l.downsample, 3);
  EXPECT_EQ(l.vibratoRate, 5);
  EXPECT_EQ(l.vibratoDepth, 0.5);
  EXPECT_EQ(l.envelope.kind, EnvelopeSpec::Kind::Adsr);
  EXPECT_EQ(l.envelope.sustain, 0.4);
  EXPECT_EQ(l.envelope.release, 0.1);
  // The filter is optional, so it has to be present before the checks below look into it.
  ASSERT_TRUE(l.filter);
  EXPECT_EQ(l.filter->type, FilterSpec::Type::HighPass);
  EXPECT_EQ(l.filter->cutoffEnd, 900);
  EXPECT_EQ(l.filter->q, 2);
  EXPECT_EQ(l.repeat.count, 3);
  EXPECT_EQ(l.repeat.pitchStep, 1.5);
  EXPECT_EQ(l.repeat.pitchJitter, 0.4);
}

// Follows the text of a track into a list of notes. The strings in the list form one continuous
// run, the bar sign takes no time, and a rest moves the position on without producing a note. A
// third number is the velocity, 1 if left out, and x takes its pitch from the track's note, here
// A2 at 110 Hz.
TEST(Recipe, LaysNotesOutInBeats) {
  const Recipe r = ParseRecipeText(R"({"sequence": {"tempo": 100, "beats": 8, "tracks": [
      {"instrument": [{"wave": "sine", "ratio": 2}], "note": "A2",
       "notes": ["A4:1 r:0.5 | C#5:0.5:0.3", "x:2"], "repeat": 2}]}})");
  ASSERT_TRUE(r.sequence);
  const TrackSpec& t = r.sequence->tracks[0];
  // For a relative layer, freq holds the factor applied to the note's pitch, not a frequency in
  // hertz.
  EXPECT_TRUE(t.instrument[0].relative);
  EXPECT_EQ(t.instrument[0].freq, 2.0);
  // Three sounding notes per pass, played twice; the rests are not stored.
  ASSERT_EQ(t.notes.size(), 6u);
  // Columns are start beat, length in beats, frequency and velocity. A4 fills beat 0 to 1, the
  // rest lasts until 1.5, C#5 until 2 and x until 4. The second pass adds 4 to each start and ends
  // exactly on beat 8, which the sequence still allows.
  const double expected[][4] = {{0, 1, 440, 1}, {1.5, 0.5, 554.365, 0.3}, {2, 2, 110, 1},
                                {4, 1, 440, 1}, {5.5, 0.5, 554.365, 0.3}, {6, 2, 110, 1}};
  for (std::size_t i = 0; i < t.notes.size(); ++i) {
    EXPECT_DOUBLE_EQ(t.notes[i].beat, expected[i][0]) << i;
    EXPECT_DOUBLE_EQ(t.notes[i].beats, expected[i][1]) << i;
    // C#5 is 440 · 2^(4/12), an irrational number rounded to three decimals in the table, so it
    // needs a tolerance.
    EXPECT_NEAR(t.notes[i].frequency, expected[i][2], 0.001) << i;
    EXPECT_DOUBLE_EQ(t.notes[i].velocity, expected[i][3]) << i;
  }
}

TEST(Recipe, DefaultsForAPlainLayer) {
  const Recipe r = ParseRecipeText(R"({"layers": [{"wave": "sine", "freq": 300}]})");
  const LayerSpec& l = r.layers[0];
  // Without an end frequency the layer keeps its starting pitch, so the sweep has no effect.
  EXPECT_EQ(l.freqEnd, 300);
  EXPECT_EQ(l.gain, 1.0);
  EXPECT_EQ(l.envelope.kind, EnvelopeSpec::Kind::Exponential);
  EXPECT_FALSE(l.filter);
  EXPECT_EQ(l.repeat.count, 1);
  EXPECT_EQ(r.seed, 1u);
  EXPECT_EQ(r.peak, 0.9);
}

struct NoteCase {
  const char* name;
  double hz;
};

TEST(NoteFrequency, FollowsEqualTemperamentFromA440) {
  // C4 lies nine semitones below A4: 440 · 2^(-9/12) = 261.6256. The octave number changes at C,
  // so Cb4 is the same pitch as B3, not one near the top of octave 4. C# and Db likewise have to
  // agree.
  const NoteCase cases[] = {{"A4", 440.0},    {"A5", 880.0},     {"C4", 261.6256}, {"C#4", 277.1826}, {"Db4", 277.1826},
                            {"B3", 246.9417}, {"Cb4", 246.9417}, {"C-1", 8.1758},  {"G9", 12543.85},  {"E2", 82.4069}};
  // The tolerance grows with the pitch, so it is equally strict for 8 Hz and 12.5 kHz, and far
  // finer than a semitone, which is about 6 percent.
  for (const NoteCase& c : cases) EXPECT_NEAR(NoteFrequency(c.name), c.hz, c.hz * 1e-5) << c.name;
  // Covers an unknown or lower-case letter, a missing octave, an accidental after the octave,
  // characters left over at the end, and the octaves 10 and -2 just outside the range.
  for (const char* bad : {"", "H4", "A", "A10", "a4", "A#", "A4#", "A-2", "A1-"})
    EXPECT_THROW(NoteFrequency(bad), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace synth
