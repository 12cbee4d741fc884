/*
 * Maps world points to the painter's output pixels and gathers textured quads into one triangle
 * batch. The constructor reads the camera once, so later camera changes need a new context. Quads
 * pile up in the shared buffers until Flush draws them all with a single image, so a change of
 * image needs a Flush first.
 */
#include "engine/render/draw_context.h"

#include "engine/core/transform.h"
#include "engine/render/camera.h"

#include <cmath>

namespace engine {

DrawContext::DrawContext(Painter& painter, const Camera* camera) : painter_(painter) {
  const Vector2 size = painter.size();
  half_ = size * 0.5f;
  const float orthoSize = camera ? camera->orthographicSize : 5.0f;
  // Scaled by output height alone: 720 pixels at size 5 give 72 per unit, and a wider output shows
  // more world.
  scale_ = size.y / (2 * orthoSize);
  if (camera) {
    const Vector3 p = camera->transform().position();
    centre_ = {p.x, p.y};
    const float a = -camera->transform().angleZ() * mathf::kDeg2Rad;
    cos_ = std::cos(a);
    sin_ = std::sin(a);
  } else {
    centre_ = {0, 0};
  }
}

Vector2 DrawContext::ToPixels(Vector3 world) const {
  const float dx = world.x - centre_.x, dy = world.y - centre_.y;
  const float x = dx * cos_ - dy * sin_;
  const float y = dx * sin_ + dy * cos_;
  // Output y runs down, hence the minus.
  return {half_.x + x * scale_, half_.y - y * scale_};
}

void PackColor(const Color& c, PaintVertex& v) {
  // Adding 0.5 makes the cast round: 0.5 becomes 128, not 127.
  v.r = static_cast<std::uint8_t>(mathf::Clamp01(c.r) * 255.0f + 0.5f);
  v.g = static_cast<std::uint8_t>(mathf::Clamp01(c.g) * 255.0f + 0.5f);
  v.b = static_cast<std::uint8_t>(mathf::Clamp01(c.b) * 255.0f + 0.5f);
  v.a = static_cast<std::uint8_t>(mathf::Clamp01(c.a) * 255.0f + 0.5f);
}

void DrawContext::AddQuad(const Vector2 corners[4], const Vector2 uvs[4], const Color& color) {
  const int base = static_cast<int>(vertices.size());
  for (int i = 0; i < 4; ++i) {
    PaintVertex v{corners[i].x, corners[i].y, 0, 0, 0, 0, uvs[i].x, uvs[i].y};
    PackColor(color, v);
    vertices.push_back(v);
  }
  // Two triangles share the diagonal 0-2; a second quad, with base 4, adds 4, 5, 6, 4, 6, 7.
  for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
}

void DrawContext::Flush(const Image* image) {
  painter_.DrawTriangles(image, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                         static_cast<int>(indices.size()));
  vertices.clear();
  indices.clear();
}

}  // namespace engine
