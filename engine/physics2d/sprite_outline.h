#pragma once

#include "engine/core/math.h"
#include "engine/physics2d/convex_decomposition.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

/// The outlines traced from one sprite's pixels with the default options, kept
/// for as long as the sprite lives and shared by every copy of its pixels: a
/// level that is loaded again, or a second collider on the same picture, does
/// not trace it again.
struct TracedOutlines {
  std::optional<std::vector<Polygon2D>> paths;
  /// `paths` cut into convex pieces, once a collider has cut them.
  std::optional<std::vector<Polygon2D>> pieces;
};

/// The pixels of a sprite as the outline tracer reads them: RGBA bytes, the top
/// row first (as image files store them), how many pixels make one world unit
/// and the pivot as a fraction of the size ((0, 0) bottom-left).
struct SpriteImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  float pixelsPerUnit = 100;
  Vector2 pivot{0.5f, 0.5f};
  /// Where the outlines of these pixels are remembered once traced; none: traced each time.
  std::shared_ptr<TracedOutlines> traced;

  std::uint8_t Alpha(int x, int yFromTop) const {
    return rgba[(static_cast<size_t>(yFromTop) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4 + 3];
  }
};

struct OutlineOptions {
  /// Pixels with at least this alpha are solid.
  std::uint8_t alphaThreshold = 128;
  /// Largest distance, in pixels, between the traced and the simplified outline.
  float tolerance = 1.0f;
};

/// The outlines of the solid islands of a sprite, counter-clockwise, in world
/// units around its pivot: one polygon per island. Holes inside an island are
/// filled. An empty or malformed image gives no outline.
std::vector<Polygon2D> TraceOutlines(const SpriteImage& image, const OutlineOptions& options = {});

}  // namespace engine
