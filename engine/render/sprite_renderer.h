#pragma once

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

/// Draws a sprite at its object's transform, tinted by `color`, optionally mirrored.
class SpriteRenderer : public Renderer {
 public:
  SpriteHandle sprite;
  bool flipX = false;
  bool flipY = false;

  void Draw(DrawContext& context) override;
  /// The four world corners of the drawn sprite (bottom-left, top-left, top-right, bottom-right).
  void WorldCorners(Vector3 out[4]) const;
};

}  // namespace engine
