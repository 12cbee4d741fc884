#pragma once

#include "engine/core/math.h"
#include "engine/render/image.h"

#include <memory>
#include <string>

namespace engine {

/// What the physics module needs to outline a sprite: its straight RGBA pixels
/// (rows top to bottom), size in pixels, pixels per world unit and pivot
/// (fractions of the size from the bottom-left corner).
struct SpritePixels {
  const std::uint8_t* rgba;
  int width;
  int height;
  float pixelsPerUnit;
  Vector2 pivot;
};

/// A picture loaded from a PNG that the build made from content/sprites/NAME.svg,
/// with its pixels per unit and pivot from the optional sidecar NAME.json
/// (`{"pixelsPerUnit": 100, "pivot": [0.5, 0.5]}`, the defaults).
class Sprite {
 public:
  Sprite(std::string path, Image image, float pixelsPerUnit, Vector2 pivot);

  /// The content path it was loaded by, as files name it.
  const std::string& path() const { return path_; }
  const Image& image() const { return image_; }
  /// The picture mirrored as asked (made once, on first use).
  const Image& Mirrored(bool flipX, bool flipY) const;
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  Vector2 pivot() const { return pivot_; }
  /// Size in world units.
  Vector2 worldSize() const { return Vector2(image_.width, image_.height) / pixelsPerUnit_; }
  SpritePixels pixels() const { return {image_.rgba.data(), image_.width, image_.height, pixelsPerUnit_, pivot_}; }

  /// The cached sprite for a content path ("sprites/bird.png"; ".svg" names the
  /// built PNG); an error when it cannot be loaded. A sprite is never null.
  static Outcome<std::shared_ptr<const Sprite>> Load(const std::string& path);
  /// Starts decoding the sprite for `path` on a thread of its own, so that a later Load
  /// (which waits for it) finds it ready; nothing when it is cached or under way. The
  /// browser build, without threads, loads it at once.
  static void Preload(const std::string& path);
  /// A sprite made in code (tests, generated shapes), not cached.
  static std::shared_ptr<const Sprite> FromImage(Image image, float pixelsPerUnit = 100, Vector2 pivot = {0.5f, 0.5f});
  /// Forgets every cached sprite (content reloads, tests).
  static void ClearCache();

 private:
  std::string path_;
  Image image_;
  mutable std::unique_ptr<Image> mirrored_[3];  // x, y, both
  float pixelsPerUnit_;
  Vector2 pivot_;
};

using SpriteHandle = std::shared_ptr<const Sprite>;

}  // namespace engine
