/*
 * Holds the process-wide settings and answers point, ray and box queries over the loaded worlds.
 * Each query asks every world separately through a Box2D callback and then merges the results:
 * point queries append them, casts keep the smallest fraction. Fractions from different worlds can
 * be compared because each world gets the same cast. The attached rigidbody and the distance are
 * filled in once, for the final hit.
 */
#include "engine/physics2d/physics2d.h"

#include "engine/core/runtime.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/physics_world2d.h"

#include <box2d/b2_distance.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

PhysicsSettings& Current() {
  static PhysicsSettings settings;
  return settings;
}

// Casts longer than this are clipped: Box2D's tree works in finite boxes.
constexpr float kLongestCast = 1e5f;

std::vector<PhysicsWorld2D*> LoadedWorlds() {
  std::vector<PhysicsWorld2D*> worlds;
  // Without a running runtime the list is empty, so queries find nothing and Configure only stores
  // the settings.
  if (Runtime* runtime = Runtime::Current())
    for (Scene* scene : runtime->loadedScenes())
      if (auto* w = scene->FindData<PhysicsWorld2D>()) worlds.push_back(w);
  return worlds;
}

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

class PointQuery final : public b2QueryCallback {
 public:
  explicit PointQuery(b2Vec2 p) : point_(p) {}
  bool ReportFixture(b2Fixture* fixture) override {
    Collider2D* c = ColliderOf(fixture);
    // The tree reports fixtures whose boxes overlap, so the exact test is still needed. A collider
    // with several fixtures is listed once. Edge shapes contain no point in Box2D, so they are not
    // found here.
    if (c && fixture->TestPoint(point_) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return true;
  }
  std::vector<Collider2D*> found;

 private:
  b2Vec2 point_;
};

class RayQuery final : public b2RayCastCallback {
 public:
  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    Collider2D* c = ColliderOf(fixture);
    // -1 tells Box2D to ignore this fixture and go on with the ray unshortened.
    if (!c) return -1;
    hit.collider = c;
    hit.point = {point.x, point.y};
    hit.normal = {normal.x, normal.y};
    hit.fraction = fraction;
    return fraction;  // clip: only closer hits from now on
  }
  RaycastHit2D hit;
};

class FixtureList final : public b2QueryCallback {
 public:
  bool ReportFixture(b2Fixture* fixture) override {
    if (ColliderOf(fixture)) found.push_back(fixture);
    return true;
  }
  std::vector<b2Fixture*> found;
};

}  // namespace

const PhysicsSettings& Physics2D::settings() { return Current(); }

void Physics2D::Configure(const PhysicsSettings& settings) {
  // Stored before the worlds are told, so that settings() already gives the new values during
  // ApplySettings.
  Current() = settings;
  for (PhysicsWorld2D* w : LoadedWorlds()) w->ApplySettings();
}

void Physics2D::SetGravity(Vector2 gravity) {
  PhysicsSettings s = Current();
  s.gravity = gravity;
  Configure(s);
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point) {
  std::vector<Collider2D*> all;
  const b2Vec2 p(point.x, point.y);
  for (PhysicsWorld2D* w : LoadedWorlds()) {
    PointQuery query(p);
    b2AABB box;
    box.lowerBound = p - b2Vec2(b2_linearSlop, b2_linearSlop);
    box.upperBound = p + b2Vec2(b2_linearSlop, b2_linearSlop);
    w->world().QueryAABB(&query, box);
    all.insert(all.end(), query.found.begin(), query.found.end());
  }
  return all;
}

