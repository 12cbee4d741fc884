/*
 * Drives three bird components, the trajectory preview and the movement input with pointer and key
 * events, then reads the results from the body and the components. BirdNew gets a scene with a
 * pivot and a preview line, and its launch velocity depends on the pull relative to springRange.
 * Bird and BirdYellow share a plainer fixture without gravity and are launched by a force, so mass
 * and step length enter their expected speeds. Contact tests call OnCollisionEnter2D themselves,
 * with no collision in the physics.
 */
#include "game/level/bird.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "game/level/bird_health.h"
#include "game/level/bird_movement_input.h"
#include "game/level/bird_new.h"
#include "game/level/bird_yellow.h"
#include "tests/game/level/level_fixture.h"

namespace vantor::testing {
namespace {

using engine::Vector2;

// The pivot at the origin, the bird resting on it; no camera, so the default
// view maps world to screen at 108 pixels per unit.
constexpr const char* kSling = R"({"objects": [
  {"id": "pivot", "position": [0, 0, 0]},
  {"id": "preview", "components": [{"type": "LineRenderer"},
     {"type": "DrawTrajectory", "_lineRenderer": {"ref": "preview", "component": "LineRenderer"}}]},
  {"id": "bird", "position": [0, 0, 0], "components": [
     {"type": "Rigidbody2D", "mass": 1},
     {"type": "CapsuleCollider2D", "size": [0.5, 0.5]},
     {"type": "SpriteRenderer"},
     {"type": "BirdHealth"},
     {"type": "BirdNew", "pivot": {"ref": "pivot"}, "springRange": 1.5, "maxVel": 10}]}]})";

class BirdNewTest : public LevelTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h->LoadText(kSling));
    h->Frames(1);
  }
  BirdNew& bird() { return Get<BirdNew>("bird"); }
  engine::Rigidbody2D& body() { return Get<engine::Rigidbody2D>("bird"); }

  /// Press on the bird, drag to `to` (when given), release.
  void Shoot(const std::vector<Vector2>& path) {
    // Each event gets its own frame, so the bird sees press, moves and release in order. An empty
    // path gives a press and release without any drag.
    h->PointerDown({0, 0});
    h->Frames(1);
    for (Vector2 p : path) {
      h->PointerMove(p);
      h->Frames(1);
    }
    h->PointerUp();
    h->Frames(1);
  }
};

TEST_F(BirdNewTest, ReleaseLaunchesAgainstThePullWithSpeedGrowingUpToTheRange) {
  struct Case {
    const char* what;
    Vector2 pull;
    Vector2 velocity;
  };
  // Velocity is -pull / 1.5 * 10, with the pull's length capped at 1.5. So (-0.75, 0) gives (5,
  // 0), and (-3, -4), of length 5, keeps its direction (0.6, 0.8) but launches at speed 10, the
  // same as (-0.9, -1.2).
  const Case cases[] = {
      {"half the range", {-0.75f, 0}, {5, 0}},
      {"full range, down-left", {-0.9f, -1.2f}, {6, 8}},
      {"beyond the range is clamped to maxVel", {-3, -4}, {6, 8}},
      {"exactly at the range", {0, 1.5f}, {0, -10}},
  };
  for (const Case& c : cases) {
    Restart();
    ASSERT_TRUE(h->LoadText(kSling));
    h->Frames(1);
    Shoot({c.pull});
    EXPECT_EQ(body().bodyType(), engine::RigidbodyType2D::Dynamic) << c.what;
    EXPECT_NEAR(body().velocity().x, c.velocity.x, 1e-3f) << c.what;
    // A single gravity step of 0.02 s would change y by about 0.2, far more than the tolerance, so
    // the velocity is read right after the release frame.
    EXPECT_NEAR(body().velocity().y, c.velocity.y, 1e-3f) << c.what;
    EXPECT_FALSE(bird().canDrag) << c.what;
    EXPECT_FALSE(bird().IsDragging()) << c.what;
    // Rotation stays frozen in flight until the first contact frees it.
    EXPECT_TRUE(body().freezeRotation()) << c.what;
  }
}

