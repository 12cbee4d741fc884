#pragma once

#include "engine/core/math.h"
#include "engine/render/painter.h"
#include "engine/ui/rect.h"

#include <vector>

namespace engine {

class GlyphMesh;

/// What UI elements draw with: the renderer's painter, addressed in screen
/// pixels (origin bottom-left, y up) like every UI rectangle.
class UiPaint {
 public:
  explicit UiPaint(Painter& painter);

  /// A rectangle of plain colour.
  void FillRect(const Rect& screen, const Color& color);
  /// Part of an image (texture coordinates, v down: uvMin is the top-left) stretched
  /// over a rectangle; nullptr draws plain colour.
  void DrawImage(const Image* image, const Rect& screen, Vector2 uvMin, Vector2 uvMax, const Color& color);
  /// A glyph mesh whose mesh units are screen pixels, with its origin at `origin`.
  void DrawGlyphs(const GlyphMesh& mesh, Vector2 origin, const Color& color);

 private:
  PaintVertex Vertex(Vector2 screen, Vector2 uv, const Color& color) const;
  void Flush(const Image* image);

  Painter& painter_;
  float height_;
  std::vector<PaintVertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace engine