// With several colliders at the point, the first world that has one wins; within it the order is
// that of Box2D's tree, not of depth.
Collider2D* Physics2D::OverlapPoint(Vector2 point) {
  const auto all = OverlapPointAll(point);
  return all.empty() ? nullptr : all.front();
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance) {
  RaycastHit2D best;
  const float length = glm::length(direction);
  // Written as negated comparisons so that NaN is rejected too. Box2D needs a ray of some length,
  // so a zero distance ends here as well.
  if (!(length > 0) || !(distance > 0)) return best;
  const float reach = std::min(distance, kLongestCast);
  // Direction (3, 4) has length 5, so with distance 10 the end lies at origin + (6, 8).
  const Vector2 end = origin + direction / length * reach;
  // Fractions run from 0 to 1, so 2 loses to any hit.
  float bestFraction = 2;
  for (PhysicsWorld2D* w : LoadedWorlds()) {
    RayQuery query;
    w->world().RayCast(&query, {origin.x, origin.y}, {end.x, end.y});
    if (query.hit && query.hit.fraction < bestFraction) {
      bestFraction = query.hit.fraction;
      best = query.hit;
    }
  }
  if (best) {
    // The fraction refers to the clipped length: 0.001 of an unlimited ray is 100 units.
    best.distance = best.fraction * reach;
    best.rigidbody = best.collider->attachedRigidbody();
  }
  return best;
}

RaycastHit2D Physics2D::BoxCast(Vector2 origin, Vector2 size, float angle, Vector2 direction, float distance) {
  RaycastHit2D best;
  const float length = glm::length(direction);
  // Unlike a ray, a box may be cast over distance 0, which finds just what it overlaps at the
  // start.
  if (!(length > 0) || !(distance >= 0) || !(size.x > 0) || !(size.y > 0)) return best;
  const float reach = std::min(distance, kLongestCast);
  const b2Vec2 dir(direction.x / length, direction.y / length);
  b2PolygonShape box;
  box.SetAsBox(size.x * 0.5f, size.y * 0.5f);
  const b2Transform start({origin.x, origin.y}, b2Rot(angle * mathf::kDeg2Rad));
  const b2Vec2 translation = reach * dir;
  b2AABB swept, from;
  box.ComputeAABB(&from, start, 0);
  // Covers the box at both ends of the sweep: x from -1 to 1 moved by 10 gives -1 to 11, and moved
  // by -10 gives -11 to 1. Colliders in the corners of a diagonal sweep are sorted out by the
  // exact tests below.
  swept.lowerBound = b2Min(from.lowerBound, from.lowerBound + translation);
  swept.upperBound = b2Max(from.upperBound, from.upperBound + translation);
  float bestLambda = 2;
  for (PhysicsWorld2D* w : LoadedWorlds()) {
    FixtureList list;
    w->world().QueryAABB(&list, swept);
    for (b2Fixture* f : list.found) {
      const b2Shape* shape = f->GetShape();
      const b2Transform& xf = f->GetBody()->GetTransform();
      // A chain shape has one child per segment, and the distance functions take one child at a
      // time.
      for (int32 child = 0; child < shape->GetChildCount(); ++child) {
        float lambda;
        b2Vec2 point, normal;
        // b2ShapeCast reports no hit for shapes that overlap from the start, so that case is
        // tested first. It has no single contact point, so the box's centre and the reversed
        // direction stand for point and normal.
        if (b2TestOverlap(shape, child, &box, 0, xf, start)) {
          lambda = 0;
          point = start.p;
          normal = -dir;
        } else {
          b2ShapeCastInput input;
          input.proxyA.Set(shape, child);
          input.proxyB.Set(&box, 0);
          input.transformA = xf;
          input.transformB = start;
          input.translationB = translation;
          b2ShapeCastOutput out;
          if (!b2ShapeCast(&out, &input)) continue;
          lambda = out.lambda;
          point = out.point;
          normal = out.normal;
          // Turned if needed so that the normal faces the cast.
          if (b2Dot(normal, dir) > 0) normal = -normal;
        }
        // Strictly less, so among equal hits, such as several overlaps at 0, the first one found
        // stays.
        if (lambda < bestLambda) {
          bestLambda = lambda;
          best.collider = ColliderOf(f);
          best.point = {point.x, point.y};
          best.normal = {normal.x, normal.y};
          best.fraction = lambda;
        }
      }
    }
  }
  if (best) {
    best.distance = best.fraction * reach;
    best.rigidbody = best.collider->attachedRigidbody();
  }
  return best;
}

}  // namespace engine
