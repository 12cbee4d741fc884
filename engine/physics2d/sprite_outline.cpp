/*
 * Turns the alpha channel of an image into simplified polygons. Pixels become a solid mask, the
 * sides between solid and clear become directed edges, and the edges are chained into closed
 * loops. Counter-clockwise loops are simplified and scaled to world units, while clockwise ones
 * are dropped. Every call traces afresh and leaves `image.traced` alone.
 */
#include "engine/physics2d/sprite_outline.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace engine {
namespace {

struct Corner {
  int x, y;
};

struct Edge {
  Corner from, to;
  bool used = false;
};

/// Douglas-Peucker on the open run points[first..last].
void Simplify(const Polygon2D& points, size_t first, size_t last, float tolerance, std::vector<bool>& keep) {
  if (last <= first + 1) return;
  const Vector2 a = points[first], b = points[last];
  const Vector2 ab = b - a;
  const float len = glm::length(ab);
  float worst = -1;
  size_t at = first;
  for (size_t i = first + 1; i < last; ++i) {
    const Vector2 ap = points[i] - a;
    // Distance to the line through a and b: for (0, 0), (10, 0) and the point (5, 3) it is |10 * 3
    // - 0 * 5| / 10 = 3. Coinciding ends define no line, so the distance to a is used.
    const float d = len > 0 ? std::fabs(ab.x * ap.y - ab.y * ap.x) / len : glm::length(ap);
    if (d > worst) {
      worst = d;
      at = i;
    }
  }
  if (worst <= tolerance) return;
  keep[at] = true;
  Simplify(points, first, at, tolerance, keep);
  Simplify(points, at, last, tolerance, keep);
}

Polygon2D SimplifyClosed(const Polygon2D& loop, float tolerance) {
  if (loop.size() <= 4) return loop;
  // Split at the point farthest from the first, then simplify both halves.
  size_t far = 0;
  float best = -1;
  for (size_t i = 1; i < loop.size(); ++i)
    if (const float d = glm::distance(loop[0], loop[i]); d > best) {
      best = d;
      far = i;
    }
  // Repeating the first point at the end makes the second half an ordinary open run; the output
  // loop leaves the copy out again.
  Polygon2D ring = loop;
  ring.push_back(loop[0]);
  std::vector<bool> keep(ring.size(), false);
  keep[0] = keep[far] = keep[ring.size() - 1] = true;
  Simplify(ring, 0, far, tolerance, keep);
  Simplify(ring, far, ring.size() - 1, tolerance, keep);
  Polygon2D out;
  for (size_t i = 0; i + 1 < ring.size(); ++i)
    if (keep[i]) out.push_back(ring[i]);
  return out;
}

}  // namespace

std::vector<Polygon2D> TraceOutlines(const SpriteImage& image, const OutlineOptions& options) {
  std::vector<Polygon2D> outlines;
  const int w = image.width, h = image.height;
  if (w <= 0 || h <= 0 || image.rgba.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4 ||
      !(image.pixelsPerUnit > 0))
    return outlines;
  // y counts up from the bottom row here. The mask has a clear border of one pixel, so that
  // a neighbour's test needs no bounds check: solid(x, y) is mask[(y + 1) * (w + 2) + x + 1].
  const size_t stride = static_cast<size_t>(w) + 2;
  std::vector<std::uint8_t> mask(stride * (static_cast<size_t>(h) + 2), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      mask[(static_cast<size_t>(y) + 1) * stride + static_cast<size_t>(x) + 1] =
          image.Alpha(x, h - 1 - y) >= options.alphaThreshold ? 1 : 0;
  auto solid = [&](int x, int y) {
    return mask[static_cast<size_t>(y + 1) * stride + static_cast<size_t>(x + 1)] != 0;
  };

  // Boundary edges of the solid pixels, each with the solid side on its left.
  std::vector<Edge> edges;
  std::unordered_map<long long, std::vector<size_t>> outgoing;
  // Corners run from 0 to w, one more than the pixels in a row, so a factor of w + 1 keeps the
  // keys unique.
  auto key = [&](Corner c) { return static_cast<long long>(c.y) * (w + 1) + c.x; };
  auto add = [&](Corner from, Corner to) {
    outgoing[key(from)].push_back(edges.size());
    edges.push_back({from, to});
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!solid(x, y)) continue;
      if (!solid(x, y - 1)) add({x, y}, {x + 1, y});
      if (!solid(x + 1, y)) add({x + 1, y}, {x + 1, y + 1});
      if (!solid(x, y + 1)) add({x + 1, y + 1}, {x, y + 1});
      if (!solid(x - 1, y)) add({x, y + 1}, {x, y});
    }

  for (size_t start = 0; start < edges.size(); ++start) {
    if (edges[start].used) continue;
    Polygon2D loop;
    size_t current = start;
    while (!edges[current].used) {
      Edge& e = edges[current];
      e.used = true;
      loop.push_back({static_cast<float>(e.from.x), static_cast<float>(e.from.y)});
      // Where two islands meet at a corner, turn left so each island stays its own loop.
      const int dx = e.to.x - e.from.x, dy = e.to.y - e.from.y;
      size_t next = current;
      int bestRank = 4;
      for (size_t candidate : outgoing[key(e.to)]) {
        const Edge& c = edges[candidate];
        // The used start edge stays a candidate so that the loop can close: choosing it ends the
        // while loop.
        if (c.used && candidate != start) continue;
        const int cx = c.to.x - c.from.x, cy = c.to.y - c.from.y;
        const int turn = dx * cy - dy * cx;
        // Left is 0, straight on 1, right 2. Going up (0, 1), an edge (-1, 0) gives turn 1 and
        // wins over (1, 0), which gives -1.
        const int rank = turn > 0 ? 0 : (turn == 0 ? 1 : 2);
        if (rank < bestRank) {
          bestRank = rank;
          next = candidate;
        }
      }
      if (next == current) break;
      current = next;
    }
    Polygon2D corners = CleanPolygon(loop, 1e-3f);
    if (corners.size() < 3 || SignedArea(corners) <= 0) continue;  // a hole, or nothing
    Polygon2D simple = SimplifyClosed(corners, options.tolerance);
    // Simplifying can collapse a thin island; the unsimplified corners are used then, so the
    // island is not lost.
    if (simple.size() < 3 || SignedArea(simple) <= 0) simple = corners;
    // With a 100 x 100 image, a central pivot and 100 pixels per unit, corner (100, 100) becomes
    // (0.5, 0.5).
    for (Vector2& p : simple)
      p = {(p.x - image.pivot.x * static_cast<float>(w)) / image.pixelsPerUnit,
           (p.y - image.pivot.y * static_cast<float>(h)) / image.pixelsPerUnit};
    outlines.push_back(std::move(simple));
  }
  return outlines;
}

}  // namespace engine
