/*
 * Drives Rigidbody2D through its calls and through its object's transform, then checks both the
 * body's state and the transform against worked-out values. The expected numbers assume a fixed
 * step of 0.02 seconds. Most tests turn gravity off so that only the effect under test moves the
 * body; those about landing, sleeping and deactivation keep it on and add a ground whose top is at
 * 0.
 */
#include "engine/core/world.h"
#include "tests/engine/physics2d/physics_fixture.h"

#include <cmath>

using namespace engine;

namespace vantor::testing {
namespace {

class RigidbodyTest : public PhysicsTest {};

TEST_F(RigidbodyTest, ForceActsDuringTheNextStepAndImpulseAtOnce) {
  struct Case {
    ForceMode2D mode;
    Vector2 force;
    float mass;
    Vector2 before;  // velocity right after the call
    Vector2 after;   // after one step
  };
  const float dt = 0.02f;
  // A force adds force / mass * dt, so 10 on a mass of 2 gives 0.1 after one step. An impulse adds
  // force / mass, so the same 10 gives 5 at once, and a step must not add to it.
  const Case cases[] = {
      {ForceMode2D::Force, {10, 0}, 2, {0, 0}, {10 / 2.0f * dt, 0}},
      {ForceMode2D::Force, {0, 20}, 0.5f, {0, 0}, {0, 20 / 0.5f * dt}},
      {ForceMode2D::Impulse, {10, 0}, 2, {5, 0}, {5, 0}},
      {ForceMode2D::Impulse, {8, -4}, 4, {2, -1}, {2, -1}},
  };
  for (const Case& c : cases) {
    GameObject& go = Object("Body", {0, 0});
    Rigidbody2D& rb = Body(go, RigidbodyType2D::Dynamic, c.mass);
    rb.SetGravityScale(0);
    rb.SetAngularDrag(0);
    go.AddComponent<BoxCollider2D>();
    // Box2D can recompute a body's mass when a shape is attached, so this is read after the
    // collider is added to show that the set mass still holds.
    EXPECT_FLOAT_EQ(rb.body()->GetMass(), c.mass);
    rb.AddForce(c.force, c.mode);
    EXPECT_NEAR(rb.velocity().x, c.before.x, 1e-5f);
    EXPECT_NEAR(rb.velocity().y, c.before.y, 1e-5f);
    StepOnce();
    EXPECT_NEAR(rb.velocity().x, c.after.x, 1e-5f);
    EXPECT_NEAR(rb.velocity().y, c.after.y, 1e-5f);
    StepOnce();  // a force lasts one step only
    EXPECT_NEAR(rb.velocity().x, c.after.x, 1e-5f);
    EXPECT_NEAR(rb.velocity().y, c.after.y, 1e-5f);
    EXPECT_EQ(rb.velocity_, rb.velocity());  // the reflected field follows the body
    // All cases build their body at the origin; without removing this one and running a frame, the
    // next would start inside it.
    Destroy(&go);
    h.Frames(1);
  }
}

TEST_F(RigidbodyTest, FreezeRotationKeepsTheBodyUprightUnderTorque) {
  for (bool freeze : {false, true}) {
    GameObject& go = Object(freeze ? "Frozen" : "Free", {freeze ? 5.0f : -5.0f, 0});
    Rigidbody2D& rb = Body(go);
    go.AddComponent<BoxCollider2D>();
    rb.SetGravityScale(0);
    // Box2D resets a body's mass data when fixed rotation changes, which is why the mass is read
    // again right after.
    rb.SetFreezeRotation(freeze);
    EXPECT_FLOAT_EQ(rb.body()->GetMass(), 1.0f);  // the authored mass survives the switch
    rb.AddTorque(0.1f, ForceMode2D::Impulse);
    // Pushing 0.5 to the right of the centre adds a turning impulse of 0.5 * 0.1 = 0.05 in the
    // same direction as the torque above.
    rb.AddForceAtPosition({0, 0.1f}, Pos(go) + Vector2{0.5f, 0}, ForceMode2D::Impulse);
    h.Seconds(0.5f);
    if (freeze) {
      EXPECT_FLOAT_EQ(rb.angularVelocity(), 0);
      EXPECT_FLOAT_EQ(go.transform().angleZ(), 0);
    } else {
      EXPECT_GT(rb.angularVelocity(), 10);
      EXPECT_GT(go.transform().angleZ(), 5);
    }
  }
}

TEST_F(RigidbodyTest, TransformAndBodyAgreeBothWays) {
  GameObject& go = Box("Box", {0, 5});
  Rigidbody2D& rb = *go.GetComponent<Rigidbody2D>();
  rb.SetGravityScale(0);
  rb.SetVelocity({1, 0});
  rb.SetAngularVelocity(90);
  h.Seconds(1);
  EXPECT_NEAR(Pos(go).x, 1.0f, 0.05f);
  EXPECT_NEAR(go.transform().angleZ(), rb.rotation(), 1e-3f);
  // Angular drag of 0.05 takes a factor of 0.999 off the speed in each of 50 steps, which leaves
  // about 85.6 of the 90.
  EXPECT_NEAR(rb.angularVelocity(), 90 * std::pow(1 - 0.02f * 0.05f, 50), 1.0f);

  go.transform().SetPosition({-4, 2, 0});  // moved by code: teleports the body
  go.transform().SetAngleZ(30);
  StepOnce();
  // The teleport keeps the velocity, so one step at 1 unit a second carries the body 0.02 past the
  // new place.
  EXPECT_NEAR(rb.position().x, -4 + 0.02f, 1e-3f);
  EXPECT_NEAR(rb.position().y, 2, 1e-3f);
  EXPECT_NEAR(rb.rotation(), 30 + 0.02f * rb.angularVelocity(), 0.5f);

  rb.SetPosition({7, 7});
  // Checked without a step in between: a pose set on the body must show in the transform at once.
  EXPECT_EQ(Pos(go), Vector2(7, 7));
  rb.SetRotation(0);
  EXPECT_FLOAT_EQ(go.transform().angleZ(), 0);
}

TEST_F(RigidbodyTest, BodyTypesSwitchAtRunTime) {
  Ground();
  GameObject& go = Box("Box", {0, 4}, {1, 1}, RigidbodyType2D::Kinematic);
  Rigidbody2D& rb = *go.GetComponent<Rigidbody2D>();
  h.Seconds(0.5f);
  EXPECT_FLOAT_EQ(Pos(go).y, 4);
  rb.SetBodyType(RigidbodyType2D::Dynamic);
  EXPECT_FLOAT_EQ(rb.body()->GetMass(), 1.0f);
  h.Seconds(1.5f);
  EXPECT_NEAR(Pos(go).y, 0.5f, 0.05f);
  rb.SetBodyType(RigidbodyType2D::Static);
  rb.SetVelocity({5, 0});  // a static body does not move
  // The velocity has no effect on a static body, but moving its transform still does, and it must
  // then stay exactly there.
  go.transform().SetPosition({2, 3, 0});
  h.Seconds(0.5f);
  EXPECT_EQ(Pos(go), Vector2(2, 3));
}

TEST_F(RigidbodyTest, RescalingKeepsASettledBodyAsleepAndAMoveWakesIt) {
  // A parent carries the second box: a move of the parent moves the body too.
  Ground();
  GameObject& holder = Object("Holder", {4, 0});
  struct Case {
    const char* name;
    GameObject* box;
  };
  // Both boxes start 0.01 above their resting height, so they settle quickly and are asleep after
  // two seconds.
  const Case cases[] = {{"root", &Box("Root", {0, 0.51f})}, {"child", &Box("Child", {4, 0.51f})}};
  cases[1].box->transform().SetParent(&holder.transform());
  h.Seconds(2);
  for (const Case& c : cases) ASSERT_TRUE(c.box->GetComponent<Rigidbody2D>()->IsSleeping()) << c.name;

  // An animated squash changes the scale every frame: the pose stays and nothing wakes.
  for (int i = 0; i < 30; ++i) {
    // The height runs through 1, 1.002, 1.004, 1.006 and 1.008 and then jumps back, so the scale
    // differs from the previous frame's each time.
    for (const Case& c : cases) c.box->transform().SetLocalScale({1, 1 + 0.002f * static_cast<float>(i % 5), 1});
    h.Frames(1);
  }
  for (const Case& c : cases) EXPECT_TRUE(c.box->GetComponent<Rigidbody2D>()->IsSleeping()) << c.name;

  // The root box is moved directly and the child only through its parent, so both ways of changing
  // a world position have to wake the body.
  cases[0].box->transform().SetPosition({0, 3.51f, 0});
  holder.transform().SetPosition({4, 3, 0});  // the child stands at 3.51 now
  StepOnce();
  for (const Case& c : cases) {
    const Rigidbody2D& rb = *c.box->GetComponent<Rigidbody2D>();
    EXPECT_FALSE(rb.IsSleeping()) << c.name;
    EXPECT_NEAR(rb.position().y, 3.5f, 0.05f) << c.name;  // teleported, then a step of falling
  }
}

TEST_F(RigidbodyTest, DeactivatedObjectsLeaveTheSimulationAndComeBack) {
  Ground();
  GameObject& go = Box("Box", {0, 4});
  h.Seconds(0.2f);
  go.SetActive(false);
  // Read after deactivation, so any later difference would mean that the body was still being
  // simulated.
  const float y = Pos(go).y;
  h.Seconds(0.5f);
  EXPECT_FLOAT_EQ(Pos(go).y, y);
  go.SetActive(true);
  h.Seconds(2);
  EXPECT_NEAR(Pos(go).y, 0.5f, 0.05f);  // falls again and lands: its box is back too
}

}  // namespace
}  // namespace vantor::testing