TEST_F(BirdNewTest, HeldBirdStaysWithinTheSpringRangeAndOnlyABeyondPullSetsThePowerBar) {
  h->PointerDown({0, 0});
  h->Frames(1);
  EXPECT_TRUE(bird().IsDragging());
  EXPECT_EQ(Get<engine::SpriteRenderer>("bird").color.g, 0) << "tinted red while held";
  h->PointerMove({0, -1.5f});
  h->Frames(1);
  EXPECT_EQ(bird().currentPowerPullBar, 0) << "exactly at the range is not clamped";
  EXPECT_FALSE(Get<engine::Collider2D>("bird").enabled()) << "the collider is off while dragging";
  h->PointerMove({-6, 0});
  h->Frames(1);
  const auto p = h->Find("bird")->transform().position();
  // The bird stops at the range of 1.5 although the pointer is 6 units away.
  EXPECT_NEAR(p.x, -1.5f, 1e-4f);
  EXPECT_NEAR(p.y, 0, 1e-4f);
  // The bar follows the pointer's full distance, not the clamped bird: 6 * 108 * 1.5 = 972.
  EXPECT_NEAR(bird().currentPowerPullBar, 6 * 108 * 1.5f, 1) << "minus the force's x, in pixels times the range";
  h->PointerUp();
  h->Frames(1);
  EXPECT_TRUE(Get<engine::Collider2D>("bird").enabled());
  EXPECT_EQ(Get<engine::SpriteRenderer>("bird").color.g, 1) << "white after the launch";
}

TEST_F(BirdNewTest, AReleaseWithoutADragDropsTheBirdWithNoVelocity) {
  Shoot({});
  EXPECT_EQ(body().bodyType(), engine::RigidbodyType2D::Dynamic);
  EXPECT_EQ(body().velocity(), Vector2(0, 0));
  h->Frames(10);
  EXPECT_LT(h->Find("bird")->transform().position().y, 0) << "it simply falls";
}

TEST_F(BirdNewTest, ResetsToRestAfterFiveAndAHalfSecondsAndCanBeLaunchedAgain) {
  Shoot({{-1.5f, 0}});
  // The two waits end at about 5.4 s and 5.6 s, one on each side of the reset.
  h->Seconds(5.4f);
  EXPECT_GT(h->Find("bird")->transform().position().x, 10) << "still flying";
  h->Seconds(0.2f);
  EXPECT_EQ(body().bodyType(), engine::RigidbodyType2D::Kinematic);
  EXPECT_EQ(body().position(), Vector2(0, 0));
  EXPECT_TRUE(bird().canDrag);
  // A launch after the reset shows that the bird can be dragged again and that no speed of the
  // first flight remains.
  Shoot({{0, -1.5f}});
  EXPECT_NEAR(body().velocity().y, 10, 1e-3f) << "a second launch";
}

TEST_F(BirdNewTest, ResetHandsOverToTheNextBird) {
  engine::GameObject& next = h->Create("next");
  next.SetActive(false);
  // With a next bird set, the reset deactivates this one and activates the other; without one, as
  // in the test before, the same bird becomes ready again.
  bird().nextBird = &next;
  Shoot({{-1.5f, 0}});
  h->Seconds(5.6f);
  EXPECT_FALSE(h->Find("bird")->activeSelf());
  EXPECT_TRUE(next.activeSelf());
}

TEST_F(BirdNewTest, EveryContactCostsHealthAndFreesTheRotation) {
  Shoot({{-1.5f, 0}});
  auto& health = Get<BirdHealth>("bird");
  auto& other = h->Create("crate");
  bird().OnCollisionEnter2D(ContactFrom(other, {1, 0}));
  // The same object touching again costs health again: 100 - 2 * 1.4 = 97.2.
  bird().OnCollisionEnter2D(ContactFrom(other, {1, 0}));
  EXPECT_FLOAT_EQ(health.health, 100 - 2 * 1.4f);
  EXPECT_FALSE(body().freezeRotation());
}

