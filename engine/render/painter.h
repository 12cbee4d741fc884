#pragma once

#include "engine/core/math.h"
#include "engine/render/image.h"

#include <cstdint>

namespace engine {

/// A vertex in output pixels (origin top-left, y down) with a straight colour
/// and texture coordinates in [0, 1].
struct PaintVertex {
  float x, y;
  std::uint8_t r, g, b, a;
  float u, v;
};

/// What the shared drawing code draws with. Each back end (window, off-screen
/// surface, the web) supplies one; it keeps textures for images by their id.
class Painter {
 public:
  virtual ~Painter() = default;
  /// Size of the drawing area in pixels (the design resolution).
  virtual Vector2 size() const = 0;
  /// Fills the whole drawing area.
  virtual void Clear(const Color& color) = 0;
  /// Draws indexed triangles, textured by `image` (nullptr: plain colour),
  /// alpha-blended over what is there.
  virtual void DrawTriangles(const Image* image, const PaintVertex* vertices, int vertexCount, const int* indices,
                             int indexCount) = 0;
  /// Completes what was drawn since the last Clear; a painter may draw later than
  /// asked until then. Reading the pixels back completes them too.
  virtual void Finish() {}
  /// Reads the drawing area back as RGBA; false when the back end cannot.
  virtual bool ReadPixels(Image& out) = 0;
};

}  // namespace engine
