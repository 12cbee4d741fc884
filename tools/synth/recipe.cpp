/*
 * Turns a JSON recipe into checked specs, or throws a RecipeError that names the path of the
 * offending field. ParseRecipe works down through layers, sequence, tracks and notes, with one
 * ObjectReader for each JSON object. The parse functions read the fields that make sense for the
 * chosen kind and then call Finish, which rejects whatever was left unread. A field that is read
 * under a condition is therefore also forbidden when that condition does not hold.
 */
#include "tools/synth/recipe.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <utility>

namespace synth {
namespace {

using nlohmann::json;

// Shortens long values for messages: 37 characters and three dots make 40.
std::string Describe(const json& value) {
  const std::string text = value.dump();
  return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

// Reads the fields of one JSON object, remembering which were read so that unknown
// (often misspelt) fields are reported instead of silently ignored.
class ObjectReader {
 public:
  ObjectReader(const json& value, std::string path) : value_(value), path_(std::move(path)) {
    if (!value_.is_object()) throw RecipeError(path_, "must be an object, got " + Describe(value_));
  }

  // Inside "layers[0]" the key "gain" becomes "layers[0].gain"; at the top level the key stands
  // alone.
  std::string PathOf(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }

  // Unlike Get, this does not mark the field as read, so a field that is merely looked for can
  // still be reported by Finish.
  bool Has(const std::string& key) const { return value_.contains(key); }

  // Marks the key as read even when it is absent. A JSON null is returned as a value, not as a
  // missing field, so the type checks of the callers reject it.
  const json* Get(const std::string& key) {
    used_.insert(key);
    auto it = value_.find(key);
    return it == value_.end() ? nullptr : &*it;
  }

  const json& Required(const std::string& key) {
    const json* value = Get(key);
    if (value == nullptr) throw RecipeError(PathOf(key), "is required");
    return *value;
  }

  // The range applies to a value in the recipe; the fallback is returned unchecked.
  double Number(const std::string& key, double fallback, double min, double max) {
    const json* value = Get(key);
    return value == nullptr ? fallback : CheckNumber(key, *value, min, max);
  }

  double RequiredNumber(const std::string& key, double min, double max) {
    return CheckNumber(key, Required(key), min, max);
  }

  // The fallback may lie outside the range, which lets a caller use it as a mark for "not given".
  int Integer(const std::string& key, int fallback, int min, int max) {
    const json* value = Get(key);
    if (value == nullptr) return fallback;
    // The type is checked first, so a number written as 2.0 is refused even though its value is
    // whole. Comparing as long long catches values too large for an int before the conversion.
    if (!value->is_number_integer() || value->get<long long>() < min || value->get<long long>() > max)
      throw RecipeError(PathOf(key),
                        fmt::format("must be a whole number from {} to {}, got {}", min, max, Describe(*value)));
    return value->get<int>();
  }

  bool Bool(const std::string& key, bool fallback) {
    const json* value = Get(key);
    if (value == nullptr) return fallback;
    if (!value->is_boolean()) throw RecipeError(PathOf(key), "must be true or false, got " + Describe(*value));
    return value->get<bool>();
  }

  // Maps a text to its value; without a fallback the field is required. The names are gathered
  // while searching, so after a failed search the message lists all the choices.
  template <typename T>
  T Choice(const std::string& key, const std::vector<std::pair<const char*, T>>& choices, std::optional<T> fallback) {
    const json* value = Get(key);
    if (value == nullptr) {
      if (!fallback) throw RecipeError(PathOf(key), "is required");
      return *fallback;
    }
    std::string names;
    for (const auto& [name, choice] : choices) {
      if (value->is_string() && value->get<std::string>() == name) return choice;
      names += names.empty() ? fmt::format("\"{}\"", name) : fmt::format(", \"{}\"", name);
    }
    throw RecipeError(PathOf(key), fmt::format("must be one of {}, got {}", names, Describe(*value)));
  }

  // Every field must have been read by now.
  void Finish() const {
    for (const auto& [key, value] : value_.items())
      if (!used_.contains(key)) throw RecipeError(PathOf(key), "is not a known field here");
  }

 private:
  double CheckNumber(const std::string& key, const json& value, double min, double max) const {
    // Both ends of the range are allowed.
    if (!value.is_number() || value.get<double>() < min || value.get<double>() > max)
      throw RecipeError(PathOf(key), fmt::format("must be a number from {} to {}, got {}", min, max, Describe(value)));
    return value.get<double>();
  }

  // Held by reference, so the JSON value must outlive the reader.
  const json& value_;
  std::string path_;
  std::set<std::string> used_;
};

// The type decides which fields are read, so a "sustain" on an exponential envelope is reported as
// unknown.
EnvelopeSpec ParseEnvelope(const json& value, const std::string& path) {
  ObjectReader r(value, path);
  EnvelopeSpec e;
  e.kind = r.Choice<EnvelopeSpec::Kind>(
      "type", {{"exp", EnvelopeSpec::Kind::Exponential}, {"adsr", EnvelopeSpec::Kind::Adsr}}, std::nullopt);
  e.attack = r.Number("attack", e.attack, 0.0, 10.0);
  if (e.kind == EnvelopeSpec::Kind::Exponential) {
    // Envelope divides by this decay without a check of its own, so it has to be above zero.
    e.decay = r.RequiredNumber("decay", 0.001, 30.0);
  } else {
    // Without decay and sustain the level stays at 1 from the end of the attack until the gate.
    e.decay = r.Number("decay", 0.0, 0.0, 30.0);
    e.sustain = r.Number("sustain", 1.0, 0.0, 1.0);
    e.release = r.Number("release", e.release, 0.0, 30.0);
  }
  r.Finish();
  return e;
}

FilterSpec ParseFilter(const json& value, const std::string& path) {
  ObjectReader r(value, path);
  FilterSpec f;
  f.type = r.Choice<FilterSpec::Type>("type",
                                      {{"lowpass", FilterSpec::Type::LowPass},
                                       {"highpass", FilterSpec::Type::HighPass},
                                       {"bandpass", FilterSpec::Type::BandPass}},
                                      std::nullopt);
  f.poles = r.Integer("poles", 2, 1, 2);
  // The one-pole branch of Filter has no band-pass output, so this pair is refused here.
  if (f.type == FilterSpec::Type::BandPass && f.poles == 1)
    throw RecipeError(r.PathOf("poles"), "a band-pass filter needs 2 poles");
  f.cutoff = r.RequiredNumber("cutoff", 10.0, 20000.0);
  // Falls back to the starting cutoff, which must be read first; a filter without this field keeps
  // a constant cutoff.
  f.cutoffEnd = r.Number("cutoffEnd", f.cutoff, 10.0, 20000.0);
  // One pole has no use for a resonance, so "q" stays unread there and Finish rejects it.
  if (f.poles == 2) f.q = r.Number("q", f.q, 0.1, 50.0);
  r.Finish();
  return f;
}

RepeatSpec ParseRepeat(const json& value, const std::string& path) {
  ObjectReader r(value, path);
  RepeatSpec p;
  p.count = r.Integer("count", 1, 1, 256);
  // Required even though the count has a fallback, so an empty repeat object is an error.
  p.interval = r.RequiredNumber("interval", 0.0, 10.0);
  p.gainStep = r.Number("gainStep", 1.0, 0.0, 10.0);
  p.pitchStep = r.Number("pitchStep", 1.0, 0.01, 10.0);
  p.timeJitter = r.Number("timeJitter", 0.0, 0.0, 1.0);
  p.gainJitter = r.Number("gainJitter", 0.0, 0.0, 1.0);
  p.pitchJitter = r.Number("pitchJitter", 0.0, 0.0, 0.9);
  r.Finish();
  return p;
}

// `inInstrument`: the layer belongs to a sequence's instrument, whose pitch may come
// from each note.
LayerSpec ParseLayer(const json& value, const std::string& path, bool inInstrument) {
  ObjectReader r(value, path);
  LayerSpec l;
  l.wave = r.Choice<Wave>("wave",
                          {{"sine", Wave::Sine},
                           {"square", Wave::Square},
                           {"saw", Wave::Saw},
                           {"triangle", Wave::Triangle},
                           {"noise", Wave::WhiteNoise}},
                          std::nullopt);
  // The text "noise" first maps to white, and the separate "noise" field then picks the colour.
  // Pitch fields are not read on this branch, so a noise layer with "freq" or "vibrato" is
  // rejected.
  if (l.wave == Wave::WhiteNoise) {
    l.wave =
        r.Choice<Wave>("noise", {{"white", Wave::WhiteNoise}, {"pink", Wave::PinkNoise}, {"brown", Wave::BrownNoise}},
                       Wave::WhiteNoise);
  } else {
    const bool absolute = r.Has("freq");
    // Outside an instrument "ratio" is not looked at, so Finish reports it as an unknown field.
    const bool ratio = inInstrument && r.Has("ratio");
    if (absolute && ratio) throw RecipeError(r.PathOf("ratio"), "give either freq or ratio, not both");
    if (absolute || !inInstrument) {
      l.freq = r.RequiredNumber("freq", 1.0, 20000.0);
      l.freqEnd = r.Number("freqEnd", l.freq, 1.0, 20000.0);
    } else {
      // An instrument layer with neither field lands here with a ratio of 1. The frequency fields
      // then hold multiples of a note's pitch instead of Hz.
      l.relative = true;
      l.freq = r.Number("ratio", 1.0, 0.01, 64.0);
      l.freqEnd = r.Number("ratioEnd", l.freq, 0.01, 64.0);
    }
    l.sweep = r.Choice<Sweep>("sweep", {{"exp", Sweep::Exponential}, {"linear", Sweep::Linear}}, Sweep::Exponential);
    l.sweepTime = r.Number("sweepTime", 0.0, 0.0, 60.0);
    if (l.wave == Wave::Square) l.duty = r.Number("duty", 0.5, 0.01, 0.99);
    if (const json* vibrato = r.Get("vibrato")) {
      // The nested object has a reader of its own, and needs its own Finish to catch misspelt
      // fields inside it.
      ObjectReader v(*vibrato, r.PathOf("vibrato"));
      l.vibratoRate = v.RequiredNumber("rate", 0.0, 50.0);
      l.vibratoDepth = v.RequiredNumber("depth", 0.0, 12.0);
      v.Finish();
    }
  }
  l.start = r.Number("start", 0.0, 0.0, 60.0);
  l.length = r.Number("length", 0.0, 0.0, 60.0);
  l.gain = r.Number("gain", 1.0, 0.0, 4.0);
  if (const json* envelope = r.Get("envelope")) l.envelope = ParseEnvelope(*envelope, r.PathOf("envelope"));
  if (const json* filter = r.Get("filter")) l.filter = ParseFilter(*filter, r.PathOf("filter"));
  l.drive = r.Number("drive", 0.0, 0.0, 50.0);
  // The fallback 0 lies outside the allowed range, so it can come only from a missing field; an
  // explicit 0 is an error.
  l.bits = r.Integer("bits", 0, 1, 16);
  l.downsample = r.Integer("downsample", 1, 1, 64);
  if (const json* repeat = r.Get("repeat")) l.repeat = ParseRepeat(*repeat, r.PathOf("repeat"));
  r.Finish();
  return l;
}

std::vector<LayerSpec> ParseLayers(const json& value, const std::string& path, bool inInstrument) {
  if (!value.is_array() || value.empty())
    throw RecipeError(path, "must be a non-empty list of layers, got " + Describe(value));
  std::vector<LayerSpec> layers;
  for (std::size_t i = 0; i < value.size(); ++i)
    layers.push_back(ParseLayer(value[i], fmt::format("{}[{}]", path, i), inInstrument));
  return layers;
}

// Notes are written as tokens "PITCH:BEATS" or "PITCH:BEATS:VELOCITY", where PITCH is
// a note name, "r" for a rest or "x" for the track's own note; "|" marks bars.
std::vector<NoteEvent> ParseNotes(const std::string& text, const std::string& path, std::optional<double> trackNote,
                                  double& beat) {
  // The beat belongs to the caller and is moved on here, so a later call continues where this one
  // stopped.
  std::vector<NoteEvent> notes;
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    // A bar mark needs spaces around it, because tokens are split at white space. It has no effect
    // on the timing and bar lengths are not checked.
    if (token == "|") continue;
    const auto bad = [&](const std::string& why) {
      return RecipeError(path, fmt::format("note \"{}\": {}", token, why));
    };
    // "C4:1.5:0.8" splits into the pitch "C4", the length "1.5" and the velocity "0.8"; without a
    // second colon the velocity keeps its default.
    const std::size_t colon = token.find(':');
    if (colon == std::string::npos) throw bad("expected PITCH:BEATS");
    const std::string pitch = token.substr(0, colon);
    const std::size_t second = token.find(':', colon + 1);
    const std::string beatsText =
        token.substr(colon + 1, second == std::string::npos ? std::string::npos : second - colon - 1);
    char* end = nullptr;
    const double beats = std::strtod(beatsText.c_str(), &end);
    // strtod stops at the first character it cannot use, so anything left over, as in "1x", is an
    // error. The negated comparison also refuses NaN, which strtod accepts as a number.
    if (beatsText.empty() || *end != '\0' || !(beats > 0.0) || beats > 64.0)
      throw bad("the length must be a number of beats above 0");
    NoteEvent note;
    note.beat = beat;
    note.beats = beats;
    if (second != std::string::npos) {
      const std::string velocityText = token.substr(second + 1);
      note.velocity = std::strtod(velocityText.c_str(), &end);
      if (velocityText.empty() || *end != '\0' || !(note.velocity >= 0.0) || note.velocity > 2.0)
        throw bad("the velocity must be a number from 0 to 2");
    }
    // Advances before the rest is skipped, so a rest takes up time without adding a note.
    beat += beats;
    if (pitch == "r") continue;
    if (pitch == "x") {
      // Without a track note only instruments of fixed pitch can play it (checked later).
      note.frequency = trackNote.value_or(0.0);
    } else {
      try {
        note.frequency = NoteFrequency(pitch);
      } catch (const std::invalid_argument&) {
        // Reports the whole token and its path, which NoteFrequency does not know.
        throw bad("unknown note name \"" + pitch + "\"");
      }
    }
    notes.push_back(note);
  }
  return notes;
}

TrackSpec ParseTrack(const json& value, const std::string& path) {
  ObjectReader r(value, path);
  TrackSpec t;
  t.instrument = ParseLayers(r.Required("instrument"), r.PathOf("instrument"), true);
  t.gain = r.Number("gain", 1.0, 0.0, 4.0);
  t.legato = r.Number("legato", 0.9, 0.05, 1.0);
  std::optional<double> trackNote;
  if (const json* note = r.Get("note")) {
    try {
      // Thrown so that a value of the wrong type ends in the same message as an unknown note name.
      if (!note->is_string()) throw std::invalid_argument("not a string");
      trackNote = NoteFrequency(note->get<std::string>());
    } catch (const std::invalid_argument&) {
      throw RecipeError(r.PathOf("note"), "must be a note name such as \"C2\", got " + Describe(*note));
    }
  }
  const int repeat = r.Integer("repeat", 1, 1, 256);
  const json& notes = r.Required("notes");
  std::string text;
  if (notes.is_string()) {
    text = notes.get<std::string>();
  } else if (notes.is_array()) {
    for (const json& line : notes) {
      if (!line.is_string()) throw RecipeError(r.PathOf("notes"), "must be text or a list of texts");
      // The space keeps the last token of one text apart from the first token of the next.
      text += line.get<std::string>() + " ";
    }
  } else {
    throw RecipeError(r.PathOf("notes"), "must be text or a list of texts, got " + Describe(notes));
  }
  // Shared by the repeats: a text of 4 beats repeated twice starts its second pass at beat 4. The
  // text is parsed afresh each time because the notes carry absolute beats.
  double beat = 0.0;
  for (int i = 0; i < repeat; ++i) {
    std::vector<NoteEvent> pass = ParseNotes(text, r.PathOf("notes"), trackNote, beat);
    t.notes.insert(t.notes.end(), pass.begin(), pass.end());
  }
  // A frequency of 0 marks an "x" note on a track without a note of its own. Layers with an
  // absolute frequency and noise layers can play it; a ratio layer has nothing to multiply.
  for (const NoteEvent& note : t.notes)
    if (note.frequency == 0.0)
      for (const LayerSpec& layer : t.instrument)
        if (layer.relative) throw RecipeError(r.PathOf("notes"), "a note has no pitch for a ratio layer");
  r.Finish();
  return t;
}

SequenceSpec ParseSequence(const json& value, const std::string& path) {
  ObjectReader r(value, path);
  SequenceSpec s;
  s.tempo = r.RequiredNumber("tempo", 20.0, 400.0);
  s.beats = r.RequiredNumber("beats", 0.25, 1024.0);
  s.loop = r.Bool("loop", true);
  const json& tracks = r.Required("tracks");
  if (!tracks.is_array() || tracks.empty()) throw RecipeError(r.PathOf("tracks"), "must be a non-empty list of tracks");
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    const std::string trackPath = fmt::format("{}[{}]", r.PathOf("tracks"), i);
    s.tracks.push_back(ParseTrack(tracks[i], trackPath));
    // Measures to the end of the last sounding note, so a rest that runs past the sequence is not
    // an error.
    double end = 0.0;
    for (const NoteEvent& note : s.tracks.back().notes) end = std::max(end, note.beat + note.beats);
    // The tolerance absorbs rounding in the summed lengths: three notes of 0.1 beats add up to
    // slightly more than 0.3.
    if (end > s.beats + 1e-9)
      throw RecipeError(trackPath + ".notes",
                        fmt::format("the notes run to beat {}, past the sequence's {} beats", end, s.beats));
  }
  r.Finish();
  return s;
}

}  // namespace

