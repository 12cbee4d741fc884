/*
 * Maps sorting layers to draw ranks by a switch, and to and from names by searching one shared
 * table.
 */
#include "engine/render/sorting_layer.h"

namespace engine {

// Enum values can't serve as ranks: Default is 0 there but ranks 1, above Background.
int SortingRank(SortingLayer layer) {
  switch (layer) {
    case SortingLayer::Background: return 0;
    case SortingLayer::Default: return 1;
    case SortingLayer::Foreground: return 2;
    case SortingLayer::UI: return 3;
  }
  return 1;
}

bool ParseSortingLayer(const std::string& name, SortingLayer& out) {
  for (const auto& [value, text] : EnumNames<SortingLayer>::names)
    if (name == text) {
      out = value;
      return true;
    }
  // No match leaves out unchanged.
  return false;
}

const char* SortingLayerName(SortingLayer layer) {
  for (const auto& [value, text] : EnumNames<SortingLayer>::names)
    if (value == layer) return text;
  return "Default";
}

}  // namespace engine
