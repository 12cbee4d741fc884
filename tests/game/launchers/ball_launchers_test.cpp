/*
 * Plays a catapult through simulated pointer input and checks the two launcher components,
 * Ball_Script with bands and spingy without. A press holds the ball kinematic within a drag
 * distance of the hook, and a release lets the spring fling it. After that, timed steps switch off
 * the spring and launcher and then activate the next ball. Ball_Script also hides the bands
 * through BandScript::BandVisible, a static value that outlives scenes, so the fixture resets it
 * after each test.
 */
#include "engine/core/game_object.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/physics2d/spring_joint2d.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sorting_layer.h"
#include "game/launchers/ball_script.h"
#include "game/launchers/band_script.h"
#include "game/launchers/spingy.h"
#include "tests/game/level/level_fixture.h"

#include <glm/geometric.hpp>

namespace vantor::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

// The hook at the origin; the ball hangs 0.5 below it on a spring; a second
// ball waits inactive. Bands have their fixed ends left and right above the hook.
std::string Catapult(const std::string& launcher, const std::string& secondLauncher) {
  // The spring's rest length of 0.5 equals the ball's starting distance from the hook and gravity
  // is off, so an untouched ball stays where it is. Both balls start at the same spot, which is
  // why the second one has to be inactive.
  auto ball = [](const char* id, bool active, const std::string& component) {
    return std::string(R"({"id": ")") + id + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "position": [0, -0.5, 0], "components": [
         {"type": "Rigidbody2D", "mass": 1, "gravityScale": 0}, {"type": "CircleCollider2D", "radius": 0.25},
         {"type": "SpringJoint2D", "connectedBody": {"ref": "hook", "component": "Rigidbody2D"},
          "autoConfigureDistance": false, "distance": 0.5, "frequency": 3, "dampingRatio": 0.2},
         )" +
           component + "]}";
  };
  return R"({"objects": [
    {"id": "hook", "position": [0, 0, 0], "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic"}]},
    {"id": "front", "position": [-0.5, 0.3, 0], "components": [{"type": "LineRenderer"}]},
    {"id": "back", "position": [0.5, 0.3, 0], "components": [{"type": "LineRenderer"}]}, )" +
         ball("ball", true, launcher) + ", " + ball("ball2", false, secondLauncher) + "]}";
}

// self is a bare object id and gets its quotes here, while next is pasted in as raw JSON, so
// callers pass either a whole reference object or the word null.
std::string BallScript(const char* self, const char* next) {
  return std::string(R"({"type": "Ball_Script", "rb": {"ref": ")") + self +
         R"(", "component": "Rigidbody2D"}, "Hook": {"ref": "hook", "component": "Rigidbody2D"},
      "NextBall": )" +
         next + R"(, "catapultLineFront": {"ref": "front", "component": "LineRenderer"},
      "catapultLineBack": {"ref": "back", "component": "LineRenderer"}})";
}

class BallLauncherTest : public LevelTest {
 protected:
  // 0 shows the bands. Without this a test ending with 1 would hide the bands of the next one.
  ~BallLauncherTest() override { BandScript::BandVisible = 0; }
  void LoadCatapult() {
    ASSERT_TRUE(h->LoadText(Catapult(BallScript("ball", R"({"ref": "ball2"})"), BallScript("ball2", "null"))));
    h->Frames(1);
  }
  engine::Rigidbody2D& body(const char* id = "ball") { return Get<engine::Rigidbody2D>(id); }
  /// Press on the ball and hold it at `to`.
  void Hold(Vector2 to, const char* id = "ball") {
    // The press is aimed at the body's present position so that it hits the collider, and it gets
    // a frame of its own so that the drag has begun before the pointer moves.
    h->PointerDown(body(id).position());
    h->Frames(1);
    h->PointerMove(to);
    h->Frames(1);
  }
};

