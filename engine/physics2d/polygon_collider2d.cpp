/*
 * Turns an outline into Box2D polygons in stages: UpdatePaths takes authored points or traces a
 * sprite into paths_, DecomposeConvex cuts these into pieces_, and BuildShapes places the pieces
 * in the body's frame. Results are kept between builds; piecesValid_ must be cleared whenever
 * paths_ changes, or old pieces would be used.
 */
#include "engine/physics2d/polygon_collider2d.h"

#include "engine/core/game_object.h"

namespace engine {
namespace {

// A static inside a function is made on first use, so the source can be installed at any point of
// start-up.
PolygonCollider2D::SpriteSource& Source() {
  static PolygonCollider2D::SpriteSource source;
  return source;
}

}  // namespace

void PolygonCollider2D::SetSpriteSource(SpriteSource source) { Source() = std::move(source); }

// An empty list does not give an empty collider: UpdatePaths then falls back to tracing the
// sprite.
void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
  points_ = std::move(points);
  fromSprite_ = false;
  keptSprite_.reset();
  Rebuild();
}

void PolygonCollider2D::GenerateFromSprite() {
  fromSprite_ = true;
  // When there is no source or no sprite, keptSprite_ stays null and the next build asks again.
  keptSprite_ = Source() ? Source()(gameObject()) : nullptr;
  Rebuild();
}

bool PolygonCollider2D::UpdatePaths(std::string& error) {
  if (!fromSprite_ && !points_.empty()) {
    // points_ is public and can change without SetPoints, so the contents are compared.
    if (tracedSprite_ || !piecesValid_ || paths_.size() != 1 || paths_[0] != points_) {
      paths_ = {points_};
      piecesValid_ = false;
    }
    tracedSprite_.reset();
    return true;
  }
  std::shared_ptr<const SpriteImage> sprite = keptSprite_ ? keptSprite_ : Source() ? Source()(gameObject()) : nullptr;
  if (!sprite) {
    error = fromSprite_ ? "the object shows no sprite to trace" : "the polygon has no points and no sprite to trace";
    return false;
  }
  // Tracing is costly; a collider switched off and on again keeps its outline.
  if (sprite != tracedSprite_) {
    // The memo belongs to the sprite image, so colliders that share the image trace it once.
    TracedOutlines* memo = sprite->traced.get();
    if (!memo || !memo->paths) {
      paths_ = TraceOutlines(*sprite);
      if (memo) memo->paths = paths_;
    } else {
      paths_ = *memo->paths;
    }
    tracedSprite_ = sprite;
    piecesValid_ = false;
  }
  if (paths_.empty()) {
    error = "the sprite has no opaque pixels to trace";
    return false;
  }
  return true;
}

bool PolygonCollider2D::BuildShapes(const ShapeFrame& frame, std::vector<ShapeDef>& out, std::string& error) {
  if (!UpdatePaths(error)) return false;
  if (!piecesValid_) {
    // The pieces of a sprite's outline are remembered with the outline.
    TracedOutlines* memo = tracedSprite_ ? tracedSprite_->traced.get() : nullptr;
    if (memo && memo->pieces) {
      pieces_ = *memo->pieces;
    } else {
      pieces_.clear();
      for (const Polygon2D& path : paths_) {
        std::vector<Polygon2D> pieces;
        // Leaving here keeps piecesValid_ false and the memo unfilled, so the next build tries
        // again.
        if (!DecomposeConvex(path, pieces, error)) return false;
        pieces_.insert(pieces_.end(), pieces.begin(), pieces.end());
      }
      if (memo) memo->pieces = pieces_;
    }
    piecesValid_ = true;
  }
  for (const Polygon2D& piece : pieces_) {
    std::vector<b2Vec2> points;
    for (Vector2 p : piece) points.push_back(frame.Point(offset_ + p));
    b2PolygonShape shape;
    // Slivers too thin for Box2D add nothing to the shape and are left out.
    if (MakeBox2DPolygon(points, shape)) out.emplace_back(shape);
  }
  if (out.empty()) {
    error = "the polygon is too small for Box2D";
    return false;
  }
  return true;
}

}  // namespace engine
