#include "tests/engine/physics3d/physics3d_fixture.h"

using namespace engine;

namespace vantor::testing {
namespace {

class Contact3DTest : public Physics3DTest {};

TEST_F(Contact3DTest, BothSidesHearTheStartOnceWithNormalsTowardsThemselves) {
  GameObject& ground = Ground();
  GameObject& crate = Box("Crate", {0, 3, 0});
  auto& groundLog = ground.AddComponent<EventLog3D>();
  auto& crateLog = crate.AddComponent<EventLog3D>();
  Steps(100);

  ASSERT_EQ(crateLog.enters.size(), 1u);
  ASSERT_EQ(groundLog.enters.size(), 1u);
  const Collision& onCrate = crateLog.enters[0];
  const Collision& onGround = groundLog.enters[0];
  EXPECT_EQ(onCrate.gameObject, &ground);
  EXPECT_EQ(onCrate.otherCollider, crate.GetComponent<Collider>());
  EXPECT_EQ(onCrate.otherRigidbody, crate.GetComponent<Rigidbody>());
  EXPECT_EQ(onCrate.rigidbody, nullptr);
  EXPECT_EQ(onGround.gameObject, &crate);
  ASSERT_GT(onCrate.contactCount(), 0);
  ASSERT_GT(onGround.contactCount(), 0);
  for (const ContactPoint& p : onCrate.contacts) EXPECT_NEAR(p.normal.y, 1, 1e-3f);
  for (const ContactPoint& p : onGround.contacts) EXPECT_NEAR(p.normal.y, -1, 1e-3f);
  // The crate fell 2.5 units: it met the ground at about sqrt(2 g h).
  EXPECT_GT(onGround.relativeVelocity.y, -7.5f);
  EXPECT_LT(onGround.relativeVelocity.y, -6.0f);
  EXPECT_NEAR(onCrate.relativeVelocity.y, -onGround.relativeVelocity.y, 1e-4f);
  EXPECT_TRUE(crateLog.exits.empty());

  crate.transform().SetPosition({0, 3, 0});  // lifted by code: the body follows and the touch ends
  Steps(2);
  ASSERT_EQ(crateLog.exits.size(), 1u);
  EXPECT_EQ(groundLog.exits.size(), 1u);
  EXPECT_TRUE(crateLog.exits[0].contacts.empty());
  Steps(100);
  EXPECT_EQ(crateLog.enters.size(), 2u);
}

TEST_F(Contact3DTest, TriggersReportEntryAndExitWithoutPushing) {
  GameObject& area = Object("Area", {0, 3, 0});
  auto& shape = area.AddComponent<BoxCollider>();
  shape.SetSize({4, 1, 4});
  shape.SetTrigger(true);
  auto& areaLog = area.AddComponent<EventLog3D>();
  GameObject& ball = Ball("Ball", {0, 6, 0});
  auto& ballLog = ball.AddComponent<EventLog3D>();
  // A trigger on a body moves with it and meets the static area too.
  GameObject& sensor = Object("Sensor", {1.5f, 6, 0});
  sensor.AddComponent<Rigidbody>();
  sensor.AddComponent<SphereCollider>().SetTrigger(true);
  auto& sensorLog = sensor.AddComponent<EventLog3D>();
  Steps(75);  // 1.5 s: both have fallen through the area

  EXPECT_LT(ball.transform().position().y, 0.0f);  // not held up
  ASSERT_EQ(areaLog.triggerEnters.size(), 2u);
  EXPECT_EQ(areaLog.triggerExits.size(), 2u);
  ASSERT_EQ(ballLog.triggerEnters.size(), 1u);
  EXPECT_EQ(ballLog.triggerEnters[0], &shape);
  EXPECT_EQ(ballLog.triggerExits.size(), 1u);
  EXPECT_EQ(sensorLog.triggerEnters.size(), 1u);
  EXPECT_TRUE(areaLog.enters.empty());
  EXPECT_TRUE(ballLog.enters.empty());
}

TEST_F(Contact3DTest, HandlersOnTheBodyObjectHearItsChildColliders) {
  Ground();
  GameObject& cart = Object("Cart", {0, 2, 0});
  cart.AddComponent<Rigidbody>();
  auto& cartLog = cart.AddComponent<EventLog3D>();
  for (float x : {-1.0f, 1.0f}) {
    GameObject& wheel = h.scene().CreateObject("Wheel", &cart.transform());
    wheel.transform().SetLocalPosition({x, -0.5f, 0});
    wheel.AddComponent<SphereCollider>().SetRadius(0.25f);
  }
  Steps(100);
  // Each wheel touches the ground (a landing may bounce: a start again after an end):
  // two pairs, both told to the body's object.
  ASSERT_GE(cartLog.enters.size(), 2u);
  EXPECT_EQ(cartLog.enters.size() - cartLog.exits.size(), 2u);
  EXPECT_NE(cartLog.enters[0].otherCollider, cartLog.enters[1].otherCollider);
  for (const Collision& c : cartLog.enters)
    EXPECT_EQ(&c.otherCollider->gameObject().transform().parent()->gameObject(), &cart);
  EXPECT_NEAR(cart.transform().position().y, 0.75f, 0.03f);
}

}  // namespace
}  // namespace vantor::testing
