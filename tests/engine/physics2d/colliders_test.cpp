/*
 * Checks how 2D colliders turn shape data into Box2D fixtures, which body those fixtures belong
 * to, and how scene files set them up. The tests build objects with the helpers of the shared
 * fixture, let time run through the harness, then read positions, fixtures, point queries and
 * logged events. Ground has its top at y = 0, so a ball or box of size 1 comes to rest with its
 * centre at 0.5. Faulty data must end in a logged error and a collider without fixtures, not in a
 * stopped simulation.
 */
#include "engine/core/world.h"
#include "engine/physics2d/capsule_collider2d.h"
#include "engine/physics2d/edge_collider2d.h"
#include "engine/physics2d/hinge_joint2d.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics2d/polygon_collider2d.h"
#include "engine/physics2d/spring_joint2d.h"
#include "tests/engine/physics2d/physics_fixture.h"

#include <functional>

using namespace engine;

namespace vantor::testing {
namespace {

class ColliderTest : public PhysicsTest {};

TEST_F(ColliderTest, BadShapeDataIsReportedOnceAndSkipped) {
  // The make function adds a collider with unusable data to the given object and returns it; says
  // is a fragment that the error must contain.
  struct Case {
    const char* name;
    std::function<Collider2D&(GameObject&)> make;
    const char* says;
  };
  const Case cases[] = {
      {"TwoPoints",
       [](GameObject& go) -> Collider2D& {
         auto& p = go.AddComponent<PolygonCollider2D>();
         // Three points, but the last two are equal, which leaves two distinct ones.
         p.SetPoints({{0, 0}, {1, 1}, {1, 1}});
         return p;
       },
       "fewer than three distinct points"},
      {"OnALine",
       [](GameObject& go) -> Collider2D& {
         auto& p = go.AddComponent<PolygonCollider2D>();
         // Four different points that lie on one line and so enclose no area; the message is the
         // same as for too few points.
         p.SetPoints({{0, 0}, {1, 1}, {2, 2}, {3, 3}});
         return p;
       },
       "fewer than three distinct points"},
      {"FlatBox",
       [](GameObject& go) -> Collider2D& {
         auto& b = go.AddComponent<BoxCollider2D>();
         b.SetSize({0, 0});
         return b;
       },
       "size (0, 0)"},
      {"Dot",
       [](GameObject& go) -> Collider2D& {
         auto& c = go.AddComponent<CircleCollider2D>();
         c.SetRadius(0);
         return c;
       },
       "radius 0"},
      {"Stub",
       [](GameObject& go) -> Collider2D& {
         auto& e = go.AddComponent<EdgeCollider2D>();
         e.SetPoints({{1, 1}});
         return e;
       },
       "two distinct points"},
  };
  for (const Case& c : cases) {
    // Clearing the log first makes the later count of one belong to this case alone.
    h.log.Clear();
    GameObject& go = Object(c.name, {0, 3});
    go.SetActive(false);  // the shape is complete before it is built
    Body(go);
    Collider2D& collider = c.make(go);
    go.SetActive(true);
    collider.SetEnabled(false);
    collider.SetEnabled(true);  // the same fault is not reported twice
    // Time runs on with the shapeless collider in place, so an error repeated in later steps would
    // be counted too.
    h.Seconds(0.2f);
    EXPECT_TRUE(collider.fixtures().empty()) << c.name;
    const auto errors = h.log.At(LogLevel::Error);
    // An ASSERT, because the first error is read next.
    ASSERT_EQ(errors.size(), 1u) << c.name;
    EXPECT_NE(errors[0].find(std::string("\"") + c.name + "\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
  }
}

TEST_F(ColliderTest, ADisabledColliderNeitherTouchesNorIsTouchedUntilEnabledAgain) {
  GameObject& ground = Ground();
  auto* floor = ground.GetComponent<BoxCollider2D>();
  auto& groundLog = ground.AddComponent<EventLog>();
  floor->SetEnabled(false);
  GameObject& first = Ball("First", {0, 2});
  h.Seconds(1);
  EXPECT_LT(Pos(first).y, -1.0f);  // fell through
  EXPECT_TRUE(groundLog.enters.empty());
  // A disabled collider is missing from point queries as well as from contacts; this point lies
  // inside the ground.
  EXPECT_EQ(Physics2D::OverlapPoint({0, -0.5f}), nullptr);

  floor->SetEnabled(true);
  // Dropped at x = 3, away from where the first ball fell, so it meets nothing but the floor that
  // is enabled again.
  GameObject& second = Ball("Second", {3, 2});
  h.Seconds(1.5f);
  EXPECT_NEAR(Pos(second).y, 0.5f, 0.05f);
  EXPECT_EQ(groundLog.EntersWith(second).size(), 1u);
}

TEST_F(ColliderTest, CollidersJoinTheBodyUpTheirHierarchyWhateverTheOrder) {
  Ground();
  // Collider first, body second: the collider moves from its own static body onto it.
  GameObject& crate = Object("Crate", {0, 3});
  auto& box = crate.AddComponent<BoxCollider2D>();
  EXPECT_EQ(box.attachedRigidbody(), nullptr);
  Rigidbody2D& rb = Body(crate, RigidbodyType2D::Dynamic, 3);
  EXPECT_EQ(box.attachedRigidbody(), &rb);
  // A child's collider rides on the parent's body, offset by its local pose.
  GameObject& lid = h.scene().CreateObject("Lid", &crate.transform());
  lid.transform().SetLocalPosition({0, 1, 0});
  auto& lidBox = lid.AddComponent<BoxCollider2D>();
  EXPECT_EQ(lidBox.attachedRigidbody(), &rb);
  // The body keeps the mass it was given, although a second box has joined it.
  EXPECT_FLOAT_EQ(rb.body()->GetMass(), 3);
  h.Seconds(2);
  EXPECT_NEAR(Pos(crate).y, 0.5f, 0.05f);
  // The lid sits 1 above its parent, so it ends at 0.5 + 1 = 1.5.
  EXPECT_NEAR(Pos(lid).y, 1.5f, 0.05f);
  EXPECT_TRUE(lidBox.OverlapPoint({0, 1.5f}));

  Destroy(&rb);  // the colliders stay behind, static
  h.Frames(1);
  EXPECT_EQ(box.attachedRigidbody(), nullptr);
  // The fixtures outlive the body component, and the box still covers the place where the crate
  // came to rest.
  EXPECT_FALSE(box.fixtures().empty());
  EXPECT_TRUE(box.OverlapPoint({0, 0.5f}));
}

TEST_F(ColliderTest, ACapsuleIsRoundAtItsEnds) {
  GameObject& go = Object("Capsule", {0, 0});
  auto& capsule = go.AddComponent<CapsuleCollider2D>();
  capsule.SetSize({1, 3});  // vertical: radius 0.5, straight part 2
  EXPECT_TRUE(capsule.OverlapPoint({0, 1.45f}));
  EXPECT_TRUE(capsule.OverlapPoint({0.45f, 1.0f}));
  // The upper round end is centred at (0, 1) with radius 0.5. This point is 0.45 away from it in x
  // and in y, about 0.64 in all, and so outside; the two points before it are 0.45 away and
  // inside.
  EXPECT_FALSE(capsule.OverlapPoint({0.45f, 1.45f}));  // a box would hold this corner
  capsule.SetDirection(CapsuleDirection2D::Horizontal);
  capsule.SetSize({3, 1});  // now x is the length
  // The ends are now centred at x = -1 and x = 1, so the capsule reaches to 1.5 in x but just 0.5
  // in y.
  EXPECT_TRUE(capsule.OverlapPoint({1.45f, 0}));
  EXPECT_FALSE(capsule.OverlapPoint({0, 1.0f}));
  capsule.SetSize({2, 2});  // no longer than wide: a circle
  EXPECT_EQ(capsule.fixtures().size(), 1u);
  // With no straight part left, a single circle of radius 1 remains, whose area is pi.
  EXPECT_NEAR(capsule.ShapeArea(), mathf::kPi, 1e-4f);
}

// Loads bodies, colliders and joints from one text and checks that the fields arrive in the
// physics objects, not merely in the components.
TEST_F(ColliderTest, SceneFilesNameTypesFieldsAndEnums) {
  ASSERT_TRUE(h.LoadText(R"({ "name": "Physics", "objects": [
    { "id": "hook", "name": "Hook", "position": [0, 5, 0],
      "components": [ { "type": "Rigidbody2D", "bodyType": "Kinematic" } ] },
    { "id": "ball", "name": "Ball", "position": [2, 5, 0],
      "components": [
        { "type": "Rigidbody2D", "bodyType": "Static", "mass": 2, "gravityScale": 0.5 },
        { "type": "CapsuleCollider2D", "size": [0.5, 1], "direction": "Horizontal", "isTrigger": true },
        { "type": "SpringJoint2D", "connectedBody": { "ref": "hook" }, "frequency": 3, "dampingRatio": 0.2 } ] },
    { "id": "swing", "name": "Swing", "position": [5, 5, 0],
      "components": [
        { "type": "Rigidbody2D" },
        { "type": "PolygonCollider2D", "points": [[0, 0], [1, 0], [0, 1]], "friction": 0.1, "bounciness": 0.5 },
        { "type": "HingeJoint2D", "useLimits": true, "lowerAngle": -10, "upperAngle": 20 } ] } ] })"));
  GameObject* ball = h.Find("ball");
  ASSERT_NE(ball, nullptr);
  auto* rb = ball->GetComponent<Rigidbody2D>();
  EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Static);
  // A static and a kinematic body both count as having no mass, which is why the joint below does
  // not exist yet.
  EXPECT_EQ(rb->body()->GetType(), b2_staticBody);
  EXPECT_FLOAT_EQ(rb->gravityScale(), 0.5f);
  auto* spring = ball->GetComponent<SpringJoint2D>();
  EXPECT_EQ(spring->joint(), nullptr);  // two bodies without mass: the spring waits
  // Making one of the two bodies dynamic is enough for the waiting spring to be created in the
  // frames that follow.
  rb->SetBodyType(RigidbodyType2D::Dynamic);
  h.Frames(2);
  auto* capsule = ball->GetComponent<CapsuleCollider2D>();
  EXPECT_EQ(capsule->direction(), CapsuleDirection2D::Horizontal);
  EXPECT_TRUE(capsule->fixtures().front()->IsSensor());
  ASSERT_NE(spring->joint(), nullptr);
  EXPECT_FLOAT_EQ(rb->body()->GetMass(), 2);
  // The body named by the reference becomes the joint's second body.
  EXPECT_EQ(spring->joint()->GetBodyB(), h.Find("hook")->GetComponent<Rigidbody2D>()->body());
  // The scene text gives no distance. Hook and ball stand at x = 0 and x = 2 at the same height,
  // hence 2.
  EXPECT_NEAR(spring->distance(), 2.0f, 1e-4f);  // measured when made
  auto* poly = h.Find("swing")->GetComponent<PolygonCollider2D>();
  EXPECT_FLOAT_EQ(poly->fixtures().front()->GetRestitution(), 0.5f);
  // A right triangle with two sides of length 1 has an area of 0.5.
  EXPECT_NEAR(poly->ShapeArea(), 0.5f, 1e-5f);
  // The hinge names no connected body and still gets its joint.
  EXPECT_NE(h.Find("swing")->GetComponent<HingeJoint2D>()->joint(), nullptr);

  // One unknown enum name makes the whole load fail and leaves an error in the log.
  EXPECT_FALSE(h.LoadText(R"({ "name": "Bad", "objects": [ { "id": "x",
      "components": [ { "type": "Rigidbody2D", "bodyType": "Floating" } ] } ] })"));
  EXPECT_FALSE(h.log.At(LogLevel::Error).empty());
}

}  // namespace
}  // namespace vantor::testing
