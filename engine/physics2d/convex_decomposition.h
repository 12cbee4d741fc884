#pragma once

#include "engine/core/math.h"

#include <box2d/box2d.h>

#include <string>
#include <vector>

namespace engine {

using Polygon2D = std::vector<Vector2>;

/// Signed area: positive for counter-clockwise polygons.
float SignedArea(const Polygon2D& polygon);

/// The polygon without repeated points (closer than `weld`) and without points
/// on a straight line between their neighbours.
Polygon2D CleanPolygon(const Polygon2D& polygon, float weld);

/// Splits a simple polygon of either winding into convex counter-clockwise
/// pieces of at most b2_maxPolygonVertices points. False, with `error` set,
/// when the polygon has fewer than three distinct points or no area.
bool DecomposeConvex(const Polygon2D& polygon, std::vector<Polygon2D>& pieces, std::string& error);

/// Makes a Box2D polygon from a convex piece already in the body frame; false
/// for pieces Box2D would weld away or find without area.
bool MakeBox2DPolygon(const std::vector<b2Vec2>& points, b2PolygonShape& out);

}  // namespace engine
