/*
 * Runs small scenes written as JSON through the harness and checks pipes, bird, clown, spear and
 * coin frame by frame. The fixture sets the physics step to one sixtieth of a second, so a frame
 * holds exactly one step and expected values can be worked out by counting frames. Each start
 * replaces the whole harness, so references taken from an earlier one must be fetched again, as
 * the looping tests do. Input is set before a frame is run, and the state is read after it.
 */
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics2d/rigidbody2d.h"
#include "game/game_types.h"
#include "game/side/bronze_spear_movement.h"
#include "game/side/clown.h"
#include "game/side/pipe_generator.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vantor::testing {
namespace {

/// A harness with the game's types and one physics step per frame.
class SideTest : public ::testing::Test {
 protected:
  std::unique_ptr<Harness> h;

  void Start(const std::string& scene, unsigned seed = 1) {
    h = std::make_unique<Harness>(Harness::Options{"", game::Hooks(), seed});
    // This is set before the scene loads so that the very first frame already runs one step. With
    // another step length, the frame counts and the speeds expected below would no longer match.
    h->runtime().time().fixedDeltaTime = 1.0f / 60.0f;
    ASSERT_TRUE(h->LoadText(scene));
  }
  std::vector<engine::GameObject*> Named(const std::string& name) const {
    std::vector<engine::GameObject*> out;
    for (const auto& go : h->scene().objects())
      if (go->name == name) out.push_back(go.get());
    return out;
  }
  template <class T>
  T& Get(const std::string& id) {
    return *h->Find(id)->GetComponent<T>();
  }
};

// The generator clones a template of its own; the template is not in the scene.
constexpr const char* kPipes = R"({"objects": [
  {"id": "generator", "components": [{"type": "pipeGenerator", "pipes": {"template": "FlappyPipes"}}]}]})";

TEST_F(SideTest, APipeComesOnTheFirstPhysicsStepAndEveryHundredStepsAfter) {
  Start(kPipes);
  h->Frames(1);
  ASSERT_EQ(Named("FlappyPipes(Clone)").size(), 1u);
  EXPECT_EQ(Get<pipeGenerator>("generator").timer, 0);
  // The timer reads 0 after the step that makes a pipe and 99 after 99 more, so the next step
  // makes the second one: pipes come on steps 1, 101, 201 and so on.
  h->Frames(99);
  EXPECT_EQ(Named("FlappyPipes(Clone)").size(), 1u);
  EXPECT_EQ(Get<pipeGenerator>("generator").timer, 99);
  h->Frames(1);
  EXPECT_EQ(Named("FlappyPipes(Clone)").size(), 2u);
}

TEST_F(SideTest, PipesComeAtFourHeightsAroundTheTemplatesAndScrollAFixedStepPerFrame) {
  std::set<int> offsets;
  // Each seed gives one draw of the height, and 24 of them are enough for all four offsets to turn
  // up. The set then proves both that none is missing and that no other occurs.
  for (unsigned seed = 1; seed <= 24; ++seed) {
    Start(kPipes, seed);
    h->Frames(1);
    const auto pipes = Named("FlappyPipes(Clone)");
    ASSERT_EQ(pipes.size(), 1u);
    // The template stands at (11, 0.5); the first frame's update has moved the clone once.
    const engine::Vector3 p = pipes[0]->transform().position();
    EXPECT_NEAR(p.x, 11 - 0.05f, 1e-4f);
    EXPECT_EQ(p.z, 0);
    const float k = p.y - 0.5f;
    EXPECT_NEAR(k, std::round(k), 1e-5f);
    offsets.insert(static_cast<int>(std::round(k)));
    h->Frames(10);
    // Eleven updates of 0.05 have run by now, one in the first frame and ten here, so x is 11 -
    // 0.55 = 10.45.
    EXPECT_NEAR(pipes[0]->transform().position().x, 11 - 11 * 0.05f, 1e-3f) << "per frame, not per second";
  }
  EXPECT_EQ(offsets, (std::set<int>{-2, -1, 0, 1}));
}