TEST_F(BirdNewTest, PreviewPointsFollowTheMirroredParabolaFromTheRestPosition) {
  // A pull of (-1, -1) world units is (-108, -108) pixels: force (-162, -162),
  // one step's velocity (-3.24, -3.24); flight time 2 * 3.24 / 9.81 in 20 parts.
  h->PointerDown({0, 0});
  h->Frames(1);
  h->PointerMove({-1, -1});
  h->Frames(1);
  // Point i lies at i/20 of the flight time of about 0.66 s. For i = 10, t = 0.330, so x = 3.24 *
  // 0.330 = 1.07 and y = 1.07 - 9.81 * t * t / 2 = 0.535. The last point is at 19/20, so the curve
  // ends at y = 0.10, just above the height it started from.
  const auto& points = Get<DrawTrajectory>("preview")._linePoints;
  ASSERT_EQ(points.size(), 20u);
  const struct {
    size_t i;
    float x, y;
  } expected[] = {{0, 0, 0}, {10, 1.070091f, 0.535046f}, {19, 2.033173f, 0.101658f}};
  for (const auto& e : expected) {
    EXPECT_NEAR(points[e.i].x, e.x, 2e-4f) << e.i;
    EXPECT_NEAR(points[e.i].y, e.y, 2e-4f) << e.i;
  }
  const auto& line = Get<engine::LineRenderer>("preview");
  ASSERT_EQ(line.positionCount(), 20);
  // The renderer must show the same points that were computed.
  EXPECT_EQ(line.GetPosition(10), points[10]);
}

TEST_F(BirdNewTest, PreviewOfAHorizontalPullStaysAtRestAndDrawsTheAuthoredCount) {
  // Set before the press, so the preview is computed with three points instead of the 20 seen
  // above.
  Get<DrawTrajectory>("preview")._lineSegmentCount = 3;
  h->PointerDown({0, 0});
  h->Frames(1);
  // A level pull has no vertical speed, so the flight time 2 * 0 / 9.81 is zero and all points
  // fall on the start.
  h->PointerMove({-1, 0});
  h->Frames(1);
  const auto& points = Get<DrawTrajectory>("preview")._linePoints;
  ASSERT_EQ(points.size(), 3u);
  for (const auto& p : points) EXPECT_EQ(p, engine::Vector3(0, 0, 0));
}

TEST_F(BirdNewTest, MovementActionReachesOnMovement) {
  auto& input = h->Find("bird")->AddComponent<BirdMovementInput>();
  // Checked before any frame runs: adding the component is enough for it to find the bird on its
  // own object.
  ASSERT_EQ(input.bird.get(), &bird());
  h->KeyDown("right");
  h->Frames(1);
  EXPECT_EQ(bird().rawInputMovement, engine::Vector3(1, 0, 0));
  h->KeyDown("up");
  h->Frames(1);
  // Up maps to z, and two keys together give a vector of length 1, so each part is 1 / sqrt(2) =
  // 0.7071 and diagonals are no faster.
  EXPECT_NEAR(bird().rawInputMovement.x, 0.7071f, 1e-3f);
  EXPECT_NEAR(bird().rawInputMovement.z, 0.7071f, 1e-3f);
  h->KeyUp("right");
  h->KeyUp("up");
  h->Frames(1);
  // Letting go must be reported too, or the last direction would stick.
  EXPECT_EQ(bird().rawInputMovement, engine::Vector3(0, 0, 0));
}

