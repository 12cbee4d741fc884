/*
 * Runs small joint scenes for a stretch of simulated time and checks where the bodies end up and
 * whether joint() is null. The spring case plays the same scene twice, tied first to the world and
 * then to a static body. In the hinge case a Swing component on the plank reads the joint angle
 * each frame and turns the motor, while the test reads the extremes it recorded. The last case
 * puts a hinge on an object that has no Rigidbody2D.
 */
#include "engine/physics2d/hinge_joint2d.h"
#include "engine/physics2d/spring_joint2d.h"
#include "tests/engine/physics2d/physics_fixture.h"

#include <algorithm>

using namespace engine;

namespace vantor::testing {
namespace {

class JointTest : public PhysicsTest {};

TEST_F(JointTest, ASpringPullsAReleasedBodyTowardsItsAnchor) {
  for (bool toBody : {false, true}) {
    // Each pass starts from a reset scene, so the ball of the first pass cannot disturb the
    // second.
    h.runtime().ResetActiveScene("Test");
    Rigidbody2D* hook = nullptr;
    if (toBody) hook = &Body(Object("Hook", {0, 0}), RigidbodyType2D::Static);
    GameObject& ball = Ball("Ball", {4, 0});
    Rigidbody2D& rb = *ball.GetComponent<Rigidbody2D>();
    rb.SetGravityScale(0);
    rb.SetBodyType(RigidbodyType2D::Kinematic);  // held, as a launcher holds it
    auto& spring = ball.AddComponent<SpringJoint2D>();
    // Turned off so that the explicit length of 1 counts. The ball starts 4 from the anchor, so
    // the spring is stretched by 3.
    spring.autoConfigureDistance_ = false;
    spring.distance_ = 1;
    spring.frequency_ = 2;
    spring.dampingRatio_ = 0.3f;
    spring.SetConnectedBody(hook);
    h.Seconds(0.5f);
    EXPECT_FLOAT_EQ(Pos(ball).x, 4);  // a kinematic body is not pulled

    rb.SetBodyType(RigidbodyType2D::Dynamic);  // released
    StepOnce();
    ASSERT_NE(spring.joint(), nullptr);
    // The spring is underdamped and swings past its length, so the smallest distance over the run
    // is kept as well as the final one.
    float closest = 4;
    for (int i = 0; i < 180; ++i) {
      h.Frames(1);
      closest = std::min(closest, glm::length(Pos(ball)));
    }
    EXPECT_LT(closest, 1.5f) << (toBody ? "to a body" : "to the world");
    EXPECT_NEAR(glm::length(Pos(ball)), 1.0f, 0.35f);  // settling at the spring's length

    spring.SetEnabled(false);  // switched off, the spring lets go
    EXPECT_EQ(spring.joint(), nullptr);
    // A free ball leaving x = 1 at this speed would be near 6 after a second; a spring still
    // attached would pull it back.
    rb.SetVelocity({5, 0});
    h.Seconds(1);
    EXPECT_GT(glm::length(Pos(ball)), 4.0f);
  }
}

/// Reverses the motor at the limits, as a swing does.
class Swing final : public Behaviour {
 public:
  void Update() override {
    HingeJoint2D* hinge = GetComponent<HingeJoint2D>();
    const float angle = hinge->jointAngle();
    low = std::min(low, angle);
    high = std::max(high, angle);
    JointMotor2D motor = hinge->motor();
    // Box2D holds a limit to within a fraction of a degree.
    const bool atMax = angle >= hinge->limits().max - 0.5f && motor.motorSpeed > 0;
    // The sign of the speed matters in both tests. After a turn at 44.5 the angle stays in the
    // band for a while, and without the sign the motor would flip back on the next frame.
    const bool atMin = angle <= hinge->limits().min + 0.5f && motor.motorSpeed < 0;
    if (atMax || atMin) {
      motor.motorSpeed = -motor.motorSpeed;
      // The motor was read into a local copy, so the flipped speed must be handed back to the
      // hinge.
      hinge->SetMotor(motor);
      ++reversals;
    }
  }
  float low = 0, high = 0;
  int reversals = 0;
};

TEST_F(JointTest, AHingeMotorTurnedAtItsLimitsSwingsBetweenThem) {
  GameObject& plank = Box("Plank", {0, 2}, {3, 0.3f});
  auto& hinge = plank.AddComponent<HingeJoint2D>();
  hinge.SetLimits({-30, 45});
  hinge.SetUseLimits(true);
  hinge.SetMotor({90, 10000});
  hinge.SetUseMotor(true);
  auto& swing = plank.AddComponent<Swing>();
  h.Seconds(6);
  // The first 45 degrees take half a second at 90 degrees a second and each full swing of 75 about
  // 0.83, so some seven turns fit into 6 seconds.
  EXPECT_GE(swing.reversals, 4);
  EXPECT_GT(swing.high, 44.0f);
  EXPECT_LT(swing.low, -29.0f);
  EXPECT_LT(swing.high, 47.0f);  // the limits hold
  EXPECT_GT(swing.low, -32.0f);
  EXPECT_NEAR(Pos(plank).y, 2, 0.01f);  // hanging on its anchor
}

TEST_F(JointTest, AJointWithoutABodyIsReportedAndSkipped) {
  GameObject& loose = Object("Loose", {0, 0});
  auto& joint = loose.AddComponent<HingeJoint2D>();
  h.Seconds(0.1f);
  EXPECT_EQ(joint.joint(), nullptr);
  const auto errors = h.log.At(LogLevel::Error);
  // Several frames have run by now, so a count of one also shows that the error is not repeated
  // each frame.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("\"Loose\""), std::string::npos);
  EXPECT_NE(errors[0].find("Rigidbody2D"), std::string::npos);
}

}  // namespace
}  // namespace vantor::testing
