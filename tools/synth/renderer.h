#pragma once

#include "tools/synth/random.h"
#include "tools/synth/recipe.h"

#include <vector>

namespace synth {

/// How one layer is played: where, how loud and, inside a sequence, at which note.
struct LayerPlacement {
  /// Seconds from the output's start to the layer's own start offset.
  double time = 0.0;
  double gain = 1.0;
  /// Multiplies the layer's pitches and filter cutoffs.
  double pitchScale = 1.0;
  /// The note's pitch in Hz, for layers whose pitch is relative to it.
  double noteFrequency = 0.0;
  /// The note's gate in seconds, used when the layer gives no length of its own.
  double noteGate = 0.0;
};

/// Adds one layer, with all its repeats, into `out` (grown as needed). `random`
/// seeds the layer's noise and jitter.
void RenderLayer(const LayerSpec& layer, const LayerPlacement& placement, Random random, double sampleRate,
                 std::vector<double>& out);

/// Renders a whole recipe: its layers, then its sequence, with the DC offset removed,
/// scaled to the recipe's peak, and (unless it loops) trimmed of trailing silence
/// and faded out.
std::vector<double> RenderRecipe(const Recipe& recipe, double sampleRate);

}  // namespace synth
