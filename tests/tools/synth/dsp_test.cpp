/*
 * Checks the building blocks of the synth one sample at a time, against values known from theory:
 * oscillators, filters, envelopes, coloured noise and the random generator. Most tests feed a
 * signal through one block, then reduce the output to a frequency, RMS, peak or band power and
 * compare that with a formula or a table. Blocks that keep state are built afresh inside each
 * test, and the random ones get fixed seeds, so results repeat from run to run.
 */
#include "tools/synth/envelope.h"
#include "tools/synth/filter.h"
#include "tools/synth/noise_source.h"
#include "tools/synth/oscillator.h"

#include "tests/tools/synth/synth_test_util.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <numbers>

namespace synth {
namespace {

constexpr double kRate = 44100.0;

// The oscillator takes its pitch as cycles per sample, so 440 Hz is passed as 440 / 44100, about
// 0.00998. The sample count is truncated to a whole number.
std::vector<double> Oscillate(Wave wave, double hz, double seconds, double duty = 0.5) {
  Oscillator osc(wave, duty);
  std::vector<double> out(static_cast<std::size_t>(seconds * kRate));
  for (double& s : out) s = osc.Next(hz / kRate);
  return out;
}

struct WaveCase {
  const char* name;
  Wave wave;
  double hz;
  double rms;  // of a unit wave
};
// Tests are listed by case name rather than by the bytes of the case.
void PrintTo(const WaveCase& c, std::ostream* out) { *out << c.name; }

class Oscillators : public ::testing::TestWithParam<WaveCase> {};

TEST_P(Oscillators, RunAtTheirFrequencyAndFullScale) {
  const WaveCase& c = GetParam();
  const std::vector<double> x = Oscillate(c.wave, c.hz, 1.0);
  // The tolerance is relative, 0.2 percent of the pitch: 0.88 Hz at 440 Hz.
  EXPECT_NEAR(test::ZeroCrossingFrequency(x, kRate), c.hz, c.hz * 0.002);
  EXPECT_NEAR(test::Rms(x), c.rms, 0.02);
  EXPECT_LE(test::Peak(x), 1.1);  // band-limiting rings a little past 1 at the jumps
  EXPECT_GE(test::Peak(x), 0.95);
}

// The RMS values follow from the shapes: 1/√2 for a sine, 1 for a square, 1/√3 for a saw or
// triangle. The 1760 Hz square is set a little lower because its period is only about 25 samples,
// so the smoothed jumps take up a noticeable share of it.
INSTANTIATE_TEST_SUITE_P(Waves, Oscillators,
                         ::testing::Values(WaveCase{"sine440", Wave::Sine, 440.0, 1 / std::sqrt(2.0)},
                                           WaveCase{"sine57", Wave::Sine, 57.0, 1 / std::sqrt(2.0)},
                                           WaveCase{"square220", Wave::Square, 220.0, 1.0},
                                           WaveCase{"square1760", Wave::Square, 1760.0, 0.98},
                                           WaveCase{"saw330", Wave::Saw, 330.0, 1 / std::sqrt(3.0)},
                                           WaveCase{"triangle110", Wave::Triangle, 110.0, 1 / std::sqrt(3.0)},
                                           WaveCase{"triangle3000", Wave::Triangle, 3000.0, 1 / std::sqrt(3.0)}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Oscillator, SquareDutySetsTheTimeSpentHigh) {
  for (double duty : {0.1, 0.25, 0.5, 0.8}) {
    const std::vector<double> x = Oscillate(Wave::Square, 100.0, 1.0, duty);
    double high = 0.0;
    for (double s : x) high += s > 0.0 ? 1.0 : 0.0;
    // At 100 Hz a period is 441 samples, so one sample more or less per period shifts the share by
    // about 0.0023. The tolerance allows roughly two.
    EXPECT_NEAR(high / x.size(), duty, 0.005) << duty;
  }
}

TEST(Oscillator, SawAtHighPitchHasLittleAliasing) {
  // Band-limited jumps keep the energy far above the harmonics small; a naive saw at
  // 5 kHz folds loud partials back down into the audible range below 4 kHz.
  const std::vector<double> x = Oscillate(Wave::Saw, 5000.0, 0.5);
  // The fundamental is 5 kHz, so a true saw has nothing below 4 kHz and what is measured there has
  // been folded down. The ninth harmonic, 45 kHz, would land at 900 Hz, for example.
  EXPECT_LT(test::PowerBelow(x, kRate, 4000.0), 0.01);
}

// The analog prototype's gain at `hz`, warped as the trapezoidal integrator warps it.
double ExpectedGain(FilterSpec::Type type, int poles, double q, double cutoff, double hz) {
  // The frequency relative to the cutoff, after warping; it is 1 at the cutoff itself. For 8000 Hz
  // over a 1000 Hz cutoff it is about 8.98 rather than 8, so the two-pole low-pass is expected at
  // about -38 dB, not the -36 dB of the plain 12 dB per octave slope.
  const double w = std::tan(std::numbers::pi * hz / kRate) / std::tan(std::numbers::pi * cutoff / kRate);
  // One pole has no resonance, so q is ignored, and every type other than low-pass is treated as
  // high-pass. One-pole band-pass cases must therefore not be added to the table.
  if (poles == 1) return type == FilterSpec::Type::LowPass ? 1 / std::hypot(1.0, w) : w / std::hypot(1.0, w);
  // At the cutoff this is 1 / q, so the low-pass and high-pass gain there equals q: 0.7071 gives
  // -3 dB and 6 gives about +15.6 dB. The band-pass has w / q on top as well, which makes its gain
  // 1 at the centre for any q.
  const double d = std::hypot(1 - w * w, w / q);
  switch (type) {
    case FilterSpec::Type::LowPass: return 1 / d;
    case FilterSpec::Type::HighPass: return w * w / d;
    case FilterSpec::Type::BandPass: return (w / q) / d;
  }
  return 0.0;
}

struct FilterCase {
  const char* name;
  FilterSpec::Type type;
  int poles;
  double q;
  double cutoff;
  double hz;
};
// Tests are listed by case name rather than by the bytes of the case.
void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.name; }

class FilterResponse : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterResponse, MatchesTheTheoreticalGain) {
  const FilterCase& c = GetParam();
  Filter filter(c.type, c.poles, c.q, kRate);
  std::vector<double> out;
  for (int i = 0; i < 44100; ++i) {
    const double y = filter.Process(std::sin(2 * std::numbers::pi * c.hz * i / kRate), c.cutoff);
    // The half second that is kept holds a whole number of half cycles at each tested frequency
    // (187.5 cycles at 375 Hz), so the RMS is not biased by a partial one. A new case should keep
    // to that.
    if (i >= 22050) out.push_back(y);  // after the filter has settled
  }
  // A sine of amplitude A has an RMS of A / √2, and the input has amplitude 1, so this product is
  // the gain.
  const double gain = test::Rms(out) * std::sqrt(2.0);
  const double expected = ExpectedGain(c.type, c.poles, c.q, c.cutoff, c.hz);
  // Comparing in decibels makes the tolerance relative, about 2.3 percent, so strongly damped
  // cases are checked as strictly as those that pass.
  EXPECT_NEAR(20 * std::log10(gain), 20 * std::log10(expected), 0.2) << gain << " vs " << expected;
}

using T = FilterSpec::Type;
INSTANTIATE_TEST_SUITE_P(Shapes, FilterResponse,
                         ::testing::Values(FilterCase{"lowpass_passes", T::LowPass, 2, 0.7071, 1000, 100},
                                           FilterCase{"lowpass_3db_at_cutoff", T::LowPass, 2, 0.7071, 1000, 1000},
                                           FilterCase{"lowpass_12db_per_octave", T::LowPass, 2, 0.7071, 1000, 8000},
                                           FilterCase{"lowpass_resonant_peak", T::LowPass, 2, 6.0, 1000, 1000},
                                           FilterCase{"one_pole_6db_per_octave", T::LowPass, 1, 0.7071, 500, 4000},
                                           FilterCase{"highpass_stops", T::HighPass, 2, 0.7071, 2000, 200},
                                           FilterCase{"highpass_passes", T::HighPass, 2, 0.7071, 2000, 10000},
                                           FilterCase{"one_pole_highpass", T::HighPass, 1, 0.7071, 300, 60},
                                           FilterCase{"bandpass_gain_one_at_centre", T::BandPass, 2, 4.0, 1500, 1500},
                                           FilterCase{"bandpass_two_octaves_off", T::BandPass, 2, 4.0, 1500, 375},
                                           FilterCase{"wide_bandpass_above", T::BandPass, 2, 0.7, 1500, 6000}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Filter, SweepingCutoffStaysStable) {
  Filter filter(T::LowPass, 2, 20.0, kRate);
  Random random(3);
  double peak = 0.0;
  for (int i = 0; i < 44100; ++i) {
    // Each sweep takes 2205 samples, or 50 ms, and rises exponentially: a third of the way in, at
    // sample 735, the cutoff is 200 Hz. At the wrap it drops from nearly 20 kHz to 20 Hz between
    // two samples, the harshest change for the filter's state.
    const double cutoff = 20.0 * std::pow(1000.0, (i % 2205) / 2205.0);  // 20 Hz to 20 kHz, 20 times a second
    peak = std::max(peak, std::fabs(filter.Process(random.Signed(), cutoff)));
  }
  EXPECT_TRUE(std::isfinite(peak));
  // With q at 20 the filter may amplify the noise a good deal, so the bound leaves room for
  // resonance and catches only growth beyond it.
  EXPECT_LT(peak, 40.0);
}

struct EnvelopePoint {
  double t;
  double level;
};

TEST(Envelope, AdsrRisesFallsHoldsAndReleases) {
  EnvelopeSpec spec;
  spec.kind = EnvelopeSpec::Kind::Adsr;
  spec.attack = 0.1;
  spec.decay = 0.2;
  spec.sustain = 0.5;
  spec.release = 0.4;
  const Envelope env(spec, 1.0);
  // The gate closes at 1.0 s. The attack ends at 0.1 and the decay at 0.3, so 0.2 is half way from
  // 1 down to 0.5, which is 0.75. The release runs from 1.0 to 1.4 and is half done at 1.2, at
  // 0.25. Times before the start and after the end give 0.
  const EnvelopePoint points[] = {{-0.1, 0.0}, {0.0, 0.0}, {0.05, 0.5}, {0.1, 1.0}, {0.2, 0.75}, {0.3, 0.5},
                                  {0.9, 0.5},  {1.0, 0.5}, {1.2, 0.25}, {1.4, 0.0}, {2.0, 0.0}};
  for (const EnvelopePoint& p : points) EXPECT_NEAR(env.At(p.t), p.level, 1e-9) << p.t;
  EXPECT_DOUBLE_EQ(env.length(), 1.4);
}

TEST(Envelope, AdsrReleasedDuringItsAttackFallsFromWhereItWas) {
  EnvelopeSpec spec;
  spec.kind = EnvelopeSpec::Kind::Adsr;
  spec.attack = 0.2;
  spec.sustain = 1.0;
  spec.release = 0.1;
  // The gate closes after 0.1 s, half way up the 0.2 s attack, so the release starts from 0.5 and
  // is at 0.25 after half its 0.1 s. Starting it from the sustain level instead would make the
  // level jump.
  const Envelope env(spec, 0.1);
  EXPECT_NEAR(env.At(0.1), 0.5, 1e-9);
  EXPECT_NEAR(env.At(0.15), 0.25, 1e-9);
  EXPECT_NEAR(env.At(0.2), 0.0, 1e-9);
}

TEST(Envelope, ExponentialFallsSixtyDecibelsOverItsDecay) {
  EnvelopeSpec spec;
  spec.kind = EnvelopeSpec::Kind::Exponential;
  spec.attack = 0.01;
  spec.decay = 0.5;
  const Envelope env(spec, 0.0);
  // After the 0.01 s attack the level is 10^(-3 · (t - 0.01) / 0.5). Half the decay gives 10^-1.5,
  // or 0.0316, and all of it gives 0.001, which is -60 dB. The gate of 0 does not cut the sound
  // short.
  const EnvelopePoint points[] = {{0.005, 0.5}, {0.01, 1.0}, {0.26, 0.0316228}, {0.51, 0.001}};
  for (const EnvelopePoint& p : points) EXPECT_NEAR(env.At(p.t), p.level, 1e-6) << p.t;
  EXPECT_DOUBLE_EQ(env.length(), 0.51);
}

struct NoiseCase {
  const char* name;
  Wave wave;
  double slopeDb;  // band power at 4 kHz over band power at 500 Hz, equal-Q bands
};
// Tests are listed by case name rather than by the bytes of the case.
void PrintTo(const NoiseCase& c, std::ostream* out) { *out << c.name; }

class NoiseColour : public ::testing::TestWithParam<NoiseCase> {};

TEST_P(NoiseColour, HasItsSpectralSlope) {
  const NoiseCase& c = GetParam();
  NoiseSource noise(c.wave, Random(42));
  // With a Q of 2 the bands are 250 Hz wide at 500 Hz and 2000 Hz wide at 4 kHz. Both filters hear
  // the same samples, so the noise's overall level cancels out of the power ratio.
  Filter low(T::BandPass, 2, 2.0, kRate);
  Filter high(T::BandPass, 2, 2.0, kRate);
  double lowPower = 0.0;
  double highPower = 0.0;
  double peak = 0.0;
  for (int i = 0; i < 88200; ++i) {
    const double s = noise.Next();
    peak = std::max(peak, std::fabs(s));
    const double a = low.Process(s, 500.0);
    const double b = high.Process(s, 4000.0);
    lowPower += a * a;
    highPower += b * b;
  }
  // Three octaves apart, the upper band is 8 times (9 dB) wider: white noise gains
  // 9 dB, pink (-3 dB per octave) stays level, brown (-6 dB per octave) loses 9 dB.
  EXPECT_NEAR(10 * std::log10(highPower / lowPower), c.slopeDb, 1.0);
  // Each colour has to come out near full scale, so changing the colour in a recipe does not
  // change the level wildly.
  EXPECT_GT(peak, 0.7);
  EXPECT_LT(peak, 1.3);
}

INSTANTIATE_TEST_SUITE_P(Colours, NoiseColour,
                         ::testing::Values(NoiseCase{"white", Wave::WhiteNoise, 9.0},
                                           NoiseCase{"pink", Wave::PinkNoise, 0.0},
                                           NoiseCase{"brown", Wave::BrownNoise, -9.0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(NoiseSource, IsTheSameForTheSameSeedOnly) {
  NoiseSource a(Wave::PinkNoise, Random(7));
  NoiseSource b(Wave::PinkNoise, Random(7));
  NoiseSource c(Wave::PinkNoise, Random(8));
  int same = 0;
  int differs = 0;
  for (int i = 0; i < 1000; ++i) {
    const double x = a.Next();
    // Each source must advance exactly once per pass, or the three fall out of step and the
    // comparison means nothing.
    same += x == b.Next() ? 1 : 0;
    differs += x != c.Next() ? 1 : 0;
  }
  EXPECT_EQ(same, 1000);
  // Allows up to nine chance matches between the two seeds.
  EXPECT_GT(differs, 990);
}

TEST(Random, StreamsAreDistinctAndRepeatable) {
  EXPECT_EQ(Random::Stream(1, 2, 3).Next(), Random::Stream(1, 2, 3).Next());
  // Swapping the last two arguments must give another stream, so they cannot simply be added or
  // otherwise combined symmetrically.
  EXPECT_NE(Random::Stream(1, 2, 3).Next(), Random::Stream(1, 3, 2).Next());
  EXPECT_NE(Random::Stream(1, 0, 0).Next(), Random::Stream(2, 0, 0).Next());
  Random r(5);
  double sum = 0.0;
  for (int i = 0; i < 100000; ++i) {
    const double u = r.Uniform();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    sum += u;
  }
  // The mean of 100000 uniform values has a standard error of about 0.0009, so the tolerance is
  // more than five times that.
  EXPECT_NEAR(sum / 100000, 0.5, 0.005);
}

}  // namespace
}  // namespace synth
