/*
 * Turns the points into a run of two-sided Box2D edges, one for each pair of neighbours that
 * remains after invalid and crowded points are dropped.
 */
#include "engine/physics2d/edge_collider2d.h"

namespace engine {

void EdgeCollider2D::SetPoints(std::vector<Vector2> points) {
  points_ = std::move(points);
  Rebuild();
}

bool EdgeCollider2D::BuildShapes(const ShapeFrame& frame, std::vector<ShapeDef>& out, std::string& error) {
  std::vector<b2Vec2> chain;
  for (Vector2 p : points_) {
    const b2Vec2 q = frame.Point(offset_ + p);
    if (!q.IsValid()) continue;
    // Measured from the last kept point: with a slop of 0.005, x = 0, 0.003, 0.006 keeps the first
    // and third.
    if (chain.empty() || b2DistanceSquared(chain.back(), q) > b2_linearSlop * b2_linearSlop) chain.push_back(q);
  }
  if (chain.size() < 2) {
    error = "an edge needs two distinct points";
    return false;
  }
  for (size_t i = 0; i + 1 < chain.size(); ++i) {
    b2EdgeShape edge;
    edge.SetTwoSided(chain[i], chain[i + 1]);
    out.emplace_back(edge);
  }
  return true;
}

}  // namespace engine
