/*
 * Checks the sling from the loaded bird through pull and release to the delayed reload, on a small
 * scene whose round numbers let the results be worked out by hand. Pull drives most tests: it
 * presses, moves and optionally releases, with a frame after each so the component sees them in
 * order. While held, the bird is kinematic and follows the pouch. On release it turns dynamic and
 * the sling lets go of its reference, which stays null until the next bird is loaded two seconds
 * later.
 */
#include "game/launchers/slingshot.h"
#include "engine/physics2d/polygon_collider2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/render/line_renderer.h"
#include "tests/game/level/level_fixture.h"

#include <cmath>

namespace vantor::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

// Pulls are measured from the centre at the origin; the pouch rests 0.2 below it
// and the bird 0.3 beyond the pouch. Launch velocity is 5 per unit of pull.
constexpr const char* kSlingshot = R"({"objects": [
  {"id": "cam", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"id": "anchorL", "position": [-0.3, 0.6, 0]},
  {"id": "anchorR", "position": [0.3, 0.6, 0]},
  {"id": "center", "position": [0, 0, 0]},
  {"id": "idle", "position": [0, -0.2, 0]},
  {"id": "stripL", "components": [{"type": "LineRenderer"}]},
  {"id": "stripR", "components": [{"type": "LineRenderer"}]},
  {"id": "sling", "position": [0, 0, 0], "components": [
     {"type": "CircleCollider2D", "radius": 0.8},
     {"type": "Slingshot",
      "lineRenderers": [{"ref": "stripL", "component": "LineRenderer"}, {"ref": "stripR", "component": "LineRenderer"}],
      "stripPositions": [{"ref": "anchorL"}, {"ref": "anchorR"}],
      "center": {"ref": "center"}, "idlePosition": {"ref": "idle"},
      "maxLength": 2, "bottomBoundary": -1, "birdTemplate": {"template": "SlingBird"},
      "birdPositionOffset": 0.3, "force": 5}]}]})";

class SlingshotTest : public LevelTest {
 protected:
  void SetUp() override { Load(); }
  void Load() {
    ASSERT_TRUE(h->LoadText(kSlingshot));
    h->Frames(1);
  }
  Slingshot& sling() { return Get<Slingshot>("sling"); }
  engine::LineRenderer& strip(const char* id) { return Get<engine::LineRenderer>(id); }
  // Counts flown birds as well as the loaded one, since they all stay in the scene.
  int Birds() {
    int n = 0;
    for (const auto& go : h->scene().objects())
      if (go->name == "SlingBird(Clone)") ++n;
    return n;
  }
  /// Press on the pouch, pull to `to`, and (when `release`) let go; returns the loaded bird's body.
  engine::Rigidbody2D* Pull(Vector2 to, bool release) {
    // Must be read before the input, because a release clears the sling's reference. It is null
    // when no bird is loaded.
    engine::Rigidbody2D* body = sling().bird.get();
    // The origin lies inside the sling's circle collider of radius 0.8, so the press lands on the
    // sling.
    h->PointerDown({0, 0});
    h->Frames(1);
    h->PointerMove(to);
    h->Frames(1);
    if (release) {
      h->PointerUp();
      h->Frames(1);
    }
    return body;
  }
};

