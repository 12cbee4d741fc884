#pragma once

#include "engine/render/renderer.h"

namespace engine {

/// Draws the glyph mesh of the TextMesh on the same object, tinted by both colours.
class MeshRenderer : public Renderer {
 public:
  void Draw(DrawContext& context) override;
};

}  // namespace engine
