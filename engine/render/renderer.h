#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/sorting_layer.h"

namespace engine {

class DrawContext;

/// Anything drawn in the world. Drawn by sorting layer, then `sortingOrder`,
/// then scene order; switched off, it is not drawn.
class Renderer : public Behaviour {
 public:
  Color color = Color::White();
  SortingLayer sortingLayer = SortingLayer::Default;
  int sortingOrder = 0;

  /// The layer by name; an unknown name is a warning and changes nothing.
  void SetSortingLayerName(const std::string& name);
  const char* sortingLayerName() const { return SortingLayerName(sortingLayer); }

  /// Draws this renderer's geometry for the current frame.
  virtual void Draw(DrawContext& context) = 0;
};

}  // namespace engine
