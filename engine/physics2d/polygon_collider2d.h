#pragma once

#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/convex_decomposition.h"
#include "engine/physics2d/sprite_outline.h"

#include <functional>
#include <memory>

namespace engine {

/// A polygon collider: one authored outline (`points`, either winding, concave
/// allowed), or the outlines of the object's sprite (`fromSprite`, or no points
/// at all), split into convex pieces for Box2D. An authored sprite collider
/// traces whatever sprite the object shows when it is built; one made by
/// GenerateFromSprite keeps the outline of the sprite shown at that call.
class PolygonCollider2D final : public Collider2D {
 public:
  /// Returns the pixels of the sprite an object shows, or nullptr; installed by the renderer.
  using SpriteSource = std::function<std::shared_ptr<const SpriteImage>(const GameObject&)>;
  static void SetSpriteSource(SpriteSource source);

  /// Replaces the outline by authored points.
  void SetPoints(std::vector<Vector2> points);
  /// Traces the outline of the sprite the object shows now and keeps it through
  /// later rebuilds (switched off and on, rescaled), whatever the object shows then.
  void GenerateFromSprite();
  /// The outlines in use (authored or traced), in collider space.
  const std::vector<Polygon2D>& paths() const { return paths_; }
  int pathCount() const { return static_cast<int>(paths_.size()); }

  std::vector<Vector2> points_;
  bool fromSprite_ = false;

 protected:
  bool BuildShapes(const ShapeFrame& frame, std::vector<ShapeDef>& out, std::string& error) override;

 private:
  bool UpdatePaths(std::string& error);

  std::vector<Polygon2D> paths_;
  std::shared_ptr<const SpriteImage> tracedSprite_;
  std::shared_ptr<const SpriteImage> keptSprite_;
  // The convex pieces of paths_, kept while paths_ stay the same: switching a
  // collider off and on again costs no new decomposition.
  std::vector<Polygon2D> pieces_;
  bool piecesValid_ = false;
};

}  // namespace engine
