#pragma once

#include "engine/render/painter.h"

#include <vector>

namespace engine {

class Camera;

/// What a renderer draws with in one frame: the painter and the camera's
/// mapping of world points to output pixels (origin top-left, y down).
class DrawContext {
 public:
  DrawContext(Painter& painter, const Camera* camera);

  Painter& painter() { return painter_; }
  /// Output pixels of a world point.
  Vector2 ToPixels(Vector3 world) const;
  /// Output pixels per world unit.
  float pixelsPerUnit() const { return scale_; }

  /// Scratch buffers renderers fill and hand to the painter.
  std::vector<PaintVertex> vertices;
  std::vector<int> indices;
  /// Appends a quad of four corners (in order around it) to the scratch buffers.
  void AddQuad(const Vector2 corners[4], const Vector2 uvs[4], const Color& color);
  /// Draws and empties the scratch buffers.
  void Flush(const Image* image);

 private:
  Painter& painter_;
  Vector2 centre_;
  Vector2 half_;
  float scale_;
  float cos_ = 1, sin_ = 0;
};

/// A colour as 8-bit channels for a vertex.
void PackColor(const Color& c, PaintVertex& v);

}  // namespace engine