TEST_F(SideTest, EveryPipeGoesFifteenSecondsAfterItWasMade) {
  Start(kPipes);
  h->Frames(1);
  const engine::Ref<engine::GameObject> first = Named("FlappyPipes(Clone)").at(0);
  h->Frames(100);
  const engine::Ref<engine::GameObject> second = Named("FlappyPipes(Clone)").at(1);
  // 101 frames have run, so this brings the clock to 14.95 s. The first pipe was made at 1/60 s
  // and is due at about 15.02 s, between this check and the next one at 15.05 s. The second, made
  // at 101/60 s, is due at about 16.68 s, and the last wait ends at about 16.72 s.
  h->Seconds(14.95f - 101.0f / 60);
  EXPECT_TRUE(first);
  h->Seconds(0.1f);
  EXPECT_FALSE(first) << "gone 15 s after it was made, far off to the left";
  EXPECT_TRUE(second);
  h->Seconds(100.0f / 60);
  EXPECT_FALSE(second);
}

constexpr const char* kBird = R"({"objects": [
  {"id": "bird", "components": [{"type": "Rigidbody2D", "gravityScale": 0}, {"type": "CircleCollider2D", "radius": 0.2},
                                {"type": "fbirdcontroller"}]}]})";

TEST_F(SideTest, AJumpReplacesTheBirdsVelocityWhateverItWas) {
  struct Case {
    const char* input;
    engine::Vector2 before;
  };
  for (const Case& c :
       {Case{"space", {0, -12}}, Case{"space", {3, 7}}, Case{"left ctrl", {-2, -30}}, Case{"mouse", {0, -5}}}) {
    Start(kBird);
    h->Frames(1);
    auto& body = Get<engine::Rigidbody2D>("bird");
    body.SetVelocity(c.before);
    if (std::string(c.input) == "mouse") {
      // The press lands well away from the bird's 0.2 radius: a tap anywhere in the open makes it
      // jump.
      h->PointerDown({3, 3});
      h->Frames(1);
      h->PointerUp();
    } else {
      h->Press(c.input);
    }
    // With gravity scaled to 0 nothing alters the speed after the jump, so it can be compared
    // exactly. The sideways part must be cleared too: (3, 7) becomes (0, 4.5), not (3, 4.5).
    EXPECT_EQ(body.velocity(), engine::Vector2(0, 4.5f)) << c.input;
  }
}

// Sprite-frame clips of the clown's real controller; no gravity, so pushes read plainly.
constexpr const char* kClown = R"({"objects": [
  {"id": "clown", "components": [{"type": "Rigidbody2D", "gravityScale": 0}, {"type": "BoxCollider2D", "size": [0.5, 1]},
                                 {"type": "Clown"}],
   "children": [{"id": "look", "components": [{"type": "SpriteRenderer"},
                                              {"type": "Animator", "controller": "animation/clown.json"}]}]}]})";

