/*
 * Turns a recipe into one buffer of mono samples by adding its layers, repeats and notes together,
 * then finishing the mix as a whole. RenderRecipe gives each layer, or each layer of a note, its
 * own random stream; RenderLayer works out the time, gain and pitch of each repeat, and RenderOne
 * synthesises it sample by sample. The order of the finishing steps matters: wrapping tails
 * changes the offset, and removing the offset changes the peak that scaling measures.
 */
#include "tools/synth/renderer.h"

#include "tools/synth/envelope.h"
#include "tools/synth/filter.h"
#include "tools/synth/noise_source.h"
#include "tools/synth/oscillator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace synth {
namespace {

// Exponential layers stop when their time is up; this short ramp keeps that silent.
constexpr double kEndRamp = 0.002;
// Cutoff of the high-pass that removes DC offset left by noise and drive.
constexpr double kDcCutoff = 15.0;

bool IsNoise(Wave wave) { return wave == Wave::WhiteNoise || wave == Wave::PinkNoise || wave == Wave::BrownNoise; }

// Exponential sweeps move by equal ratios: halfway from 200 to 800 is 400, where a linear sweep
// gives 500. An end at or below zero has no usable ratio, so it falls back to linear.
double Glide(double from, double to, double x, Sweep sweep) {
  if (sweep == Sweep::Linear || from <= 0.0 || to <= 0.0) return from + (to - from) * x;
  return from * std::pow(to / from, x);
}

void RenderOne(const LayerSpec& layer, double time, double gain, double pitchScale, const LayerPlacement& placement,
               Random& random, double sampleRate, std::vector<double>& out) {
  // The layer's own length wins, then the note's gate, then just enough time for attack and decay.
  double gate = layer.length;
  if (gate <= 0.0) gate = placement.noteGate;
  if (gate <= 0.0) gate = layer.envelope.attack + layer.envelope.decay;
  const Envelope envelope(layer.envelope, gate);
  const bool exponential = layer.envelope.kind == EnvelopeSpec::Kind::Exponential;
  // An explicit length cuts an exponential layer short; in other cases the envelope decides when
  // the sound ends.
  const double life = exponential && layer.length > 0.0 ? layer.length : envelope.length();

  const double base = layer.relative ? placement.noteFrequency : 1.0;
  const double freqStart = layer.freq * base * pitchScale;
  const double freqEnd = layer.freqEnd * base * pitchScale;
  const double sweepTime = layer.sweepTime > 0.0 ? layer.sweepTime : life;

  std::optional<Oscillator> oscillator;
  std::optional<NoiseSource> noise;
  // One draw seeds a separate generator, so the number of noise samples rendered does not shift
  // the jitter of later repeats.
  if (IsNoise(layer.wave)) noise.emplace(layer.wave, Random(random.Next()));
  else oscillator.emplace(layer.wave, layer.duty);
  std::optional<Filter> filter;
  if (layer.filter) filter.emplace(layer.filter->type, layer.filter->poles, layer.filter->q, sampleRate);

  const auto first = static_cast<std::size_t>(std::llround(time * sampleRate));
  const auto count = static_cast<std::size_t>(std::llround(life * sampleRate));
  if (out.size() < first + count) out.resize(first + count, 0.0);
  // Dividing by tanh(drive) keeps an input of 1 at 1 however hard the layer is driven.
  const double driveNorm = layer.drive > 0.0 ? std::tanh(layer.drive) : 1.0;
  // Steps on each side of zero: 8 bits gives 128.
  const double levels = layer.bits > 0 ? std::pow(2.0, layer.bits - 1) : 0.0;
  double held = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    double value;
    if (noise) {
      value = noise->Next();
    } else {
      // Once the sweep time is over, the clamp holds the end pitch. A zero sweep time needs a zero
      // life, and then the loop does not run.
      double freq = Glide(freqStart, freqEnd, std::min(t / sweepTime, 1.0), layer.sweep);
      if (layer.vibratoDepth > 0.0)
        freq *= std::pow(2.0, layer.vibratoDepth * std::sin(2.0 * std::numbers::pi * layer.vibratoRate * t) / 12.0);
      value = oscillator->Next(freq / sampleRate);
    }
    if (filter) {
      // The cutoff sweeps over the whole life, even when the pitch has a shorter sweep time.
      const double x = life > 0.0 ? t / life : 0.0;
      const double cutoff = Glide(layer.filter->cutoff, layer.filter->cutoffEnd, x, Sweep::Exponential);
      value = filter->Process(value, cutoff * pitchScale);
    }
    if (layer.drive > 0.0) value = std::tanh(layer.drive * value) / driveNorm;
    if (levels > 0.0) value = std::round(value * levels) / levels;
    if (layer.downsample > 1) {
      // With a factor of 4, samples 0 to 3 all repeat sample 0. The envelope comes afterwards, so
      // the level still changes smoothly.
      if (i % static_cast<std::size_t>(layer.downsample) == 0) held = value;
      value = held;
    }
    double level = envelope.At(t);
    if (exponential) level *= std::min(1.0, (life - t) / kEndRamp);
    out[first + i] += value * level * gain;
  }
}

