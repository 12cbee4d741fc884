/*
 * Checks how bodies fall, take pushes, come to rest and follow changes made from code, comparing
 * positions and velocities with values worked out by hand. Most tests build objects, run a number
 * of fixed steps of 0.02 seconds and then read the transform. The tests driven by a table of cases
 * reset the active scene before each case, so that objects of an earlier case cannot touch the
 * next one.
 */
#include "engine/physics3d/capsule_collider.h"
#include "tests/engine/physics3d/physics3d_fixture.h"

#include <cmath>
#include <functional>

using namespace engine;

namespace vantor::testing {
namespace {

class RigidbodyTest : public Physics3DTest {};

TEST_F(RigidbodyTest, FallsUnderGravityAndItsPoseIsWrittenToTheTransform) {
  GameObject& box = Box("Box", {1, 10, 2});
  Steps(50);
  // Semi-implicit Euler: after n steps of h the fall is g h^2 n (n + 1) / 2.
  const float h2 = 0.02f * 0.02f;
  // After 50 steps the fall is 0.003924 x 1275, about 5.003. The continuous formula for one second
  // gives 4.905, so the tolerance of 0.001 tells the two apart.
  const Vector3 p = box.transform().position();
  EXPECT_NEAR(p.y, 10 - 9.81f * h2 * 50 * 51 / 2, 1e-3f);
  EXPECT_NEAR(p.x, 1, 1e-5f);
  EXPECT_NEAR(p.z, 2, 1e-5f);
  auto* rb = box.GetComponent<Rigidbody>();
  EXPECT_NEAR(rb->velocity().y, -9.81f, 1e-3f);
  EXPECT_NEAR(rb->velocity_.y, -9.81f, 1e-3f);  // the reflected field follows
}

TEST_F(RigidbodyTest, ForceModesChangeTheVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    float expected;  // velocity after one step for a push of 4 on a mass of 2
  };
  // Force and Impulse divide by the mass, Acceleration and VelocityChange do not; Force and
  // Acceleration are also scaled by the step length. The expected speeds are 0.04, 0.08, 2 and 4,
  // far enough apart that mixed-up modes show.
  const Case cases[] = {{ForceMode::Force, 4.0f / 2 * 0.02f},
                        {ForceMode::Acceleration, 4.0f * 0.02f},
                        {ForceMode::Impulse, 4.0f / 2},
                        {ForceMode::VelocityChange, 4.0f}};
  for (const Case& c : cases) {
    h.runtime().ResetActiveScene("Test");
    GameObject& box = Box("Box", {0, 0, 0});
    auto* rb = box.GetComponent<Rigidbody>();
    rb->SetMass(2);
    // Gravity is off so that the push is the sole source of motion.
    rb->SetUseGravity(false);
    rb->AddForce({4, 0, 0}, c.mode);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    Steps(1);  // forces last one step, the rest stays
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
  }
}

TEST_F(RigidbodyTest, ConstraintsDragAndKinematicBodies) {
  Ground();
  // Frozen axes: a ball given a push on every axis moves only along x.
  GameObject& ball = Ball("Ball", {0, 5, 0});
  auto* ballBody = ball.GetComponent<Rigidbody>();
  // The frozen Y axis has to hold against gravity as well as against the push, as the ball still
  // has gravity on.
  ballBody->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezePositionZ |
                           RigidbodyConstraints::FreezeRotation);
  ballBody->AddForce({1, 1, 1}, ForceMode::VelocityChange);
  // Drag: a dragged ball slows where a free one keeps its speed.
  GameObject& dragged = Ball("Dragged", {0, 5, 10});
  auto* draggedBody = dragged.GetComponent<Rigidbody>();
  draggedBody->SetUseGravity(false);
  draggedBody->SetDrag(1);
  draggedBody->SetVelocity({2, 0, 0});
  // A kinematic box stays where code puts it.
  GameObject& lift = Box("Lift", {5, 3, 0});
  lift.GetComponent<Rigidbody>()->SetKinematic(true);
  Steps(50);

