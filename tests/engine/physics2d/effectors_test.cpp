#include "engine/physics2d/area_effector2d.h"
#include "engine/physics2d/buoyancy_effector2d.h"
#include "tests/engine/physics2d/physics_fixture.h"

using namespace engine;

namespace vantor::testing {
namespace {

class EffectorTest : public PhysicsTest {
 protected:
  /// A trigger region of `size` feeding an effector of type E.
  template <class E>
  E& Region(Vector2 position, Vector2 size) {
    GameObject& go = Object("Region", position);
    auto& box = go.AddComponent<BoxCollider2D>();
    box.SetSize(size);
    box.SetTrigger(true);
    box.SetUsedByEffector(true);
    return go.AddComponent<E>();
  }
};

TEST_F(EffectorTest, BuoyancyFloatsLightBodiesAtTheSurfaceAndLetsHeavyOnesSink) {
  Ground({0, -5.5f}, {40, 1});
  auto& water = Region<BuoyancyEffector2D>({0, -2.5f}, {20, 5});
  water.surfaceLevel_ = 2.5f;  // the region's top, y = 0
  water.density_ = 1;
  water.linearDrag_ = 2;
  water.angularDrag_ = 1;
  struct Case {
    float mass;
    float restingY;
  };
  const Case cases[] = {{0.5f, 0.0f}, {4.0f, -4.5f}};  // half under at density 0.5; on the bottom
  std::vector<GameObject*> bodies;
  for (size_t i = 0; i < 2; ++i) {
    GameObject& box = Box("Box", {-3.0f + 6.0f * static_cast<float>(i), 2});
    box.GetComponent<Rigidbody2D>()->SetMass(cases[i].mass);
    bodies.push_back(&box);
  }
  h.Seconds(8);
  for (size_t i = 0; i < 2; ++i) EXPECT_NEAR(Pos(*bodies[i]).y, cases[i].restingY, 0.1f) << cases[i].mass;

  water.SetEnabled(false);  // switched off, the light box sinks too
  h.Seconds(4);
  EXPECT_NEAR(Pos(*bodies[0]).y, -4.5f, 0.1f);
}

TEST_F(EffectorTest, AnAreaPushesWhatIsInsideAlongItsAngle) {
  auto& wind = Region<AreaEffector2D>({0, 0}, {10, 10});
  wind.forceAngle_ = 90;
  wind.forceMagnitude_ = 4;
  GameObject& inside = Ball("Inside", {0, 0});
  GameObject& outside = Ball("Outside", {20, 0});
  for (GameObject* go : {&inside, &outside}) go->GetComponent<Rigidbody2D>()->SetGravityScale(0);
  const auto before = h.runtime().time().fixedStepCount;
  h.Seconds(1);
  // The overlap is found by the first step; the push starts with the second.
  const float pushed = 0.02f * static_cast<float>(h.runtime().time().fixedStepCount - before - 1);
  EXPECT_NEAR(inside.GetComponent<Rigidbody2D>()->velocity().y, 4 / 1.0f * pushed, 1e-3f);  // force / mass
  EXPECT_NEAR(inside.GetComponent<Rigidbody2D>()->velocity().x, 0, 1e-4f);
  EXPECT_FLOAT_EQ(outside.GetComponent<Rigidbody2D>()->velocity().y, 0);
}

}  // namespace
}  // namespace vantor::testing
