// vantor-synth: renders a sound recipe (JSON) into a 16-bit mono WAV file.

#include "tools/synth/recipe.h"
#include "tools/synth/renderer.h"
#include "tools/synth/wav_file.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

constexpr int kSampleRate = 44100;

// Takes the recipe from text to samples to PCM to file and returns the process exit code. A recipe
// that cannot be read or parsed stops it before the output is touched.
int Run(const std::string& recipePath, const std::string& outputPath, bool stats) {
  std::ifstream in(recipePath, std::ios::binary);
  if (!in) {
    fmt::print(stderr, "vantor-synth: {}: cannot open the recipe\n", recipePath);
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // Declared outside the try block because rendering needs it after parsing has succeeded.
  synth::Recipe recipe;
  try {
    recipe = synth::ParseRecipeText(text.str());
  } catch (const synth::RecipeError& e) {
    fmt::print(stderr, "vantor-synth: {}: {}\n", recipePath, e.what());
    return 1;
  }
  // The same rate goes to the renderer and to the WAV writer; if they differed, the sound would
  // play at the wrong speed and pitch.
  const std::vector<double> samples = synth::RenderRecipe(recipe, kSampleRate);
  const std::vector<std::int16_t> pcm = synth::ToPcm16(samples);
  try {
    synth::WriteWav(outputPath, pcm, kSampleRate);
  } catch (const std::runtime_error& e) {
    fmt::print(stderr, "vantor-synth: {}\n", e.what());
    return 1;
  }
  if (stats) {
    double peak = 0.0;
    double sum = 0.0;
    // Measured on the rendered doubles, before their conversion to 16 bits.
    for (double s : samples) {
      peak = std::fmax(peak, std::fabs(s));
      sum += s * s;
    }
    // An empty result has an RMS of 0 rather than a division by zero.
    const double rms = samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
    fmt::print("{}: {:.3f} s, peak {:.3f}, rms {:.3f}\n", outputPath, static_cast<double>(samples.size()) / kSampleRate,
               peak, rms);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Renders a sound recipe into a 16-bit mono WAV file at 44100 Hz."};
  std::string recipePath;
  std::string outputPath;
  bool stats = false;
  app.add_option("recipe", recipePath, "the recipe (JSON)")->required();
  app.add_option("-o,--output", outputPath, "the WAV file to write")->required();
  app.add_flag("--stats", stats, "print the length, peak and RMS of the result");
  // Returns from main by itself on bad arguments and after printing the help.
  CLI11_PARSE(app, argc, argv);
  return Run(recipePath, outputPath, stats);
}