// A one-pole high-pass run over the samples in place, from the filter state given.
void RemoveDc(std::vector<double>& samples, double sampleRate, double& lastIn, double& lastOut) {
  const double r = std::exp(-2.0 * std::numbers::pi * kDcCutoff / sampleRate);
  for (double& s : samples) {
    // A constant input makes the difference zero, leaving only the previous output shrinking by r
    // each sample.
    const double y = s - lastIn + r * lastOut;
    lastIn = s;
    lastOut = y;
    s = y;
  }
}

}  // namespace

void RenderLayer(const LayerSpec& layer, const LayerPlacement& placement, Random random, double sampleRate,
                 std::vector<double>& out) {
  const RepeatSpec& repeat = layer.repeat;
  for (int k = 0; k < repeat.count; ++k) {
    double time = placement.time + layer.start + k * repeat.interval;
    // Jitter is drawn even when its amount is zero, so turning one kind on leaves the other draws
    // unchanged.
    time += repeat.timeJitter * repeat.interval * random.Signed();
    double gain = placement.gain * layer.gain * std::pow(repeat.gainStep, k);
    gain *= 1.0 + repeat.gainJitter * random.Signed();
    double pitch = placement.pitchScale * std::pow(repeat.pitchStep, k);
    pitch *= 1.0 + repeat.pitchJitter * random.Signed();
    // Jitter can pull the first copy before zero, and a negative time would become a huge unsigned
    // index.
    RenderOne(layer, std::max(time, 0.0), gain, pitch, placement, random, sampleRate, out);
  }
}

std::vector<double> RenderRecipe(const Recipe& recipe, double sampleRate) {
  std::vector<double> out;
  // Free layers use stream 0 and tracks start from 1, so the two never share a stream key.
  for (std::size_t i = 0; i < recipe.layers.size(); ++i)
    RenderLayer(recipe.layers[i], LayerPlacement{}, Random::Stream(recipe.seed, 0, i), sampleRate, out);

  std::size_t loopLength = 0;
  if (recipe.sequence) {
    const SequenceSpec& sequence = *recipe.sequence;
    const double beatSeconds = 60.0 / sequence.tempo;
    for (std::size_t t = 0; t < sequence.tracks.size(); ++t) {
      const TrackSpec& track = sequence.tracks[t];
      for (std::size_t n = 0; n < track.notes.size(); ++n) {
        const NoteEvent& note = track.notes[n];
        LayerPlacement placement;
        placement.time = note.beat * beatSeconds;
        placement.gain = track.gain * note.velocity;
        placement.noteFrequency = note.frequency;
        // At 120 beats per minute, one beat with a legato of 0.9 holds the gate for 0.45 s.
        placement.noteGate = note.beats * beatSeconds * track.legato;
        for (std::size_t l = 0; l < track.instrument.size(); ++l)
          RenderLayer(track.instrument[l], placement, Random::Stream(recipe.seed, t + 1, n, l), sampleRate, out);
      }
    }
    if (sequence.loop) loopLength = static_cast<std::size_t>(std::llround(sequence.beats * beatSeconds * sampleRate));
  }

  double lastIn = 0.0;
  double lastOut = 0.0;
  if (loopLength > 0) {
    // Tails ringing past the end belong at the start of the next time round.
    std::vector<double> loop(loopLength, 0.0);
    // A tail longer than the loop wraps as often as needed, and a shorter mix is padded with
    // silence to the full loop length.
    for (std::size_t i = 0; i < out.size(); ++i) loop[i % loopLength] += out[i];
    out = std::move(loop);
    // One pass to settle the filter as it would be after playing the loop once, so
    // that the end joins the start without a step.
    std::vector<double> warm = out;
    RemoveDc(warm, sampleRate, lastIn, lastOut);
  }
  RemoveDc(out, sampleRate, lastIn, lastOut);

  // An all-zero mix skips scaling, which would otherwise divide by zero.
  double peak = 0.0;
  for (double s : out) peak = std::max(peak, std::fabs(s));
  if (peak > 0.0)
    for (double& s : out) s *= recipe.peak / peak;

  if (loopLength == 0) {
    // Below half a step of 16-bit output counts as silence.
    constexpr double kSilent = 0.5 / 32768.0;
    // Trimming comes before the fade so that the ramp lands on audible samples; a non-empty buffer
    // keeps at least one.
    std::size_t end = out.size();
    while (end > 1 && std::fabs(out[end - 1]) < kSilent) --end;
    out.resize(end);
    const auto fade = std::min(out.size(), static_cast<std::size_t>(std::llround(recipe.fadeOut * sampleRate)));
    // Counting back from the end, the last sample is multiplied by 0 and earlier ones by steadily
    // more.
    for (std::size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= static_cast<double>(i) / fade;
  }
  return out;
}

}  // namespace synth