TEST_F(BallLauncherTest, AHeldBallStaysWithinTheDragDistanceOfTheHook) {
  LoadCatapult();
  struct Case {
    const char* what;
    Vector2 pointer, ball;
  };
  // The limit is 2 around the hook at the origin. (-1.2, -1.6) has length 2 and is kept; (-3, -4)
  // has length 5 and is scaled by 2/5 to the same point; (10, 0) becomes (2, 0).
  const Case cases[] = {
      {"inside", {0.5f, -1}, {0.5f, -1}},
      {"exactly at the distance", {-1.2f, -1.6f}, {-1.2f, -1.6f}},
      {"beyond: on the circle towards the pointer", {-3, -4}, {-1.2f, -1.6f}},
      {"far right", {10, 0}, {2, 0}},
  };
  Hold({0, -0.5f});
  // While kinematic the ball follows the pointer and the spring's force cannot pull it away.
  EXPECT_EQ(body().bodyType(), engine::RigidbodyType2D::Kinematic);
  for (const Case& c : cases) {
    h->PointerMove(c.pointer);
    h->Frames(1);
    EXPECT_NEAR(body().position().x, c.ball.x, 1e-3f) << c.what;
    EXPECT_NEAR(body().position().y, c.ball.y, 1e-3f) << c.what;
  }
}

TEST_F(BallLauncherTest, BothBandsEndJustBeyondTheBallOnTheLineFromTheFrontBandsEnd) {
  LoadCatapult();
  auto& front = Get<engine::LineRenderer>("front");
  auto& back = Get<engine::LineRenderer>("back");
  EXPECT_EQ(front.GetPosition(0), Vector3(-0.5f, 0.3f, 0));
  EXPECT_EQ(back.GetPosition(0), Vector3(0.5f, 0.3f, 0));
  EXPECT_EQ(front.sortingLayer, engine::SortingLayer::Foreground);
  EXPECT_EQ(back.sortingLayer, engine::SortingLayer::Foreground);
  EXPECT_EQ(front.sortingOrder, 3);
  EXPECT_EQ(back.sortingOrder, 1);
  EXPECT_FLOAT_EQ(Get<Ball_Script>("ball").circleRadius, 0.3f);

  Hold({1.1f, -1.2f});
  const Vector2 ball = body().position();
  const Vector2 d = ball - Vector2(-0.5f, 0.3f);
  // Continues the line from the front band's fixed end through the ball by circleRadius. Here d is
  // (1.6, -1.5) with length about 2.19, so the end lies about 2.49 from the fixed end, 0.3 past
  // the ball's centre.
  const Vector2 end = Vector2(-0.5f, 0.3f) + glm::normalize(d) * (glm::length(d) + 0.3f);
  EXPECT_NEAR(front.GetPosition(1).x, end.x, 1e-4f);
  EXPECT_NEAR(front.GetPosition(1).y, end.y, 1e-4f);
  // The back band takes the same end point although it is fixed on the other side; a line computed
  // from its own fixed end would end elsewhere.
  EXPECT_EQ(back.GetPosition(1), front.GetPosition(1));
  EXPECT_NEAR(glm::length(Vector2(front.GetPosition(1)) - ball), 0.3f, 1e-4f);
}

