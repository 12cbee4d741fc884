#pragma once

#include "engine/serial/field_codec.h"

#include <string>

namespace engine {

/// The sorting layers, drawn Background, Default, Foreground, UI.
enum class SortingLayer { Default, Background, Foreground, UI };

/// Draw rank of a layer: higher draws over lower.
int SortingRank(SortingLayer layer);
/// The layer of a name; false for an unknown name.
bool ParseSortingLayer(const std::string& name, SortingLayer& out);
const char* SortingLayerName(SortingLayer layer);

template <>
struct EnumNames<SortingLayer> {
  static constexpr std::pair<SortingLayer, const char*> names[] = {{SortingLayer::Default, "Default"},
                                                                   {SortingLayer::Background, "Background"},
                                                                   {SortingLayer::Foreground, "Foreground"},
                                                                   {SortingLayer::UI, "UI"}};
};

}  // namespace engine