  EXPECT_NEAR(ball.transform().position().x, 1, 1e-3f);
  EXPECT_NEAR(ball.transform().position().y, 5, 1e-5f);
  EXPECT_NEAR(ball.transform().position().z, 0, 1e-5f);
  // Each step divides the velocity by 1 + drag x h, here 1.02, which leaves about 0.743 after 50
  // steps. An exact exponential decay would give 0.736, outside the tolerance.
  EXPECT_NEAR(draggedBody->velocity().x, 2 * std::pow(1 / 1.02f, 50), 1e-3f);
  EXPECT_NEAR(lift.transform().position().y, 3, 1e-5f);
  lift.transform().SetPosition({5, 4, 0});
  Steps(1);
  // Here the transform leads and the body follows: one step is enough for the body to take over
  // the position set from code.
  EXPECT_NEAR(lift.GetComponent<Rigidbody>()->position().y, 4, 1e-5f);
}

TEST_F(RigidbodyTest, AKinematicBodyMovedByCodePushesADynamicOne) {
  Ground();
  GameObject& crate = Box("Crate", {0, 0.5f, 0});
  GameObject& pusher = Box("Pusher", {-1.6f, 0.5f, 0});
  pusher.GetComponent<Rigidbody>()->SetKinematic(true);
  // The faces start 0.6 apart, so the crate settles here without being touched.
  Steps(10);
  for (int i = 0; i < 50; ++i) {
    // Moving 0.02 per step amounts to a speed of 1 unit per second. After 50 moves the pusher has
    // advanced 1.0, of which 0.6 closes the gap, so the crate should be pushed about 0.4.
    pusher.transform().SetPosition(pusher.transform().position() + Vector3(0.02f, 0, 0));
    Steps(1);
  }
  EXPECT_GT(crate.transform().position().x, 0.3f);
}

TEST_F(RigidbodyTest, ShapesComeToRestOnTheGroundAtTheirSize) {
  struct Case {
    const char* name;
    // The harness is passed along because a case with a child needs its scene to create one.
    std::function<void(Harness&, GameObject&)> build;
    float restingY;  // of the object
  };
  const Case cases[] = {
      {"box 2 high",
       [](Harness&, GameObject& go) {
         go.AddComponent<BoxCollider>().SetSize({1, 2, 1});
       },
       1.0f},
      {"ball of radius 0.5 scaled by 2",
       [](Harness&, GameObject& go) {
         go.transform().SetLocalScale({2, 2, 2});
         go.AddComponent<SphereCollider>();
       },
       1.0f},
      {"capsule 3 long standing",
       [](Harness&, GameObject& go) {
         auto& capsule = go.AddComponent<CapsuleCollider>();
         capsule.SetHeight(3);
         capsule.SetRadius(0.25f);
       },
       1.5f},
      {"box with its centre 1 up",  // the shape rests at 0.25, the object 1 below it
       [](Harness&, GameObject& go) {
         auto& box = go.AddComponent<BoxCollider>();
         box.SetSize({1, 0.5f, 1});
         box.SetCenter({0, 1, 0});
       },
       -0.75f},
      {"box on a child half a unit down",
       [](Harness& harness, GameObject& go) {
         // The collider sits on a child without a body, so it joins the parent's body at its
         // offset. Its centre rests at 0.25 and the object half a unit above that, at 0.75.
         GameObject& child = harness.scene().CreateObject("Child", &go.transform());
         child.transform().SetLocalPosition({0, -0.5f, 0});
         child.AddComponent<BoxCollider>().SetSize({1, 0.5f, 1});
       },
       0.75f},
  };
  for (const Case& c : cases) {
    h.runtime().ResetActiveScene("Test");
    Ground();
    GameObject& go = Object(c.name, {0, 3, 0});
    auto& rb = go.AddComponent<Rigidbody>();
    // Without rotation a standing capsule cannot tip over and an offset shape cannot roll, so the
    // resting height depends on size and offset alone. The body is added before the case builds
    // its colliders, so they join an existing body.
    rb.SetConstraints(RigidbodyConstraints::FreezeRotation);
    c.build(h, go);
    Steps(150);
    EXPECT_NEAR(go.transform().position().y, c.restingY, 0.03f) << c.name;
    // The height alone could be met by an object just passing through it; a low speed shows that
    // it has come to rest.
    EXPECT_LT(glm::length(rb.velocity()), 0.05f) << c.name;
  }
}

