/*
 * Places the sprite's rectangle around its pivot, carries it through the object's transform into
 * pixels and queues it as one tinted quad.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/core/transform.h"
#include "engine/render/draw_context.h"

namespace engine {

void SpriteRenderer::WorldCorners(Vector3 out[4]) const {
  const Vector2 size = sprite->worldSize();
  // A pivot of (0.5, 0.5) and a size of (2, 1) give corners from (-1, -0.5) to (1, 0.5).
  const Vector2 lo = -sprite->pivot() * size;
  const Vector2 hi = lo + size;
  const Vector2 local[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
  const Transform& t = transform();
  for (int i = 0; i < 4; ++i) out[i] = t.TransformPoint(Vector3(local[i], 0));
}

void SpriteRenderer::Draw(DrawContext& context) {
  // Must come before WorldCorners, which dereferences the sprite unchecked.
  if (!sprite || color.a <= 0) return;
  Vector3 world[4];
  WorldCorners(world);
  Vector2 corners[4];
  for (int i = 0; i < 4; ++i) corners[i] = context.ToPixels(world[i]);
  const Vector2 uvs[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};  // image rows run top to bottom
  context.AddQuad(corners, uvs, color);
  context.Flush(&sprite->Mirrored(flipX, flipY));
}

}  // namespace engine
