// The engine's 3D physics step (teleports, Bullet step, pose write-back,
// contact dispatch) on objects with Rigidbody and colliders, against raw
// Bullet on the same scene. Both report the bodies' mean height at the end, which
// shows that they simulate the same thing.

#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/physics3d/box_collider.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/physics3d_system.h"
#include "engine/physics3d/rigidbody.h"
#include "engine/physics3d/sphere_collider.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace {

constexpr float kStep = 0.02f;
constexpr int kSteps = 600;
constexpr float kFriction = 0.6f;  // the colliders' default, used by both sides

struct BodySpec {
  bool dynamic;
  bool sphere;
  engine::Vector3 position;
  engine::Vector3 half;  // or the radius in x
};

enum class SceneKind { Stack, Mixed };

// The list both sides build from. The ground's centre y of -0.5 and half height of 0.5 put its top
// at y = 0, where the lowest layer of the stack rests without a gap.
std::vector<BodySpec> Describe(SceneKind kind) {
  std::vector<BodySpec> specs = {{false, false, {0, -0.5f, 0}, {50, 0.5f, 50}}};
  if (kind == SceneKind::Stack) {
    // 200 unit boxes: eight layers of five by five.
    for (int layer = 0; layer < 8; ++layer)
      for (int i = 0; i < 25; ++i)
        specs.push_back({true, false, {(i % 5) * 1.0f - 2, layer + 0.5f, (i / 5) * 1.0f - 2}, {0.5f, 0.5f, 0.5f}});
  } else {
    // An open box of 12 x 12 with walls 30 high, and 1,000 balls and boxes dropped into it.
    for (float side : {-6.5f, 6.5f}) {
      // The inner faces lie 6 from the centre. The half length of 7 reaches the outer faces of the
      // neighbouring walls (6.5 + 0.5), which closes the corners.
      specs.push_back({false, false, {side, 15, 0}, {0.5f, 15, 7}});
      specs.push_back({false, false, {0, 15, side}, {7, 15, 0.5f}});
    }
    for (int k = 0; k < 1000; ++k) {
      // Ten layers of ten by ten, 1.1 apart, so nothing overlaps at the start. k = 123 is column
      // 3, row 2, layer 1: x = -1.7, y = 2.1, z = -2.8. Centres stay between -5 and 4.9, inside
      // the walls.
      const engine::Vector3 p{(k % 10) * 1.1f - 5, 1 + static_cast<float>(k / 100) * 1.1f, ((k / 10) % 10) * 1.1f - 5};
      // Odd k are balls. A row has an even length, so each x column holds one shape only, all the
      // way up and back.
      specs.push_back({true, k % 2 == 1, p, {0.5f, 0.5f, 0.5f}});
    }
  }
  return specs;
}

void BuildEngine(engine::Scene& scene, const std::vector<BodySpec>& specs) {
  for (const BodySpec& s : specs) {
    engine::GameObject& go = scene.CreateObject("Body");
    go.transform().SetPosition(s.position);
    // Static specs get a collider alone. No mass is set here, so the component's default applies,
    // while RawWorld gives 1; the scenes match only while those two agree. Zero drag matches
    // Bullet's default angular damping.
    if (s.dynamic) go.AddComponent<engine::Rigidbody>().SetAngularDrag(0);
    engine::Collider* collider;
    if (s.sphere) {
      auto& c = go.AddComponent<engine::SphereCollider>();
      c.SetRadius(s.half.x);
      collider = &c;
    } else {
      auto& b = go.AddComponent<engine::BoxCollider>();
      // SetSize is given the full edge lengths, whereas btBoxShape below takes the half extents as
      // they are.
      b.SetSize(s.half * 2.0f);
      collider = &b;
    }
    collider->SetFriction(kFriction);
  }
}

