/*
 * Measures how much of each touching fixture lies under a level surface and pushes its body
 * against gravity there. Act finds the surface height, Submerged turns the fixture into a
 * world-space polygon, and ClipBelow cuts that polygon and measures what is left. Act also sums
 * the areas per body, because damping needs the share of the whole body that is under and so waits
 * until the fixtures are done.
 */
#include "engine/physics2d/buoyancy_effector2d.h"

#include "engine/core/transform.h"
#include "engine/physics2d/physics2d.h"

#include <cmath>
#include <unordered_map>

namespace engine {
namespace {

// Circles are clipped as regular polygons of this many sides.
constexpr int kCircleSides = 24;

// Walks the edges, keeping corners at or below the surface and adding a point where an edge
// crosses it. A unit square from y 0 to 1 cut at 0.25 gives area 0.25 and a centroid at height
// 0.125.
SubmergedPart ClipBelow(const std::vector<b2Vec2>& polygon, float surface) {
  std::vector<b2Vec2> clipped;
  for (size_t i = 0, n = polygon.size(); i < n; ++i) {
    const b2Vec2 a = polygon[i], b = polygon[(i + 1) % n];
    const bool ain = a.y <= surface, bin = b.y <= surface;
    if (ain) clipped.push_back(a);
    if (ain != bin) {
      // One end is under and the other is not, so the heights differ and the divisor is not zero.
      const float t = (surface - a.y) / (b.y - a.y);
      clipped.push_back(a + t * (b - a));
    }
  }
  SubmergedPart part;
  if (clipped.size() < 3) return part;
  float area = 0;
  b2Vec2 c(0, 0);
  for (size_t i = 0, n = clipped.size(); i < n; ++i) {
    const b2Vec2 a = clipped[i], b = clipped[(i + 1) % n];
    const float cross = b2Cross(a, b);
    area += cross;
    c += cross * (a + b);
  }
  area *= 0.5f;
  if (std::fabs(area) <= b2_epsilon) return part;
  part.area = std::fabs(area);
  // Dividing by the signed area cancels the sign in c, so either winding gives the same centroid.
  part.centroid = (1.0f / (6.0f * area)) * c;
  return part;
}

}  // namespace

SubmergedPart Submerged(const b2Fixture& fixture, float surface) {
  const b2Transform& xf = fixture.GetBody()->GetTransform();
  std::vector<b2Vec2> world;
  switch (fixture.GetType()) {
    case b2Shape::e_polygon: {
      const auto* p = static_cast<const b2PolygonShape*>(fixture.GetShape());
      for (int32 i = 0; i < p->m_count; ++i) world.push_back(b2Mul(xf, p->m_vertices[i]));
      break;
    }
    case b2Shape::e_circle: {
      const auto* c = static_cast<const b2CircleShape*>(fixture.GetShape());
      const b2Vec2 centre = b2Mul(xf, c->m_p);
      for (int i = 0; i < kCircleSides; ++i) {
        const float a = 2 * b2_pi * static_cast<float>(i) / kCircleSides;
        world.push_back(centre + c->m_radius * b2Vec2(std::cos(a), std::sin(a)));
      }
      break;
    }
    default: return {};
  }
  return ClipBelow(world, surface);
}

float BuoyancyEffector2D::SurfaceY() const {
  return transform().position().y + surfaceLevel_ * transform().lossyScale().y;
}

void BuoyancyEffector2D::Act(const std::vector<Touch>& touching, float) {
  const float surface = SurfaceY();
  const Vector2 g = Physics2D::gravity();
  std::unordered_map<b2Body*, float> submergedArea;
  for (const Touch& t : touching) {
    const SubmergedPart part = Submerged(*t.fixture, surface);
    if (part.area <= 0) continue;
    const float lift = density_ * part.area * t.body->GetGravityScale();
    t.body->ApplyForce({-g.x * lift, -g.y * lift}, part.centroid, true);
    submergedArea[t.body] += part.area;
  }
  for (auto& [body, area] : submergedArea) {
    float total = 0;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      b2MassData md;
      // At density 1 the mass equals the area. A body of area 2 with 0.5 under is damped at 0.25.
      f->GetShape()->ComputeMass(&md, 1);
      total += md.mass;
    }
    Damp(*body, total > 0 ? std::min(1.0f, area / total) : 1.0f);
  }
}

}  // namespace engine
