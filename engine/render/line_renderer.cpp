/*
 * Keeps a list of points and draws it as a strip of constant or tapering width. Draw projects the
 * points to pixels first and does all joint geometry there, emitting two vertices per point and
 * two triangles per segment. The point setters never change the list's length except
 * SetPositionCount, which therefore has to come before SetPosition or SetPositions.
 */
#include "engine/render/line_renderer.h"

#include "engine/core/debug.h"
#include "engine/core/transform.h"
#include "engine/render/draw_context.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

// A negative count empties the list.
void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<size_t>(std::max(0, count))); }

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index < 0 || index >= positionCount()) {
    Debug::LogWarning("LineRenderer.SetPosition index " + std::to_string(index) + " out of bounds");
    return;
  }
  positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return {0, 0, 0};
  return positions[static_cast<size_t>(index)];
}

// Surplus input points are dropped; when there are too few, the remaining old points stay.
void LineRenderer::SetPositions(const std::vector<Vector3>& points) {
  const size_t n = std::min(points.size(), positions.size());
  std::copy(points.begin(), points.begin() + static_cast<long>(n), positions.begin());
}

void LineRenderer::Draw(DrawContext& context) {
  const size_t n = positions.size();
  if (n < 2 || color.a <= 0) return;
  std::vector<Vector2> pts(n);
  const Transform& t = transform();
  for (size_t i = 0; i < n; ++i)
    pts[i] = context.ToPixels(useWorldSpace ? positions[i] : t.TransformPoint(positions[i]));
  PaintVertex proto{0, 0, 0, 0, 0, 0, 0, 0};
  PackColor(color, proto);
  const auto direction = [&](size_t a, size_t b) {
    const Vector2 d = pts[b] - pts[a];
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // Coincident points give a zero direction instead of a division by zero.
    return len > 1e-6f ? d / len : Vector2(0, 0);
  };
  for (size_t i = 0; i < n; ++i) {
    // The joint's offset is the mean of the neighbouring segments' normals,
    // lengthened so the strip keeps its width through the bend (capped at 4x).
    const Vector2 dIn = i > 0 ? direction(i - 1, i) : direction(i, i + 1);
    // The end points have one neighbouring segment, so both directions are the same there and the
    // joint is square.
    const Vector2 dOut = i + 1 < n ? direction(i, i + 1) : dIn;
    Vector2 normal(-(dIn.y + dOut.y), dIn.x + dOut.x);
    const float len = std::sqrt(normal.x * normal.x + normal.y * normal.y);
    // A line that doubles straight back has normals that cancel out; the incoming segment's normal
    // stands in.
    normal = len > 1e-6f ? normal / len : Vector2(-dIn.y, dIn.x);
    const Vector2 segNormal(-dOut.y, dOut.x);
    // Dividing by this cosine widens the joint: at a right-angle bend it is about 0.707, so the
    // offset grows about 1.41 times.
    const float cosHalf = std::max(0.25f, std::abs(normal.x * segNormal.x + normal.y * segNormal.y));
    const float f = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
    const float halfWidth = mathf::Lerp(startWidth, endWidth, f) * 0.5f * context.pixelsPerUnit() / cosHalf;
    for (float side : {-1.0f, 1.0f}) {
      PaintVertex v = proto;
      v.x = pts[i].x + normal.x * halfWidth * side;
      v.y = pts[i].y + normal.y * halfWidth * side;
      context.vertices.push_back(v);
    }
  }
  // The strip as triangles: each pair of joints makes a quad.
  for (int i = 0; i + 1 < static_cast<int>(n); ++i) {
    // Joint i owns vertices 2i and 2i + 1. Numbering starts at 0, so the context's vertex list
    // must be empty when Draw begins.
    const int a = 2 * i;
    for (int k : {a, a + 1, a + 3, a, a + 3, a + 2}) context.indices.push_back(k);
  }
  context.Flush(nullptr);
}

}  // namespace engine