// Bird and BirdYellow are pulled back from their rest position at (0, 0) and
// launched with a force for one 0.02 s step.
class PulledBirdTest : public LevelTest {
 protected:
  // The tested component is spliced in as the last entry of the JSON list, after the body,
  // collider, sprite and health it shares the object with.
  void Load(const std::string& component) {
    ASSERT_TRUE(h->LoadText(R"({"objects": [{"id": "bird", "components": [
        {"type": "Rigidbody2D", "mass": 2, "gravityScale": 0}, {"type": "CircleCollider2D", "radius": 0.3},
        {"type": "SpriteRenderer"}, {"type": "BirdHealth"}, )" +
                            component + "]}]}"));
    h->Frames(1);
  }
  Vector2 LaunchVelocity(Vector2 pull) {
    h->PointerDown({0, 0});
    h->Frames(1);
    h->PointerMove(pull);
    h->Frames(1);
    h->PointerUp();
    // A force changes the velocity only when a physics step runs, so a few frames pass before the
    // reading. With gravity off, the wait does not bend the result.
    h->Frames(3);
    return Get<engine::Rigidbody2D>("bird").velocity();
  }
};

TEST_F(PulledBirdTest, BirdForceGrowsWithThePointersDistanceUpToNine) {
  struct Case {
    Vector2 pull;
    float speed;  // 820 * min(distance, 9) / 5 / mass(2) * 0.02
  };
  // The pull (-6, -8) has length 10 and is capped at 9: 820 * 9 / 5 / 2 * 0.02 = 14.76. For (-3,
  // 4) the length is 5, which gives 8.2.
  for (const Case& c : {Case{{-2.5f, 0}, 4.1f}, Case{{-6, -8}, 8.2f * 1.8f}, Case{{-3, 4}, 8.2f}}) {
    Restart();
    Load(R"({"type": "Bird"})");
    const Vector2 v = LaunchVelocity(c.pull);
    EXPECT_NEAR(glm::length(v), c.speed, 1e-2f) << c.pull.x << "," << c.pull.y;
    EXPECT_GT(v.x, 0) << "launched away from the pull";
  }
}

TEST_F(PulledBirdTest, BirdNeverGoesRightOfItsRestPosition) {
  Load(R"({"type": "Bird"})");
  h->PointerDown({0, 0});
  h->Frames(1);
  h->PointerMove({2, 1});
  h->Frames(1);
  // Only x is held back; y still follows the pointer.
  EXPECT_EQ(Get<engine::Rigidbody2D>("bird").position(), Vector2(0, 1));
}

TEST_F(PulledBirdTest, YellowBirdForceIgnoresThePullLengthAndAReleaseAtRestGivesNone) {
  Load(R"({"type": "BirdYellow"})");
  // A force of 1000 on mass 2 for 0.02 s gives speed 10, and the pull of length 4 below must give
  // the same.
  EXPECT_NEAR(glm::length(LaunchVelocity({-1, 0})), 1000 / 2.0f * 0.02f, 1e-2f);
  Restart();
  Load(R"({"type": "BirdYellow"})");
  EXPECT_NEAR(glm::length(LaunchVelocity({-4, 0})), 10, 1e-2f);
  Restart();
  Load(R"({"type": "Bird"})");
  h->PointerDown({0, 0});
  h->Frames(1);
  h->PointerUp();
  h->Frames(3);
  EXPECT_EQ(Get<engine::Rigidbody2D>("bird").velocity(), Vector2(0, 0)) << "no drag: no direction, no force";
}

TEST_F(PulledBirdTest, ContactsCostTwoHealth) {
  for (const char* kind : {R"({"type": "Bird"})", R"({"type": "BirdYellow"})"}) {
    Restart();
    Load(kind);
    auto& other = h->Create("wall");
    // Each scene holds just one of the two kinds, so one of these pointers is null and is skipped.
    for (engine::Component* c : std::vector<engine::Component*>{h->Find("bird")->GetComponent<Bird>(),
                                                                h->Find("bird")->GetComponent<BirdYellow>()})
      if (c) c->OnCollisionEnter2D(ContactFrom(other, {1, 0}));
    EXPECT_FLOAT_EQ(Get<BirdHealth>("bird").health, 98) << kind;
  }
}

}  // namespace
}  // namespace vantor::testing
