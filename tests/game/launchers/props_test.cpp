/*
 * Checks a ball that replaces itself on touching the ground and a hinge motor that swings between
 * two limits. The ball tests pass contacts straight to the component's handler, so no real
 * collision is needed. The swing test lets the physics run and samples the joint once a frame.
 */
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics2d/hinge_joint2d.h"
#include "game/launchers/newball.h"
#include "game/launchers/swing_script.h"
#include "tests/game/level/level_fixture.h"

#include <cstdlib>

namespace vantor::testing {
namespace {

class NewBallTest : public LevelTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h->LoadText(R"({"objects": [
      {"id": "ball", "template": "NewBall", "position": [1, 2, 0],
       "components": [{"type": "newball", "newballRef": {"template": "NewBall"}}]},
      {"id": "ground", "tag": "Ground"},
      {"id": "crate", "tag": "Untagged"}]})"));
    h->Frames(1);
    // Drops whatever the first frame logged, so the tests see only lines caused by their own
    // contacts.
    h->log.Clear();
  }
  // The ground and the crate have no colliders, so contacts with them come only from these calls.
  void Touch(const char* what) { Get<newball>("ball").OnCollisionEnter2D(ContactFrom(*h->Find(what), {0, 1})); }
  // Finds spawned balls by their name; the ball loaded from the JSON is called "ball" and is not
  // counted.
  std::vector<engine::GameObject*> Clones() {
    std::vector<engine::GameObject*> out;
    for (const auto& go : h->scene().objects())
      if (go->name == "NewBall(Clone)") out.push_back(go.get());
    return out;
  }
};

TEST_F(NewBallTest, OtherContactsOnlyWriteTheFirstLine) {
  Touch("crate");
  h->Frames(1);
  EXPECT_TRUE(h->log.Contains("A collision with Ball has taken place"));
  EXPECT_FALSE(h->log.Contains("A collision of Ball touching the ground has occured"));
  EXPECT_NE(h->Find("ball"), nullptr);
  EXPECT_TRUE(Clones().empty());
}

TEST_F(NewBallTest, TheGroundReplacesTheBallOnceWithAFreshOneAtNineNine) {
  Touch("ground");
  // The old ball lives until the frame ends and still receives this call, which must not spawn a
  // second clone.
  Touch("ground");  // a second contact beginning in the same step
  EXPECT_TRUE(h->log.Contains("A collision of Ball touching the ground has occured"));
  const auto clones = Clones();
  ASSERT_EQ(clones.size(), 1u);
  EXPECT_EQ(clones[0]->transform().position(), engine::Vector3(9, 9, 0));
  h->Frames(1);
  EXPECT_EQ(h->Find("ball"), nullptr) << "destroyed at the end of the frame";
  EXPECT_EQ(Clones().size(), 1u);
  // The fresh ball is replaced in its turn.
  auto* fresh = clones[0]->GetComponent<newball>();
  ASSERT_NE(fresh, nullptr);
  // The clone must carry the template reference itself, or the chain would end after one
  // replacement.
  ASSERT_TRUE(fresh->newballRef);
  fresh->OnCollisionEnter2D(ContactFrom(*h->Find("ground"), {0, 1}));
  h->Frames(1);
  EXPECT_EQ(Clones().size(), 1u);
  EXPECT_NE(Clones()[0], clones[0]);
}

TEST(SwingScriptTest, TheMotorReversesAtBothLimits) {
  Harness h(Harness::Options{"", game::Hooks(), 1});
  // The joint anchor (0, 1) on a body at (0, -1) puts the hinge exactly on the static anchor. With
  // gravity off, the motor alone moves the swing.
  ASSERT_TRUE(h.LoadText(R"({"objects": [
    {"id": "anchor", "position": [0, 0, 0], "components": [{"type": "Rigidbody2D", "bodyType": "Static"}]},
    {"id": "swing", "position": [0, -1, 0], "components": [
       {"type": "Rigidbody2D", "mass": 1, "gravityScale": 0}, {"type": "BoxCollider2D", "size": [0.2, 2]},
       {"type": "HingeJoint2D", "connectedBody": {"ref": "anchor", "component": "Rigidbody2D"}, "anchor": [0, 1],
        "useLimits": true, "lowerAngle": -30, "upperAngle": 30, "useMotor": true, "motorSpeed": 80, "maxMotorTorque": 1000},
       {"type": "SwingScript"}]}]})"));
  h.Frames(1);
  auto& hinge = *h.Find("swing")->GetComponent<engine::HingeJoint2D>();
  auto& swing = *h.Find("swing")->GetComponent<SwingScript>();
  EXPECT_FLOAT_EQ(swing.speed, 80);
  int reversals = 0;
  // Starts from the current motor speed, so the first sample is not mistaken for a reversal.
  float lastSpeed = hinge.motor().motorSpeed, low = 0, high = 0;
  for (int i = 0; i < 300; ++i) {
    h.Frames(1);
    const float angle = hinge.jointAngle();
    low = std::min(low, angle);
    high = std::max(high, angle);
    const float speed = hinge.motor().motorSpeed;
    if (speed != lastSpeed) {
      ++reversals;
      EXPECT_EQ(std::abs(speed), 80) << "frame " << i;
      EXPECT_EQ(speed<0, angle> 0) << "reverses away from the limit it reached, frame " << i;
    }
    lastSpeed = speed;
  }
  // Ideally 400 degrees are travelled: 30 to the first limit, then 60 for each further one, about
  // seven reversals. Three leaves ample room.
  EXPECT_GE(reversals, 3) << "5 s at 80 degrees per second between limits 60 degrees apart";
  // One frame covers about 1.3 degrees, so a reversal can come slightly past the limit; 5 degrees
  // are allowed.
  EXPECT_LT(high, 35.0f);
  EXPECT_GT(low, -35.0f);
  EXPECT_GT(high, 29.0f);
  EXPECT_LT(low, -29.0f);
  // Each frame logs the joint angle.
  EXPECT_GE(h.log.lines.size(), 300u);
  // strtof gives 0 for text that does not begin with a number, so this also shows that the line
  // holds one.
  EXPECT_NE(std::strtof(h.log.lines.back().text.c_str(), nullptr), 0.0f);
}

}  // namespace
}  // namespace vantor::testing
