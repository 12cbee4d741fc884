/*
 * Draws the text of a TextMesh on the same object as one batch: each glyph quad is scaled,
 * transformed and projected to pixels, then all are flushed together with the font's atlas.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/draw_context.h"
#include "engine/render/font.h"
#include "engine/render/text_mesh.h"

namespace engine {

void MeshRenderer::Draw(DrawContext& context) {
  TextMesh* text = GetComponent<TextMesh>();
  if (!text) return;
  const GlyphMesh& mesh = text->drawnMesh();
  if (!mesh.font || mesh.vertices.empty()) return;
  const Color tint{color.r * text->color.r, color.g * text->color.g, color.b * text->color.b, color.a * text->color.a};
  if (tint.a <= 0) return;
  const Transform& t = transform();
  const float scale = text->meshScale();
  Vector2 corners[4], uvs[4];
  // Checking both arrays keeps the loop in range when code has resized the public vertices or uvs;
  // an incomplete last quad is not drawn.
  for (size_t q = 0; q + 3 < mesh.vertices.size() && q + 3 < mesh.uvs.size(); q += 4) {
    for (size_t k = 0; k < 4; ++k) {
      corners[k] = context.ToPixels(t.TransformPoint(mesh.vertices[q + k] * scale));
      uvs[k] = mesh.uvs[q + k];
    }
    context.AddQuad(corners, uvs, tint);
  }
  context.Flush(&mesh.font->atlas());
}

}  // namespace engine