TEST_F(RigidbodyTest, ScalingACollidersObjectByCodeResizesTheBodysShape) {
  struct Case {
    const char* name;
    bool onChild;  // the collider on a child of the body's object, else on the body's own
    Vector3 scale;
    float restingY;  // of the body, at rest on the ground after the scale change
  };
  const Case cases[] = {
      {"ball on the body grown to radius 1", false, {2, 2, 2}, 1.0f},
      {"ball on the body shrunk to radius 0.25", false, {0.5f, 0.5f, 0.5f}, 0.25f},
      {"box on a child stretched 3 high", true, {1, 3, 1}, 1.5f},
  };
  // Each case starts with a shape 0.5 from centre to bottom, and the new scale multiplies that: 2
  // gives 1.0, 0.5 gives 0.25 and 3 gives 1.5.
  for (const Case& c : cases) {
    h.runtime().ResetActiveScene("Test");
    Ground();
    GameObject& go = Object(c.name, {0, 2, 0});
    auto& rb = go.AddComponent<Rigidbody>();
    rb.SetConstraints(RigidbodyConstraints::FreezeRotation);
    GameObject* shaped = &go;
    if (c.onChild) {
      shaped = &h.scene().CreateObject("Child", &go.transform());
      shaped->AddComponent<BoxCollider>();
    } else {
      shaped->AddComponent<SphereCollider>();
    }
    Steps(120);
    // Resting first matters: the later check then measures the change of size and not the first
    // landing.
    ASSERT_NEAR(go.transform().position().y, 0.5f, 0.03f) << c.name << ": at rest at its first size";
    // No physics call follows, so the change of scale has to be noticed through the transform. A
    // grown shape must be pushed up out of the ground; a shrunken one must start falling again
    // even if its body had gone to sleep.
    shaped->transform().SetLocalScale(c.scale);
    Steps(150);
    EXPECT_NEAR(go.transform().position().y, c.restingY, 0.03f) << c.name;
    EXPECT_LT(glm::length(rb.velocity()), 0.05f) << c.name;
  }
}

TEST_F(RigidbodyTest, BodiesStartWherePutAndLeaveTheWorldWhileSwitchedOff) {
  Ground();
  GameObject& box = Box("Box", {0, 5, 0});
  box.transform().SetPosition({3, 0.5f, 0});  // moved in the frame it was made: it starts there
  GameObject& crate = Box("Crate", {3, 3, 0});
  Steps(200);
  // A precondition for the next part: the crate has to be asleep, or its later fall would not show
  // that losing its support wakes it.
  ASSERT_TRUE(crate.GetComponent<Rigidbody>()->IsSleeping());
  EXPECT_NEAR(box.transform().position().x, 3, 1e-3f);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(crate.transform().position().y, 1.5f, 0.05f);  // resting on the box

  box.SetActive(false);  // the crate wakes and falls through where the box was
  Steps(60);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 1e-3f);  // an inactive body stays put
  // Moved while it has no place in the world. Once switched on it must start from the new
  // position; at its old one it would overlap the crate that has since fallen there.
  box.transform().SetPosition({-3, 0.5f, 0});
  box.SetActive(true);
  Steps(30);
  EXPECT_NEAR(box.transform().position().x, -3, 1e-3f);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
}

TEST_F(RigidbodyTest, AShapeThatCannotBeBuiltIsOneErrorAndTheObjectFallsThrough) {
  Ground();
  GameObject& flat = Object("Flat", {0, 1, 0});
  flat.AddComponent<Rigidbody>();
  // A height of zero leaves no volume to build a box from. The body still exists and falls without
  // a shape.
  flat.AddComponent<BoxCollider>().SetSize({1, 0, 1});
  Steps(60);
  const auto errors = h.log.At(LogLevel::Error);
  // Sixty steps pass and still one error is logged, so the failed build is not reported again on
  // each step.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("BoxCollider on \"Flat\""), std::string::npos) << errors[0];
  // Free fall for 60 steps covers about 7.2 units, which puts the object near -6.2, far below the
  // ground it started above.
  EXPECT_LT(flat.transform().position().y, -1.0f);
}

}  // namespace
}  // namespace vantor::testing