TEST_F(BallLauncherTest, AReleaseFreesTheBallThenHidesTheBandsThenActivatesTheNextBall) {
  LoadCatapult();
  // About 1.92 from the hook, so inside the limit, and to its left, which makes the pull back
  // towards the hook a positive x velocity.
  Hold({-1.5f, -1.2f});
  h->PointerUp();
  h->Frames(1);
  auto& spring = Get<engine::SpringJoint2D>("ball");
  auto& script = Get<Ball_Script>("ball");
  EXPECT_EQ(body().bodyType(), engine::RigidbodyType2D::Dynamic);
  // The waits add up from the release, and the checks lie on both sides of each event: the spring
  // lets go between 0.1 and 0.2 s, the bands hide between 0.2 and 0.3 s, and the next ball wakes
  // between 2.2 and 2.3 s.
  h->Seconds(0.1f);
  EXPECT_TRUE(spring.enabled()) << "the spring pulls for releaseTime";
  EXPECT_GT(body().velocity().x, 0.5f) << "flung towards the hook";
  h->Seconds(0.1f);
  EXPECT_FALSE(spring.enabled());
  EXPECT_FALSE(script.enabled());
  EXPECT_EQ(BandScript::BandVisible, 0) << "0.2 s: the bands still show";
  h->Seconds(0.1f);
  EXPECT_EQ(BandScript::BandVisible, 1) << "0.3 s: hidden";
  h->Seconds(1.9f);
  EXPECT_FALSE(h->Find("ball2")->activeSelf()) << "2.2 s";
  h->Seconds(0.1f);
  EXPECT_TRUE(h->Find("ball2")->activeSelf()) << "2.3 s";
  // The bands show again by the time the next ball is active, so it can be drawn with them.
  EXPECT_EQ(BandScript::BandVisible, 0);

  // The last ball of the chain leaves the bands hidden.
  h->Frames(1);
  // The second ball was authored with a null NextBall. Three seconds run well past the 2.3 s at
  // which a successor would have brought the bands back.
  Hold({1, -1.5f}, "ball2");
  h->PointerUp();
  h->Seconds(3);
  EXPECT_EQ(BandScript::BandVisible, 1);
}

TEST_F(BallLauncherTest, BandsFollowTheProcessWideSwitchAcrossSceneLoads) {
  // Set before the load, so the band's first frame has to read a value left over from outside its
  // scene.
  BandScript::BandVisible = 1;
  const char* band =
      R"({"objects": [{"id": "band", "components": [{"type": "LineRenderer"}, {"type": "BandScript"}]}]})";
  ASSERT_TRUE(h->LoadText(band));
  h->Frames(1);
  EXPECT_FALSE(Get<engine::LineRenderer>("band").enabled()) << "1 survives the load and hides the band";
  // Of these values 1 alone hides the line; 2 shows it just as 0 does. Ending on 1 also proves
  // that the line can be hidden again after being shown.
  for (int value : {0, 2, 1}) {
    BandScript::BandVisible = value;
    h->Frames(1);
    EXPECT_EQ(Get<engine::LineRenderer>("band").enabled(), value != 1) << value;
  }
}

TEST_F(BallLauncherTest, TheSpringLauncherFreesItsBallAndActivatesTheNextWithoutBands) {
  // The drag distance is authored as 1, so the pointer at (-3, 0) puts the ball at (-1, 0). The
  // second ball's spingy has no references, and that ball is inactive until the end of the test.
  const std::string spring = R"({"type": "spingy", "rb": {"ref": "ball", "component": "Rigidbody2D"},
      "hook": {"ref": "hook", "component": "Rigidbody2D"}, "nextBall": {"ref": "ball2"}, "maxDragDistance": 1})";
  ASSERT_TRUE(h->LoadText(Catapult(spring, R"({"type": "spingy"})")));
  h->Frames(1);
  Hold({-3, 0});
  EXPECT_NEAR(body().position().x, -1, 1e-3f) << "held within its own drag distance";
  // The scene still contains both line renderers, so a count of 0 means that this launcher gave
  // them no points.
  EXPECT_EQ(Get<engine::LineRenderer>("front").positionCount(), 0) << "no bands";
  h->PointerUp();
  h->Frames(1);
  EXPECT_EQ(body().bodyType(), engine::RigidbodyType2D::Dynamic);
  h->Seconds(0.2f);
  EXPECT_FALSE(Get<engine::SpringJoint2D>("ball").enabled());
  EXPECT_FALSE(Get<spingy>("ball").enabled());
  h->Seconds(1.9f);
  EXPECT_FALSE(h->Find("ball2")->activeSelf()) << "2.1 s";
  h->Seconds(0.1f);
  EXPECT_TRUE(h->Find("ball2")->activeSelf()) << "2.2 s: releaseTime and two seconds";
  EXPECT_EQ(BandScript::BandVisible, 0);
}

}  // namespace
}  // namespace vantor::testing
