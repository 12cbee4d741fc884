#include "engine/physics2d/convex_decomposition.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool PointInTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

bool IsConvex(const Polygon2D& poly) {
  const size_t n = poly.size();
  for (size_t i = 0; i < n; ++i)
    if (Cross(poly[i], poly[(i + 1) % n], poly[(i + 2) % n]) < 0) return false;
  return true;
}

/// Ear clipping of a counter-clockwise polygon into triangles.
std::vector<Polygon2D> Triangulate(const Polygon2D& poly) {
  std::vector<Polygon2D> triangles;
  std::vector<size_t> idx(poly.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  size_t guard = 0;
  while (idx.size() > 3 && guard < idx.size()) {
    bool clipped = false;
    for (size_t i = 0; i < idx.size(); ++i) {
      const size_t ip = idx[(i + idx.size() - 1) % idx.size()], ic = idx[i], in = idx[(i + 1) % idx.size()];
      const Vector2 a = poly[ip], b = poly[ic], c = poly[in];
      if (Cross(a, b, c) <= 0) continue;  // reflex or flat corner
      bool inside = false;
      for (size_t k : idx) {
        if (k == ip || k == ic || k == in) continue;
        if (PointInTriangle(poly[k], a, b, c)) {
          inside = true;
          break;
        }
      }
      if (inside) continue;
      triangles.push_back({a, b, c});
      idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    // A polygon that crosses itself has no ear left: keep the hull of the rest.
    guard = clipped ? 0 : idx.size();
  }
  Polygon2D rest;
  for (size_t k : idx) rest.push_back(poly[k]);
  if (rest.size() == 3) {
    triangles.push_back(rest);
  } else if (rest.size() > 3) {
    std::sort(rest.begin(), rest.end(), [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    Polygon2D hull(2 * rest.size());
    size_t k = 0;
    for (size_t i = 0; i < rest.size(); ++i) {
      while (k >= 2 && Cross(hull[k - 2], hull[k - 1], rest[i]) <= 0) --k;
      hull[k++] = rest[i];
    }
    for (size_t i = rest.size() - 1, t = k + 1; i > 0; --i) {
      while (k >= t && Cross(hull[k - 2], hull[k - 1], rest[i - 1]) <= 0) --k;
      hull[k++] = rest[i - 1];
    }
    hull.resize(k > 0 ? k - 1 : 0);
    if (hull.size() >= 3) {
      for (size_t i = 1; i + 1 < hull.size(); ++i) triangles.push_back({hull[0], hull[i], hull[i + 1]});
    }
  }
  return triangles;
}

/// Merges two counter-clockwise polygons along a shared edge when the result
/// stays convex and small enough for Box2D.
bool TryMerge(const Polygon2D& a, const Polygon2D& b, Polygon2D& merged) {
  if (a.size() + b.size() - 2 > static_cast<size_t>(b2_maxPolygonVertices)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const Vector2 p = a[i], q = a[(i + 1) % a.size()];
    for (size_t j = 0; j < b.size(); ++j) {
      if (b[j] != q || b[(j + 1) % b.size()] != p) continue;
      merged.clear();
      // a from q round to p, then b from p round to q, skipping the shared edge.
      for (size_t k = 0; k < a.size(); ++k) merged.push_back(a[(i + 1 + k) % a.size()]);
      for (size_t k = 2; k < b.size(); ++k) merged.push_back(b[(j + k) % b.size()]);
      return IsConvex(merged);
    }
  }
  return false;
}

}  // namespace

float SignedArea(const Polygon2D& polygon) {
  float area = 0;
  for (size_t i = 0, n = polygon.size(); i < n; ++i) {
    const Vector2 a = polygon[i], b = polygon[(i + 1) % n];
    area += a.x * b.y - b.x * a.y;
  }
  return area * 0.5f;
}

Polygon2D CleanPolygon(const Polygon2D& polygon, float weld) {
  Polygon2D out;
  for (Vector2 p : polygon) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    if (!out.empty() && glm::distance(out.back(), p) < weld) continue;
    out.push_back(p);
  }
  while (out.size() > 1 && glm::distance(out.front(), out.back()) < weld) out.pop_back();
  // Passes drop the points that lie on the line through their neighbours until none does.
  // Within a pass, a dropped point's successor is kept unexamined (its predecessor changed
  // under it) and the ring wraps: the first point's predecessor is the last, the last
  // point's successor the first kept one. A pass copies what stays once, so a long
  // straight run of pixel corners costs linear time per pass, not a shift per point.
  const auto straight = [weld](Vector2 a, Vector2 b, Vector2 c) {
    return std::fabs(Cross(a, b, c)) <= weld * std::max(glm::distance(a, c), weld);
  };
  bool changed = true;
  Polygon2D kept;
  while (changed && out.size() >= 3) {
    changed = false;
    kept.clear();
    const size_t n = out.size();
    size_t j = 0;  // the next point of `out` this pass examines; kept holds those before it
    while (j < n && kept.size() + (n - j) >= 3) {
      const Vector2 a = kept.empty() ? out[n - 1] : kept.back();
      const Vector2 c = j + 1 < n ? out[j + 1] : kept.front();
      if (!straight(a, out[j], c)) {
        kept.push_back(out[j++]);
        continue;
      }
      changed = true;
      if (++j < n) kept.push_back(out[j++]);
    }
    kept.insert(kept.end(), out.begin() + static_cast<std::ptrdiff_t>(j), out.end());
    out.swap(kept);
  }
  return out;
}

bool DecomposeConvex(const Polygon2D& polygon, std::vector<Polygon2D>& pieces, std::string& error) {
  Polygon2D poly = CleanPolygon(polygon, 1e-5f);
  if (poly.size() < 3) {
    error = "the polygon has fewer than three distinct points that are not on one line";
    return false;
  }
  if (SignedArea(poly) < 0) std::reverse(poly.begin(), poly.end());
  std::vector<Polygon2D> parts;
  if (IsConvex(poly) && poly.size() <= static_cast<size_t>(b2_maxPolygonVertices)) parts.push_back(poly);
  else parts = Triangulate(poly);
  // Greedy merging of neighbours into larger convex pieces (fewer fixtures).
  bool merged = true;
  Polygon2D candidate;
  while (merged) {
    merged = false;
    for (size_t i = 0; i < parts.size() && !merged; ++i)
      for (size_t j = i + 1; j < parts.size() && !merged; ++j)
        if (TryMerge(parts[i], parts[j], candidate)) {
          parts[i] = CleanPolygon(candidate, 1e-6f);
          parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
        }
  }
  for (Polygon2D& p : parts)
    if (p.size() >= 3 && SignedArea(p) > 0) pieces.push_back(std::move(p));
  if (pieces.empty()) {
    error = "the polygon has no area";
    return false;
  }
  return true;
}

bool MakeBox2DPolygon(const std::vector<b2Vec2>& points, b2PolygonShape& out) {
  if (points.size() < 3 || points.size() > static_cast<size_t>(b2_maxPolygonVertices)) return false;
  // Box2D welds points closer than half the linear slop; count what survives.
  std::vector<b2Vec2> kept;
  const float weld = 0.5f * b2_linearSlop;
  for (const b2Vec2& p : points) {
    bool unique = true;
    for (const b2Vec2& k : kept)
      if (b2DistanceSquared(p, k) < weld * weld) unique = false;
    if (unique) kept.push_back(p);
  }
  if (kept.size() < 3) return false;
  float area = 0;
  for (size_t i = 0; i < kept.size(); ++i) area += b2Cross(kept[i], kept[(i + 1) % kept.size()]);
  if (std::fabs(area) * 0.5f <= 16 * b2_epsilon) return false;
  out.Set(kept.data(), static_cast<int32>(kept.size()));
  return true;
}

}  // namespace engine