void BM_Engine3DStep(benchmark::State& state, SceneKind kind) {
  const auto specs = Describe(kind);
  engine::Runtime runtime;
  auto& physics = runtime.AddSystem(std::make_unique<engine::Physics3DSystem>());
  for (auto _ : state) {
    state.PauseTiming();
    engine::Scene& scene = runtime.ResetActiveScene("Bench");
    BuildEngine(scene, specs);
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i) physics.FixedStep(runtime, kStep);
    state.PauseTiming();
    double height = 0;
    for (const auto& go : scene.objects())
      if (go->GetComponent<engine::Rigidbody>()) height += go->transform().position().y;
    // Each iteration overwrites the counter, so the last one's value is reported. Summing happens
    // with the clock stopped.
    state.counters["meanHeight"] = height / static_cast<double>(specs.size());
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
}

/// Raw Bullet with the engine's settings: gravity, solver iterations, sleeping
/// thresholds, one step of exactly kStep each time.
struct RawWorld {
  // The order of the members matters: the dispatcher takes the address of config, and the world
  // those of the four members above it, so they must be constructed first and destroyed last.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  // Bodies point to their shapes without owning them. Declared after shapes, they are destroyed
  // before them.
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  explicit RawWorld(const std::vector<BodySpec>& specs) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getSolverInfo().m_numIterations = engine::Physics3D::kSolverIterations;
    for (const BodySpec& s : specs) {
      if (s.sphere) shapes.push_back(std::make_unique<btSphereShape>(s.half.x));
      else shapes.push_back(std::make_unique<btBoxShape>(btVector3(s.half.x, s.half.y, s.half.z)));
      const float mass = s.dynamic ? 1.0f : 0.0f;
      btVector3 inertia(0, 0, 0);
      // Bullet treats a body of mass 0 as static, and its inertia stays zero. A dynamic unit box
      // of mass 1 gets 1/6 about each axis.
      if (s.dynamic) shapes.back()->calculateLocalInertia(mass, inertia);
      // There is no motion state, so the start pose comes from the info below and the final one is
      // read from the body itself.
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shapes.back().get(), inertia);
      info.m_linearSleepingThreshold = engine::Physics3D::kSleepLinearSpeed;
      info.m_angularSleepingThreshold = engine::Physics3D::kSleepAngularSpeed;
      info.m_friction = kFriction;
      info.m_startWorldTransform.setOrigin(btVector3(s.position.x, s.position.y, s.position.z));
      bodies.push_back(std::make_unique<btRigidBody>(info));
      world.addRigidBody(bodies.back().get());
    }
  }
  ~RawWorld() {
    // Members are destroyed in reverse order, bodies before the world, so the world must let go of
    // its pointers to them first.
    for (auto& body : bodies) world.removeRigidBody(body.get());
  }
};

void BM_Bullet3DStep(benchmark::State& state, SceneKind kind) {
  const auto specs = Describe(kind);
  for (auto _ : state) {
    state.PauseTiming();
    // Raw means raw: no contact hooks of the engine's worlds.
    gContactStartedCallback = nullptr;
    // Both callbacks are process-wide Bullet globals, so hooks set during an engine benchmark
    // would otherwise still be called here.
    gContactEndedCallback = nullptr;
    auto raw = std::make_unique<RawWorld>(specs);
    state.ResumeTiming();
    // With 0 as the maximum of substeps, Bullet advances by exactly the time given, in one step. A
    // positive maximum would gather time and could run none or several.
    for (int i = 0; i < kSteps; ++i) raw->world.stepSimulation(kStep, 0, kStep);
    state.PauseTiming();
    double height = 0;
    // Static bodies have an inverse mass of 0 and are left out, as objects without a Rigidbody are
    // on the engine's side.
    for (const auto& body : raw->bodies)
      if (body->getInvMass() > 0) height += body->getWorldTransform().getOrigin().y();
    state.counters["meanHeight"] = height / static_cast<double>(specs.size());
    raw.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Engine3DStep, stack200, SceneKind::Stack)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Bullet3DStep, stack200, SceneKind::Stack)->Unit(benchmark::kMillisecond);
// The names count the moving bodies only; the ground and four walls make it 1,005.
BENCHMARK_CAPTURE(BM_Engine3DStep, mixed1000, SceneKind::Mixed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Bullet3DStep, mixed1000, SceneKind::Mixed)->Unit(benchmark::kMillisecond);