Recipe ParseRecipe(const json& document) {
  ObjectReader r(document, "");
  Recipe recipe;
  // The text is not kept; reading it makes the field known to Finish.
  if (const json* description = r.Get("description"); description != nullptr && !description->is_string())
    throw RecipeError("description", "must be text");
  if (const json* seed = r.Get("seed")) {
    // Refuses negative numbers as well as numbers written with a decimal point.
    if (!seed->is_number_unsigned()) throw RecipeError("seed", "must be a whole number of 0 or more");
    recipe.seed = seed->get<std::uint64_t>();
  }
  recipe.peak = r.Number("peak", recipe.peak, 0.01, 1.0);
  recipe.fadeOut = r.Number("fadeOut", recipe.fadeOut, 0.0, 10.0);
  if (const json* layers = r.Get("layers")) recipe.layers = ParseLayers(*layers, "layers", false);
  if (const json* sequence = r.Get("sequence")) recipe.sequence = ParseSequence(*sequence, "sequence");
  r.Finish();
  // Checked after Finish, so a misspelt "layer" is reported under its own name rather than as
  // missing layers.
  if (recipe.layers.empty() && !recipe.sequence) throw RecipeError("layers", "a recipe needs layers or a sequence");
  return recipe;
}

Recipe ParseRecipeText(const std::string& text) {
  json document;
  try {
    document = json::parse(text);
  } catch (const json::parse_error& e) {
    // Converts the library's exception so that callers have a single error type to catch. The path
    // is empty because the fault concerns the whole text.
    throw RecipeError("", std::string("not valid JSON: ") + e.what());
  }
  return ParseRecipe(document);
}

double NoteFrequency(const std::string& name) {
  // Semitones above C, since octave numbers change at C and not at A.
  static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  std::size_t at = 0;
  if (name.empty() || name[0] < 'A' || name[0] > 'G') throw std::invalid_argument("note name: " + name);
  int semitone = kSemitones[name[0] - 'A'];
  ++at;
  if (at < name.size() && (name[at] == '#' || name[at] == 'b')) {
    // May step outside the octave, which the sum below handles: Cb4 gives 60 - 1 = 59, the same as
    // B3.
    semitone += name[at] == '#' ? 1 : -1;
    ++at;
  }
  const std::string octaveText = name.substr(at);
  const bool digit = octaveText.size() == 1 && octaveText[0] >= '0' && octaveText[0] <= '9';
  // Octaves run from -1 to 9; an empty octave or trailing characters are refused here.
  if (!digit && octaveText != "-1") throw std::invalid_argument("note name: " + name);
  const int octave = std::atoi(octaveText.c_str());
  // C4 gives (4 + 1) * 12 + 0 = 60 and A4 gives 69, the reference at 440 Hz; 12 semitones up
  // double the frequency.
  const int midi = (octave + 1) * 12 + semitone;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

}  // namespace synth
