#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace synth {

enum class Wave { Sine, Square, Saw, Triangle, WhiteNoise, PinkNoise, BrownNoise };
enum class Sweep { Linear, Exponential };

/// Loudness over a layer's life.
struct EnvelopeSpec {
  enum class Kind { Adsr, Exponential };
  Kind kind = Kind::Exponential;
  /// Seconds from silence to full level.
  double attack = 0.002;
  /// ADSR: seconds from full level down to the sustain level. Exponential: seconds to
  /// fall by 60 dB after the attack.
  double decay = 0.2;
  /// ADSR: level held until the gate closes, 0 to 1.
  double sustain = 0.0;
  /// ADSR: seconds from the gate's end to silence.
  double release = 0.05;
};

/// A low-, high- or band-pass filter whose cutoff can sweep over the layer's life.
struct FilterSpec {
  enum class Type { LowPass, HighPass, BandPass };
  Type type = Type::LowPass;
  /// 1 (6 dB per octave) or 2 (12 dB per octave, resonant).
  int poles = 2;
  double cutoff = 1000.0;
  double cutoffEnd = 1000.0;
  /// Resonance of the two-pole filter (0.707 is flat); band-pass width is cutoff / q.
  double q = 0.7071;
};

/// Copies of a layer played one after another (rattles, tinkles, bubbles).
struct RepeatSpec {
  int count = 1;
  /// Seconds between the starts of two copies.
  double interval = 0.0;
  /// Each copy's gain and pitch are the previous copy's times these.
  double gainStep = 1.0;
  double pitchStep = 1.0;
  /// Random spread of each copy: start by ± this fraction of the interval, gain and
  /// pitch by ± these fractions.
  double timeJitter = 0.0;
  double gainJitter = 0.0;
  double pitchJitter = 0.0;
};

/// One voice of a sound: a source, a pitch sweep, a filter, shaping and an envelope.
struct LayerSpec {
  Wave wave = Wave::Sine;
  /// Start and end pitch in Hz; inside an instrument they are ratios to the note's
  /// pitch when `relative` is set.
  double freq = 0.0;
  double freqEnd = 0.0;
  bool relative = false;
  Sweep sweep = Sweep::Exponential;
  /// Seconds the pitch sweep takes; 0 sweeps over the layer's whole life.
  double sweepTime = 0.0;
  /// Fraction of the period a square wave spends high.
  double duty = 0.5;
  /// Seconds from the sound's (or note's) start to this layer's start.
  double start = 0.0;
  /// Seconds the layer lasts (ADSR: the gate); 0 takes it from the envelope or note.
  double length = 0.0;
  double gain = 1.0;
  EnvelopeSpec envelope;
  std::optional<FilterSpec> filter;
  /// Soft-clipping drive (0 for none).
  double drive = 0.0;
  /// Bit depth to crush to (0 for none) and sample-and-hold factor (1 for none).
  int bits = 0;
  int downsample = 1;
  /// Vibrato: rate in Hz and depth in semitones.
  double vibratoRate = 0.0;
  double vibratoDepth = 0.0;
  RepeatSpec repeat;
};

/// One note of a track, in beats from the sequence's start.
struct NoteEvent {
  double beat = 0.0;
  double beats = 1.0;
  /// Pitch in Hz; 0 for an instrument whose layers all have absolute pitch.
  double frequency = 0.0;
  double velocity = 1.0;
};

struct TrackSpec {
  std::vector<LayerSpec> instrument;
  double gain = 1.0;
  /// Fraction of each note's time its gate stays open.
  double legato = 0.9;
  std::vector<NoteEvent> notes;
};

/// Notes of several instruments at a tempo; a looping sequence lasts exactly its
/// beats and its ringing tails wrap round to its start, so it repeats seamlessly.
struct SequenceSpec {
  double tempo = 120.0;
  double beats = 16.0;
  bool loop = true;
  std::vector<TrackSpec> tracks;
};

struct Recipe {
  std::uint64_t seed = 1;
  /// The output is scaled so its largest sample is this (full scale is 1).
  double peak = 0.9;
  /// Seconds of fade at the end of a sound that does not loop.
  double fadeOut = 0.01;
  std::vector<LayerSpec> layers;
  std::optional<SequenceSpec> sequence;
};

/// A recipe field that is missing, unknown or out of range; `field` is its path in
/// the document, such as "layers[2].filter.cutoff".
class RecipeError : public std::runtime_error {
 public:
  RecipeError(std::string field, const std::string& message)
      : std::runtime_error(field.empty() ? message : field + ": " + message), field_(std::move(field)) {}
  const std::string& field() const { return field_; }

 private:
  std::string field_;
};

/// Reads a recipe document; throws RecipeError naming the first bad field.
Recipe ParseRecipe(const nlohmann::json& document);
/// Parses recipe text; malformed JSON is a RecipeError too.
Recipe ParseRecipeText(const std::string& text);

/// The pitch in Hz of a note name such as "A4" (440), "C#5" or "Bb2"; throws
/// std::invalid_argument for anything else.
double NoteFrequency(const std::string& name);

}  // namespace synth
