/*
 * Checks what collision and trigger handlers are told, how often, and what they may do while they
 * run. EventLog components sit on the objects under test and record what arrives; the tests let
 * time pass and then compare the records of both sides of a pair. A log must be attached before
 * the touch it is meant to hear. The last test changes the world from inside a handler and checks
 * the result after the simulation has gone on.
 */
#include "engine/core/world.h"
#include "engine/physics2d/capsule_collider2d.h"
#include "engine/serial/instantiate.h"
#include "tests/engine/physics2d/physics_fixture.h"

#include <cmath>

using namespace engine;

namespace vantor::testing {
namespace {

class ContactTest : public PhysicsTest {};

TEST_F(ContactTest, NormalPointsFromTheOtherColliderTowardsTheReceiver) {
  GameObject& ground = Ground();
  GameObject& monster = Box("Monster", {0, 0.5f});
  GameObject& crate = Box("Crate", {0, 3});
  auto& monsterLog = monster.AddComponent<EventLog>();
  auto& crateLog = crate.AddComponent<EventLog>();
  h.Seconds(2);

  struct Case {
    EventLog* receiver;
    GameObject* other;
    float sign;  // of the normal's y
  };
  // The normal depends on who receives it. The crate lands on top, so the monster gets -1 for the
  // same touch that gives the crate +1, and the ground below the monster gives it +1.
  const Case cases[] = {{&monsterLog, &crate, -1}, {&crateLog, &monster, +1}, {&monsterLog, &ground, +1}};
  for (const Case& c : cases) {
    const auto hits = c.receiver->EntersWith(*c.other);
    ASSERT_EQ(hits.size(), 1u) << c.receiver->gameObject().name << " with " << c.other->name;
    ASSERT_FALSE(hits[0].contacts.empty());
    for (const auto& p : hits[0].contacts) EXPECT_NEAR(p.normal.y, c.sign, 1e-3f) << c.receiver->gameObject().name;
    // In a collision, collider belongs to the other object and otherCollider to the receiver
    // itself; the rigidbody fields below follow the same rule.
    EXPECT_EQ(hits[0].collider->gameObject().name, c.other->name);
    EXPECT_EQ(&hits[0].otherCollider->gameObject(), &c.receiver->gameObject());
  }
  // The crate hit the monster falling: the relative velocity was about sqrt(2 g h) at the touch.
  const auto hit = monsterLog.EntersWith(crate)[0];
  // The crate's underside drops from 2.5 to the monster's top at 1, so h is 1.5. With g at 9.81
  // this gives about 5.4, well above the limit.
  EXPECT_GT(glm::length(hit.relativeVelocity), 4.0f);
  // The velocity is that of the other object as seen from the receiver, so a crate falling onto
  // the monster has a negative y.
  EXPECT_LT(hit.relativeVelocity.y, 0.0f);  // the crate came down at the monster
  EXPECT_EQ(hit.rigidbody, crate.GetComponent<Rigidbody2D>());
  EXPECT_EQ(hit.otherRigidbody, monster.GetComponent<Rigidbody2D>());
}

TEST_F(ContactTest, BothSidesHearOncePerTouchingStartAndAgainAfterSeparating) {
  GameObject& ground = Ground();
  // A flat capsule touches with its three shapes; the pair still counts once.
  GameObject& capsule = Object("Capsule", {0, 1});
  Body(capsule);
  auto& shape = capsule.AddComponent<CapsuleCollider2D>();
  shape.SetSize({2, 0.5f});
  shape.SetDirection(CapsuleDirection2D::Horizontal);
  // Without three fixtures the count of one entry further down would prove nothing, so the test
  // stops here.
  ASSERT_EQ(shape.fixtures().size(), 3u);
  auto& groundLog = ground.AddComponent<EventLog>();
  auto& capsuleLog = capsule.AddComponent<EventLog>();
  h.Seconds(1.5f);
  EXPECT_EQ(groundLog.enters.size(), 1u);
  EXPECT_EQ(capsuleLog.enters.size(), 1u);
  EXPECT_TRUE(capsuleLog.exits.empty());

  capsule.transform().SetPosition({0, 3, 0});  // lifted by code: the body follows
  // Long enough for the separation to be noticed, and short enough that the capsule has not landed
  // again.
  h.Seconds(0.1f);
  EXPECT_EQ(groundLog.exits.size(), 1u);
  EXPECT_EQ(capsuleLog.exits.size(), 1u);
  // Once the shapes are apart there are no points to report, so an exit comes with an empty list.
  EXPECT_TRUE(capsuleLog.exits[0].contacts.empty());
  h.Seconds(1.5f);
  EXPECT_EQ(groundLog.enters.size(), 2u);
  EXPECT_EQ(capsuleLog.enters.size(), 2u);
}

TEST_F(ContactTest, TriggersReportEntriesWithoutPointsAndSolidContactsStayOutOfThem) {
  GameObject& ground = Ground();
  GameObject& area = Object("Area", {0, 3});
  auto& areaShape = area.AddComponent<BoxCollider2D>();
  areaShape.SetSize({4, 1});
  areaShape.SetTrigger(true);
  auto& areaLog = area.AddComponent<EventLog>();
  GameObject& ball = Ball("Ball", {0, 6});
  auto& ballLog = ball.AddComponent<EventLog>();
  h.Seconds(2.5f);

  ASSERT_EQ(areaLog.triggerEnters.size(), 1u);
  EXPECT_EQ(&areaLog.triggerEnters[0]->gameObject(), &ball);
  // The area spans y from 2.5 to 3.5, and the ball comes to rest below it with its top at 1, so it
  // has entered and left once.
  EXPECT_EQ(areaLog.triggerExits.size(), 1u);
  EXPECT_TRUE(areaLog.enters.empty());
  ASSERT_EQ(ballLog.triggerEnters.size(), 1u);
  // The handler is given the other side's collider, so the ball's log holds the area's shape and
  // the area's log holds the ball's.
  EXPECT_EQ(ballLog.triggerEnters[0], &areaShape);
  // The ground is an ordinary contact: it reaches the collision handler only.
  ASSERT_EQ(ballLog.enters.size(), 1u);
  EXPECT_EQ(ballLog.enters[0].gameObject, &ground);
  EXPECT_FALSE(ballLog.enters[0].contacts.empty());
  EXPECT_NEAR(Pos(ball).y, 0.5f, 0.05f);  // the trigger did not stop it
}

TEST_F(ContactTest, KinematicBodiesIgnoreGravityYetTouchDynamicOnes) {
  GameObject& platform = Box("Platform", {0, 0}, {4, 0.5f}, RigidbodyType2D::Kinematic);
  auto& platformLog = platform.AddComponent<EventLog>();
  GameObject& ball = Ball("Ball", {0, 3});
  auto& ballLog = ball.AddComponent<EventLog>();
  h.Seconds(2);
  EXPECT_NEAR(Pos(platform).y, 0.0f, 1e-5f);
  EXPECT_EQ(platformLog.EntersWith(ball).size(), 1u);
  EXPECT_EQ(ballLog.EntersWith(platform).size(), 1u);
  // Half the platform's height plus the ball's radius.
  EXPECT_NEAR(Pos(ball).y, 0.25f + 0.5f, 0.05f);

  // Moved by code, it carries the ball along.
  auto* rb = platform.GetComponent<Rigidbody2D>();
  rb->SetVelocity({0, 1});
  h.Seconds(1);
  // A speed of 1 for one second lifts the platform from 0 to 1, and the ball on it from 0.75 to
  // 1.75.
  EXPECT_NEAR(Pos(platform).y, 1.0f, 0.05f);
  EXPECT_NEAR(Pos(ball).y, 1.75f, 0.1f);
  // The velocity is cleared first, so that the position change alone decides where the platform is
  // after the next step.
  rb->SetVelocity({0, 0});
  rb->MovePosition({3, 1});
  StepOnce();
  EXPECT_NEAR(Pos(platform).x, 3.0f, 1e-4f);
  // A speed left over from the move would carry the platform past 3 in this second step.
  StepOnce();
  EXPECT_NEAR(Pos(platform).x, 3.0f, 1e-4f);  // the move ends with its step
}

TEST_F(ContactTest, HandlersSeeWrittenBackPosesAndMayChangeTheWorld) {
  enum class Action { Deactivate, Destroy, Clone, MakeStatic };
  for (Action action : {Action::Deactivate, Action::Destroy, Action::Clone, Action::MakeStatic}) {
    // Gives each action a fresh scene, so that nothing changed by the one before can be found by
    // name or touched.
    h.runtime().ResetActiveScene("Test");
    Ground();
    GameObject& crate = Box("Crate", {0, 3});
    GameObject& other = Box("Other", {3, 8});  // still falling when the crate lands
    auto& log = crate.AddComponent<EventLog>();
    // The two start out different, so the comparison after the run fails if the handler did not
    // set them.
    Vector2 seen{0, 0}, body{1, 1};
    // Runs while the contact is being reported and changes another object, or the receiver's own
    // body, at that point. It first reads the pose from the transform and from the body, which
    // must already agree.
    log.onEnter = [&](const Collision2D&) {
      seen = Pos(crate);
      body = crate.GetComponent<Rigidbody2D>()->position();
      switch (action) {
        case Action::Deactivate: other.SetActive(false); break;
        case Action::Destroy: Destroy(&other); break;
        case Action::Clone: Instantiate(&other, {-3, 3, 0}, Quaternion{1, 0, 0, 0}); break;
        case Action::MakeStatic: crate.GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static); break;
      }
    };
    h.Seconds(2);
    ASSERT_FALSE(log.enters.empty());
    EXPECT_EQ(seen, body);
    switch (action) {
      // Left active, the other box would have fallen to about 0.5 by now; staying above 2.5 shows
      // that it stopped in the air.
      case Action::Deactivate: EXPECT_GT(Pos(other).y, 2.5f); break;  // its body stopped with it
      case Action::Destroy: EXPECT_EQ(h.Find("Other"), nullptr); break;
      case Action::Clone: {
        GameObject* clone = h.Find("Other(Clone)");
        ASSERT_NE(clone, nullptr);
        EXPECT_NEAR(Pos(*clone).y, 0.5f, 0.05f);  // a body of its own, landed
        break;
      }
      case Action::MakeStatic:
        EXPECT_EQ(crate.GetComponent<Rigidbody2D>()->bodyType(), RigidbodyType2D::Static);
        // A static body is not moved by the contact any more, so the crate stays about where it
        // touched the ground.
        EXPECT_NEAR(Pos(crate).y, 0.5f, 0.1f);
        break;
    }
  }
}

}  // namespace
}  // namespace vantor::testing
