// The engine's physics step (Box2D step, pose write-back, contact dispatch) on
// objects with Rigidbody2D and colliders, against raw Box2D on the same scene.

#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/physics2d/box_collider2d.h"
#include "engine/physics2d/circle_collider2d.h"
#include "engine/physics2d/physics2d_system.h"
#include "engine/physics2d/rigidbody2d.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr float kStep = 0.02f;
// 600 steps of 0.02 s make 12 simulated seconds per iteration, counted from a freshly built scene.
constexpr int kSteps = 600;
constexpr float kFriction = 0.2f;  // Box2D's default, used by both sides

struct BodySpec {
  bool dynamic;
  bool circle;
  float x, y;
  float halfW, halfH;  // or the radius in halfW
};

enum class SceneKind { Pyramid, Bodies };

// Both benchmarks build from this one list, so a change here reaches the engine and the raw side
// alike. The first entry is the static ground: centre y -1 and half height 1 put its top at y = 0.
std::vector<BodySpec> Describe(SceneKind kind) {
  std::vector<BodySpec> specs = {{false, false, 0, -1, 100, 1}};
  if (kind == SceneKind::Pyramid) {
    // Row i holds 20 - i unit boxes, 210 in all. Each row starts half a box further right than the
    // one below: i = 0 runs from x = -9.5 to 9.5 at y = 0.5, i = 1 starts at -9 at y = 1.5, and
    // the single top box stands at x = 0, y = 19.5.
    for (int i = 0; i < 20; ++i)
      for (int j = i; j < 20; ++j)
        specs.push_back({true, false, (i + 1) * 0.5f + 2 * (j - i) * 0.5f - 10, (2 * i + 1) * 0.5f, 0.5f, 0.5f});
  } else {
    // The walls' inner faces lie at x = -14.5 and 14.5, and they reach from y = 0 to 50, above the
    // highest body at y = 44.9.
    specs.push_back({false, false, -15, 25, 0.5f, 25});
    specs.push_back({false, false, 15, 25, 0.5f, 25});
    // 40 rows of 25 with gaps of 0.1, from x = -13 to 13.4. Odd k are circles, and as a row has an
    // odd length, the two shapes alternate upwards as well as sideways.
    for (int k = 0; k < 1000; ++k)
      specs.push_back({true, k % 2 == 1, (k % 25) * 1.1f - 13, 2 + static_cast<float>(k / 25) * 1.1f, 0.5f, 0.5f});
  }
  return specs;
}

// Gravity, iterations and sleeping repeat what BM_Box2DStep passes to its b2World; change both
// together or the timings stop being comparable.
engine::PhysicsSettings Settings() {
  engine::PhysicsSettings s;
  s.gravity = {0, -9.81f};
  s.fixedTimestep = kStep;
  s.velocityIterations = 8;
  s.positionIterations = 3;
  s.allowSleeping = true;
  return s;
}

void BuildEngine(engine::Scene& scene, const std::vector<BodySpec>& specs) {
  for (const BodySpec& s : specs) {
    engine::GameObject& go = scene.CreateObject("Body");
    go.transform().SetPosition({s.x, s.y, 0});
    if (s.dynamic) {
      auto& rb = go.AddComponent<engine::Rigidbody2D>();
      // The raw side leaves b2BodyDef's angular damping at its default of 0.
      rb.SetAngularDrag(0);
      // The mass that density 1 gives, so that both sides simulate the same bodies.
      rb.SetMass(s.circle ? b2_pi * s.halfW * s.halfW : 4 * s.halfW * s.halfH);
    }
    engine::Collider2D* collider;
    if (s.circle) {
      auto& c = go.AddComponent<engine::CircleCollider2D>();
      c.SetRadius(s.halfW);
      collider = &c;
    } else {
      auto& b = go.AddComponent<engine::BoxCollider2D>();
      b.SetSize({2 * s.halfW, 2 * s.halfH});
      collider = &b;
    }
    collider->SetFriction(kFriction);
  }
}

// Calls FixedStep directly rather than Runtime::Frame, so the rest of a frame stays out of the
// timing. The runtime and the physics system live through all iterations; the scene is replaced in
// each.
void BM_EngineStep(benchmark::State& state, SceneKind kind) {
  const auto specs = Describe(kind);
  engine::Runtime runtime;
  auto& physics = runtime.AddSystem(std::make_unique<engine::Physics2DSystem>(runtime, Settings()));
  for (auto _ : state) {
    state.PauseTiming();
    engine::Scene& scene = runtime.ResetActiveScene("Bench");
    BuildEngine(scene, specs);
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i) physics.FixedStep(runtime, kStep);
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
}

void BM_Box2DStep(benchmark::State& state, SceneKind kind) {
  const auto specs = Describe(kind);
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
    world->SetAllowSleeping(true);
    for (const BodySpec& s : specs) {
      b2BodyDef def;
      def.type = s.dynamic ? b2_dynamicBody : b2_staticBody;
      def.position = {s.x, s.y};
      b2Body* body = world->CreateBody(&def);
      b2PolygonShape box;
      b2CircleShape circle;
      b2FixtureDef fd;
      fd.density = 1;
      fd.friction = kFriction;
      if (s.circle) {
        circle.m_radius = s.halfW;
        fd.shape = &circle;
      } else {
        box.SetAsBox(s.halfW, s.halfH);
        fd.shape = &box;
      }
      // CreateFixture clones the shape, so box and circle may go out of scope with this pass of
      // the loop.
      body->CreateFixture(&fd);
    }
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i) world->Step(kStep, 8, 3);
    state.PauseTiming();
    // Destroyed while the clock is stopped, so that freeing the bodies is not counted as stepping.
    world.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
}

}  // namespace

BENCHMARK_CAPTURE(BM_EngineStep, pyramid210, SceneKind::Pyramid)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Box2DStep, pyramid210, SceneKind::Pyramid)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EngineStep, bodies1000, SceneKind::Bodies)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Box2DStep, bodies1000, SceneKind::Bodies)->Unit(benchmark::kMillisecond);