TEST_F(SideTest, TheClownFollowsItsKeysInTheirOrder) {
  // One row per frame: keys going down and up before it, then what holds after its update and its step.
  struct Row {
    std::vector<std::string> down, up;
    bool left, right, moving;
    const char* state;  // animator state after the frame
    bool entered;       // the state began in this frame
    float vx;           // after the frame's physics step
  };
  struct Case {
    const char* name;
    std::vector<Row> rows;
  };
  // At mass 1 this is 50 / 60, about 0.83 units per second gained in each pushed step.
  const float push = 50.0f / 60.0f;  // Speed / mass x step
  // The physics step of a frame comes before its update, so speeds lag the flags by one frame.
  // Pressing A sets the walk in frame 0 while vx is still 0, and the push shows in frame 1. The
  // Space frame still gains a push from the walk before it, reaching 2 x push; the next step finds
  // the clown standing and zeroes it, then the update starts the walk again. Releasing A with D
  // held likewise passes through one frame of Stand before WalkRight.
  const std::vector<Case> cases = {
      {"hold A",
       {{{"a"}, {}, true, false, true, "WalkLeft", true, 0},
        {{}, {}, true, false, true, "WalkLeft", false, -push},
        {{}, {}, true, false, true, "WalkLeft", false, -2 * push}}},
      {"A and D together: A wins",
       {{{"a", "d"}, {}, true, false, true, "WalkLeft", true, 0},
        {{}, {}, true, false, true, "WalkLeft", false, -push}}},
      {"D, then Space while walking, then D still held",
       {{{"d"}, {}, false, true, true, "WalkRight", true, 0},
        {{}, {}, false, true, true, "WalkRight", false, push},
        {{"space"}, {}, false, false, false, "Attack", true, 2 * push},
        {{}, {}, false, true, true, "WalkRight", true, 0},
        {{}, {}, false, true, true, "WalkRight", false, push}}},
      {"release A, D still held",
       {{{"a", "d"}, {}, true, false, true, "WalkLeft", true, 0},
        {{}, {"a"}, false, false, false, "Stand", true, -push},
        {{}, {}, false, true, true, "WalkRight", true, 0}}},
  };
  for (const Case& c : cases) {
    Start(kClown);
    h->Frames(1);
    auto& clown = Get<Clown>("clown");
    auto& body = Get<engine::Rigidbody2D>("clown");
    auto& animator = Get<engine::Animator>("look");
    for (size_t i = 0; i < c.rows.size(); ++i) {
      const Row& r = c.rows[i];
      for (const auto& k : r.down) h->KeyDown(k);
      for (const auto& k : r.up) h->KeyUp(k);
      h->Frames(1);
      // Space goes up again after its one frame, so the rows need not list it. Left down, it would
      // still be held in the rows that follow.
      if (std::find(r.down.begin(), r.down.end(), "space") != r.down.end()) h->KeyUp("space");
      const std::string at = std::string(c.name) + ", frame " + std::to_string(i);
      EXPECT_EQ(clown.moveLeft, r.left) << at;
      EXPECT_EQ(clown.moveRight, r.right) << at;
      EXPECT_EQ(clown.isMoving, r.moving) << at;
      EXPECT_EQ(animator.currentStateName(), r.state) << at;
      EXPECT_EQ(animator.stateTime() == 0, r.entered) << at << ": a held key starts the walk once";
      EXPECT_NEAR(body.velocity().x, r.vx, 1e-4f) << at;
      // Direction is checked only while walking; the rows make no claim about its value in Stand
      // or Attack.
      if (r.moving) {
        EXPECT_FLOAT_EQ(animator.GetFloat("Direction"), r.left ? -1.0f : 1.0f) << at;
      }
    }
  }
}

TEST_F(SideTest, TheClownsPushStopsAtMaxSpeedAndCarriesItsVerticalSpeed) {
  Start(kClown);
  h->Frames(1);
  auto& clown = Get<Clown>("clown");
  auto& body = Get<engine::Rigidbody2D>("clown");
  clown.maxSpeed = 2;
  h->KeyDown("d");
  h->Frames(1);
  // This also wipes the sideways speed gained so far, so the climb towards maxSpeed starts from 0
  // in the next step.
  body.SetVelocity({0, -3});
  h->Frames(1);
  // The force is (Speed, vy): the vertical push grows the vertical speed by vy / m x step.
  EXPECT_NEAR(body.velocity().y, -3 * (1 + 1.0f / 60), 1e-4f);
  h->Frames(10);
  const float vx = body.velocity().x;
  EXPECT_GE(vx, 2.0f);
  // The limit is tested before a push and does not clip the result, so the speed may pass it by
  // less than one push: 0.83, 1.67, 2.5, then no more.
  EXPECT_LT(vx, 2.0f + 50.0f / 60.0f);
  h->Frames(5);
  EXPECT_FLOAT_EQ(body.velocity().x, vx) << "no push at or above maxSpeed";
}

