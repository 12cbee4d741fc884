/*
 * Turns rectangles and glyph quads given in screen pixels into indexed triangles, flipping y
 * against the painter's height. A draw that passes its early checks fills the two shared buffers
 * and ends in Flush, which submits and empties them, so nothing is batched between calls.
 */
#include "engine/ui/ui_paint.h"

#include "engine/render/draw_context.h"
#include "engine/render/font.h"
#include "engine/render/glyph_mesh.h"

namespace engine {

UiPaint::UiPaint(Painter& painter) : painter_(painter), height_(painter.size().y) {}

PaintVertex UiPaint::Vertex(Vector2 screen, Vector2 uv, const Color& color) const {
  PaintVertex v{screen.x, height_ - screen.y, 0, 0, 0, 0, uv.x, uv.y};
  PackColor(color, v);
  return v;
}

void UiPaint::Flush(const Image* image) {
  if (!indices_.empty())
    painter_.DrawTriangles(image, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
  vertices_.clear();
  indices_.clear();
}

void UiPaint::FillRect(const Rect& screen, const Color& color) {
  if (screen.size.x <= 0 || screen.size.y <= 0 || color.a <= 0) return;
  DrawImage(nullptr, screen, {0, 0}, {1, 1}, color);
}

void UiPaint::DrawImage(const Image* image, const Rect& screen, Vector2 uvMin, Vector2 uvMax, const Color& color) {
  if (screen.size.x <= 0 || screen.size.y <= 0 || color.a <= 0) return;
  const Vector2 lo = screen.min, hi = screen.max();
  // The corners go bottom-left, top-left, top-right, bottom-right; the low screen edge takes
  // uvMax.y because v runs down.
  vertices_ = {Vertex({lo.x, lo.y}, {uvMin.x, uvMax.y}, color), Vertex({lo.x, hi.y}, {uvMin.x, uvMin.y}, color),
               Vertex({hi.x, hi.y}, {uvMax.x, uvMin.y}, color), Vertex({hi.x, lo.y}, {uvMax.x, uvMax.y}, color)};
  indices_ = {0, 1, 2, 0, 2, 3};
  Flush(image && image->width > 0 ? image : nullptr);
}

void UiPaint::DrawGlyphs(const GlyphMesh& mesh, Vector2 origin, const Color& color) {
  if (!mesh.font || mesh.vertices.empty() || color.a <= 0) return;
  // Stops at the last whole quad that both arrays cover, so leftover vertices or missing uvs are
  // not read.
  for (size_t q = 0; q + 3 < mesh.vertices.size() && q + 3 < mesh.uvs.size(); q += 4) {
    // Indices count from the start of the buffer: the second quad has base 4 and adds 4, 5, 6, 4,
    // 6, 7.
    const int base = static_cast<int>(vertices_.size());
    for (size_t k = 0; k < 4; ++k) {
      const Vector3& p = mesh.vertices[q + k];
      vertices_.push_back(Vertex(origin + Vector2(p.x, p.y), mesh.uvs[q + k], color));
    }
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
  }
  Flush(&mesh.font->atlas());
}

}  // namespace engine