// Compares x and y only; z is left unchecked.
void ExpectNear(Vector3 got, Vector3 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

TEST_F(SlingshotTest, ALoadedBirdRestsBeyondTheIdlePouchKinematicWithItsColliderOff) {
  // Point 0 of each strip is its fixed anchor and point 1 is the pouch, the end that moves with a
  // pull.
  ExpectNear(strip("stripL").GetPosition(0), {-0.3f, 0.6f, 0}, "left anchor");
  ExpectNear(strip("stripR").GetPosition(0), {0.3f, 0.6f, 0}, "right anchor");
  ExpectNear(strip("stripL").GetPosition(1), {0, -0.2f, 0}, "pouch at idle");
  ExpectNear(strip("stripR").GetPosition(1), {0, -0.2f, 0}, "pouch at idle");
  engine::Rigidbody2D* bird = sling().bird.get();
  ASSERT_NE(bird, nullptr);
  EXPECT_EQ(bird->bodyType(), engine::RigidbodyType2D::Kinematic);
  EXPECT_FALSE(sling().birdCollider->enabled());
  // The pouch is 0.2 below the centre and the bird 0.3 further along the same direction: -0.2 -
  // 0.3 = -0.5.
  ExpectNear(bird->transform().position(), {0, -0.5f, 0}, "bird beyond the pouch");
  EXPECT_NEAR(bird->transform().angleZ(), 90, 1e-3f) << "its right axis points up, towards the centre";
  EXPECT_EQ(Birds(), 1);
}

TEST_F(SlingshotTest, APullIsLimitedInLengthThenHeldAboveTheBottomAndShootsAgainstThePull) {
  struct Case {
    const char* what;
    Vector2 pointer;
    Vector3 pouch;
    float angle;
  };
  // The order of the two limits decides the third case. (-3, -3) is first shortened to length 2,
  // giving (-1.414, -1.414), and then raised to y = -1. The other way round it would become (-3,
  // -1) and then about (-1.897, -0.632). The angle points from the pouch to the centre: atan(0.8 /
  // 0.6) = 53.13 degrees in the first case.
  const Case cases[] = {
      {"within reach", {-0.6f, -0.8f}, {-0.6f, -0.8f, 0}, 53.1301f},
      {"beyond maxLength: on the circle", {-4, 0}, {-2, 0, 0}, 0},
      {"below the bottom after the length limit", {-3, -3}, {-1.41421f, -1, 0}, 35.2644f},
  };
  for (const Case& c : cases) {
    // A fresh harness keeps the previous case's flying bird and its pending reload out of this
    // one.
    Restart();
    Load();
    engine::Rigidbody2D* bird = Pull(c.pointer, false);
    ASSERT_NE(bird, nullptr) << c.what;
    ExpectNear(sling().currentPosition, c.pouch, c.what);
    ExpectNear(strip("stripL").GetPosition(1), c.pouch, c.what);
    ExpectNear(strip("stripR").GetPosition(1), c.pouch, c.what);
    // Direction from the centre to the pouch; no case has a zero pull, so the division is defined.
    // For (-0.6, -0.8) the bird belongs at 1.3 times that, (-0.78, -1.04).
    const Vector3 unit = c.pouch / std::sqrt(c.pouch.x * c.pouch.x + c.pouch.y * c.pouch.y);
    ExpectNear(bird->transform().position(), c.pouch + unit * 0.3f, c.what);
    EXPECT_NEAR(bird->transform().angleZ(), c.angle, 0.05f) << c.what;
    EXPECT_TRUE(sling().birdCollider->enabled()) << c.what << ": collides from the first pulled frame";

    h->PointerUp();
    h->Frames(1);
    EXPECT_EQ(bird->bodyType(), engine::RigidbodyType2D::Dynamic) << c.what;
    // Velocity is the pull times -5, so (-0.6, -0.8) launches at (3, 4). The limited pull counts,
    // not the pointer's distance.
    EXPECT_NEAR(bird->velocity().x, -5 * c.pouch.x, 1e-2f) << c.what;
    EXPECT_NEAR(bird->velocity().y, -5 * c.pouch.y, 1e-2f) << c.what;
    // Raising the pouch to the bottom boundary only shortens the pull, so 2 * 5 = 10 is the top
    // speed in the third case too.
    EXPECT_LE(std::hypot(bird->velocity().x, bird->velocity().y), 5 * 2 + 1e-3f) << c.what;
    EXPECT_EQ(sling().bird.get(), nullptr) << c.what << ": the flying bird is no longer moved";
    ExpectNear(strip("stripL").GetPosition(1), {0, -0.2f, 0}, std::string(c.what) + ": strips snap back");
  }
}

TEST_F(SlingshotTest, AReleaseAtTheCentreDropsTheBirdUnderGravity) {
  engine::Rigidbody2D* bird = Pull({0, 0}, true);
  ASSERT_NE(bird, nullptr);
  // A zero pull has no direction. EXPECT_NEAR also fails on NaN, so this would catch a division by
  // the zero length.
  EXPECT_NEAR(bird->velocity().x, 0, 1e-3f);
  EXPECT_NEAR(bird->velocity().y, 0, 1e-3f);
  const float y = bird->position().y;
  h->Seconds(0.5f);
  EXPECT_NEAR(bird->position().x, 0, 1e-3f);
  EXPECT_LT(bird->position().y, y - 0.9f) << "about g t^2 / 2 = 1.2 down";
}

TEST_F(SlingshotTest, ASecondShotWithinTwoSecondsShootsNothingAndLoadsNoExtraBird) {
  engine::Rigidbody2D* first = Pull({-2, 0}, true);
  ASSERT_NE(first, nullptr);
  h->Seconds(0.5f);
  const Vector2 flying = first->velocity();
  Pull({-2, 0.5f}, true);
  EXPECT_EQ(Birds(), 1) << "nothing loaded yet";
  // A second launch would be visible: the pull (-2, 0.5), cut to length 2, gives an x speed of
  // about 9.7 instead of 10. Only x is compared, because gravity changes y.
  EXPECT_NEAR(first->velocity().x, flying.x, 0.05f) << "the flying bird is not shot again";
  // Together with the first 0.5 s and the frames of the empty pull, this ends just past two
  // seconds after the first shot.
  h->Seconds(1.5f);
  EXPECT_EQ(Birds(), 2) << "the delayed load comes two seconds after the first shot";
  ASSERT_NE(sling().bird.get(), nullptr);
  EXPECT_EQ(sling().bird->bodyType(), engine::RigidbodyType2D::Kinematic);
  // Long enough for a load scheduled by the empty release to have shown up as a third bird.
  h->Seconds(3);
  EXPECT_EQ(Birds(), 2) << "the empty release scheduled no load of its own";
  EXPECT_EQ(first->gameObject().activeSelf(), true) << "flown birds stay in the scene";
}

TEST_F(SlingshotTest, ClampBoundaryClampsOnlyTheHeight) {
  struct Case {
    Vector3 in, out;
  };
  // Heights are held between bottomBoundary, here -1, and 1000; x and z pass through unchanged,
  // and a height exactly on the boundary is kept. The upper end needs a direct call, as pulls of
  // at most 2 never reach it.
  for (const Case& c : {Case{{1, -5, 2}, {1, -1, 2}}, Case{{-3, 0.5f, 0}, {-3, 0.5f, 0}},
                        Case{{0, 2000, -1}, {0, 1000, -1}}, Case{{0, -1, 0}, {0, -1, 0}}})
    EXPECT_EQ(sling().ClampBoundary(c.in), c.out) << c.in.y;
}

}  // namespace
}  // namespace vantor::testing