TEST_F(SideTest, AStandingClownIsHeldStillAtEveryStepInMidAir) {
  Start(kClown);
  h->Frames(1);
  auto& body = Get<engine::Rigidbody2D>("clown");
  body.SetGravityScale(1);
  h->KeyDown("a");
  h->Frames(20);
  h->KeyUp("a");
  h->Frames(1);
  // The height is taken after the frame in which the key went up, because that frame's step still
  // ran as a walking one.
  const float y = h->Find("clown")->transform().position().y;
  for (int i = 0; i < 30; ++i) {
    h->Frames(1);
    // Each step starts from rest: one step of gravity, never more.
    EXPECT_EQ(body.velocity().x, 0);
    EXPECT_NEAR(body.velocity().y, -9.81f / 60, 1e-4f);
  }
  // Each step moves the clown 9.81 / 60 / 60, about 0.0027 units, so 30 steps lower it by about
  // 0.08. In free fall the speed would build up and the drop would be about 1.27.
  EXPECT_NEAR(h->Find("clown")->transform().position().y, y - 30 * 9.81f / 3600, 1e-3f);
}

TEST_F(SideTest, ASpearSwingsFiveUnitsEachWayAlongItsUpAxisWithItsPeriod) {
  Start(R"({"objects": [
    {"id": "spear", "components": [{"type": "BronzeSpearMovement"}]},
    {"id": "tilted", "position": [1, 2, 0], "rotation": 90, "components": [{"type": "BronzeSpearMovement", "magnitude": 2}]}]})");
  float low = 1e9f, high = -1e9f, lastY = 0;
  std::vector<float> rises;
  // 240 frames are 4 s, a little over three periods of 2 pi / 5 (about 1.26 s), which is enough
  // for at least two upward crossings of zero.
  for (int i = 0; i < 240; ++i) {
    h->Frames(1);
    const engine::Vector3 p = h->Find("spear")->transform().position();
    EXPECT_NEAR(p.x, 0, 1e-5f);
    low = std::min(low, p.y);
    high = std::max(high, p.y);
    const float t = static_cast<float>(h->runtime().time().time);
    // The first frame is skipped because lastY holds no sample yet.
    if (i > 0 && lastY < 0 && p.y >= 0) rises.push_back(t);
    lastY = p.y;
    // Turned a quarter, its up axis points along -x.
    const engine::Vector3 q = h->Find("tilted")->transform().position();
    EXPECT_NEAR(q.x, 1 - 2 * std::sin(t * 5), 1e-3f);
    EXPECT_NEAR(q.y, 2, 1e-4f);
  }
  EXPECT_GE(low, -5.0f);
  EXPECT_LE(high, 5.0f);
  // Samples fall 5 / 60 radian apart, so one lands close enough to each peak to pass 4.9.
  EXPECT_LT(low, -4.9f);
  EXPECT_GT(high, 4.9f);
  ASSERT_GE(rises.size(), 2u);
  // A crossing is noticed only at the frame after it happens, so the gap between two may be off by
  // up to one frame.
  EXPECT_NEAR(rises[1] - rises[0], 2 * 3.14159f / 5, 1.0f / 60 + 1e-3f);
}

TEST_F(SideTest, APressedCoinIsRemovedAndAnotherStays) {
  Start(R"({"objects": [
    {"id": "coin", "position": [1, 1, 0], "components": [{"type": "CircleCollider2D", "radius": 0.3}, {"type": "Coin"}]},
    {"id": "other", "position": [-2, 1, 0], "components": [{"type": "CircleCollider2D", "radius": 0.3}, {"type": "Coin"}]}]})");
  h->Frames(1);
  // The point is about 0.14 from the coin's centre, inside its 0.3 radius, and far from the other
  // coin.
  h->PointerDown({1.1f, 0.9f});
  h->Frames(1);
  h->PointerUp();
  h->Frames(1);
  EXPECT_EQ(h->Find("coin"), nullptr);
  EXPECT_NE(h->Find("other"), nullptr);
}

}  // namespace
}  // namespace vantor::testing
