/*
 * Turns a layer name into the sorting layer field, logging names that fail to parse.
 */
#include "engine/render/renderer.h"

#include "engine/core/debug.h"

namespace engine {

void Renderer::SetSortingLayerName(const std::string& name) {
  if (!ParseSortingLayer(name, sortingLayer)) Debug::LogWarning("Unknown sorting layer '" + name + "'");
}

}  // namespace engine
