/*
 * Checks the camera rig from end to end by loading small JSON scenes, stepping frames and reading
 * where the camera object ends up, then checks the noise function on its own. A virtual camera
 * settles on a view from its target, dead zone, damping and confiner; the brain on the camera
 * object picks the live virtual camera and moves the real camera to its view. A changed target or
 * field shows in the camera after the next frame, so the tests step before they read. Expected
 * numbers rest on frames of 1/60 s.
 */
#include "engine/camrig/camera_brain.h"
#include "engine/camrig/camera_noise.h"
#include "engine/camrig/gradient_noise.h"
#include "engine/camrig/virtual_camera.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vantor::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

// A camera of half height 5 (half width 5 x 16/9) with a brain, a target and one virtual camera.
std::string Rig(const std::string& vcamFields, const std::string& extra = "") {
  // vcamFields follows a comma and so must hold at least one field; extra lands after the vcam
  // object inside the objects array and has to bring its own leading comma.
  return R"({"objects": [
    {"id": "cam", "tag": "MainCamera", "position": [0, 0, -10], "components": [
       {"type": "Camera", "orthographicSize": 5}, {"type": "CameraBrain", "blendTime": 1}]},
    {"id": "target", "position": [0, 0, 0]},
    {"id": "vcam", "position": [0, 0, 0], "components": [
       {"type": "VirtualCamera", "follow": {"ref": "target"}, )" +
         vcamFields + R"(}]})" + extra + "]}";
}

class CamRigTest : public ::testing::Test {
 protected:
  Harness h;
  void Load(const std::string& json) {
    ASSERT_TRUE(h.LoadText(json));
    // The first frame lets the brain cut to its camera, so later moves are measured from a settled
    // view.
    h.Frames(1);
  }
  engine::GameObject& Obj(const std::string& id) {
    engine::GameObject* go = h.Find(id);
    EXPECT_NE(go, nullptr) << id;
    return *go;
  }
  Vector3 CameraAt() { return Obj("cam").transform().position(); }
  void MoveTarget(Vector2 p) { Obj("target").transform().SetPosition({p.x, p.y, 0}); }
};

TEST_F(CamRigTest, DampedFollowClosesTheGapGraduallyAndKeepsTheCameraDepth) {
  Load(Rig(R"("damping": 0.5)"));
  MoveTarget({4, 2});
  h.Frames(1);
  const Vector3 first = CameraAt();
  // One frame of a 0.5 s damping closes 1 - exp(-4.6 / 30), about 14%, of the gap.
  EXPECT_NEAR(first.x, 4 * 0.1422f, 0.01f);
  EXPECT_NEAR(first.y, 2 * 0.1422f, 0.01f);
  EXPECT_FLOAT_EQ(first.z, -10);
  // With the frame above this makes 16 frames, 0.267 s: exp(-4.6 x 0.267 / 0.5) leaves about 8.6%
  // of the gap, so x is near 3.66, under the limit of 3.8.
  h.Seconds(0.25f);
  EXPECT_LT(CameraAt().x, 4 * 0.95f) << "half the damping time leaves a tenth of the gap";
  h.Seconds(1);
  EXPECT_NEAR(CameraAt().x, 4, 0.02f);
  EXPECT_NEAR(CameraAt().y, 2, 0.02f);
}

TEST_F(CamRigTest, WithoutDampingTheTargetMovesFreelyInsideTheDeadZone) {
  Load(Rig(R"("damping": 0, "deadZone": [2, 1])"));
  struct Step {
    Vector2 target;
    Vector2 view;
  };
  // The zone is 2 wide and 1 high around the view centre; the view moves only by the overshoot.
  const Step steps[] = {
      {{0.9f, 0.4f}, {0, 0}},      {{3, 0}, {2, 0}},          {{3, -2}, {2, -1.5f}},
      {{1.5f, -1.2f}, {2, -1.5f}}, {{-1, -1.5f}, {0, -1.5f}},
  };
  // Each step starts from the view the last one left, so their order matters. The half sizes are 1
  // and 0.5: a target at x = 3 passes the edge at 1 by 2 and takes the view to 2, and y = -2
  // passes -0.5 by 1.5. The target (1.5, -1.2) is then within 0.5 and 0.3 of the view and moves
  // nothing.
  for (const Step& s : steps) {
    MoveTarget(s.target);
    h.Frames(1);
    EXPECT_NEAR(CameraAt().x, s.view.x, 1e-4f) << s.target.x << "," << s.target.y;
    EXPECT_NEAR(CameraAt().y, s.view.y, 1e-4f) << s.target.x << "," << s.target.y;
  }
}

TEST_F(CamRigTest, TheConfinerKeepsTheWholeViewInsideItsRectangle) {
  // Half extents of the view: 8.889 x 5.
  Load(Rig(R"("damping": 0, "confine": true, "confinerMin": [-10, -5], "confinerMax": [20, 8])"));
  struct Case {
    Vector2 target;
    Vector2 view;
  };
  // The view centre may range over the rectangle shrunk by the half extents: x from -1.111 to
  // 11.111, y from 0 to 3. The last case is already inside and passes unchanged.
  const Case cases[] = {
      {{100, 100}, {20 - 8.8889f, 3}},
      {{-100, -100}, {-10 + 8.8889f, 0}},
      {{4, 1}, {4, 1}},
  };
  for (const Case& c : cases) {
    MoveTarget(c.target);
    h.Frames(1);
    EXPECT_NEAR(CameraAt().x, c.view.x, 1e-3f) << c.target.x;
    EXPECT_NEAR(CameraAt().y, c.view.y, 1e-3f) << c.target.x;
  }
}

TEST_F(CamRigTest, AConfinerNarrowerThanTheViewCentresIt) {
  Load(Rig(R"("damping": 0, "confine": true, "confinerMin": [-2, -1], "confinerMax": [6, 1])"));
  MoveTarget({50, -50});
  h.Frames(1);
  // The view is 17.8 x 10 and the rectangle 8 x 2, so it fits on neither axis. The middle is (-2 +
  // 6) / 2 = 2 and (-1 + 1) / 2 = 0, however far the target strays.
  EXPECT_NEAR(CameraAt().x, 2, 1e-4f);
  EXPECT_NEAR(CameraAt().y, 0, 1e-4f);
}

TEST_F(CamRigTest, DampingNeverCarriesTheViewPastTheConfiner) {
  Load(Rig(R"("damping": 0.3, "confine": true, "confinerMin": [-10, -5], "confinerMax": [12, 5])"));
  MoveTarget({40, 0});
  // Checked frame by frame, because the end position alone would hide an overshoot on the way. The
  // 90 frames last 1.5 s, five damping times, enough to settle at the limit of 3.111.
  for (int i = 0; i < 90; ++i) {
    h.Frames(1);
    ASSERT_LE(CameraAt().x, 12 - 8.8889f + 1e-3f) << "frame " << i;
  }
  EXPECT_NEAR(CameraAt().x, 12 - 8.8889f, 1e-3f);
}

TEST_F(CamRigTest, WithoutAFollowTargetTheViewCentresOnTheLookAtTargetThenOnItself) {
  Load(R"({"objects": [
    {"id": "cam", "position": [0, 0, -10], "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
    {"id": "target", "position": [3, -1, 0]},
    {"id": "vcam", "position": [-4, 2, 0], "components": [
       {"type": "VirtualCamera", "lookAt": {"ref": "target"}, "damping": 0, "followOffset": [0, 1]}]}]})");
  // followOffset applies to the lookAt target too: (3, -1) + (0, 1) = (3, 0).
  EXPECT_NEAR(CameraAt().x, 3, 1e-4f);
  EXPECT_NEAR(CameraAt().y, 0, 1e-4f);
  h.Find("vcam")->GetComponent<engine::VirtualCamera>()->lookAt = nullptr;
  h.Frames(1);
  // With neither target the view takes the virtual camera's own position without the offset, so y
  // is 2 and not 3.
  EXPECT_NEAR(CameraAt().x, -4, 1e-4f);
  EXPECT_NEAR(CameraAt().y, 2, 1e-4f);
}

// Two fixed virtual cameras: "near" at x = 0 with priority 10, "far" at x = 10 with priority 5.
constexpr const char* kTwoCameras = R"({"objects": [
    {"id": "cam", "position": [0, 0, -10], "components": [
       {"type": "Camera", "orthographicSize": 5}, {"type": "CameraBrain", "blendTime": 1}]},
    {"id": "near", "position": [0, 0, 0], "components": [{"type": "VirtualCamera", "priority": 10, "damping": 0}]},
    {"id": "far", "position": [10, 0, 0], "components": [{"type": "VirtualCamera", "priority": 5, "damping": 0}]}]})";

TEST_F(CamRigTest, TheBrainCutsToTheFirstCameraAndBlendsWhenTheLiveOneChanges) {
  Load(kTwoCameras);
  auto& brain = *Obj("cam").GetComponent<engine::CameraBrain>();
  EXPECT_EQ(brain.liveCamera.get(), Obj("near").GetComponent<engine::VirtualCamera>());
  EXPECT_FLOAT_EQ(CameraAt().x, 0) << "the first live camera is cut to";

  Obj("near").SetActive(false);
  h.Frames(1);
  EXPECT_EQ(brain.liveCamera.get(), Obj("far").GetComponent<engine::VirtualCamera>());
  EXPECT_TRUE(brain.IsBlending());
  // The frame above already counts towards the blend, so this brings it to half of the 1 s
  // blendTime.
  h.Seconds(0.5f - 1.0f / 60);
  // Smoothstep at half time is half way.
  EXPECT_NEAR(CameraAt().x, 5, 0.05f);
  h.Seconds(0.5f);
  h.Frames(1);
  EXPECT_NEAR(CameraAt().x, 10, 1e-4f);
  EXPECT_FALSE(brain.IsBlending());

  // Back to the higher priority as soon as it is live again.
  Obj("near").SetActive(true);
  h.Frames(1);
  EXPECT_EQ(brain.liveCamera.get(), Obj("near").GetComponent<engine::VirtualCamera>());
  // The return blends as well: one frame in, smoothstep(1/60) is about 0.0008, so the view has
  // hardly left 10.
  EXPECT_GT(CameraAt().x, 9);
  h.Seconds(1);
  EXPECT_NEAR(CameraAt().x, 0, 1e-4f);
}

TEST_F(CamRigTest, EqualPrioritiesGoToTheCameraEnabledLastAndNoLiveCameraLeavesTheViewAlone) {
  Load(kTwoCameras);
  auto& brain = *Obj("cam").GetComponent<engine::CameraBrain>();
  brain.blendTime = 0;
  auto* far = Obj("far").GetComponent<engine::VirtualCamera>();
  // far comes later in the scene file than near, so it was enabled after it.
  far->priority = 10;
  h.Frames(1);
  EXPECT_FLOAT_EQ(CameraAt().x, 10) << "on a tie the one enabled last takes the view";
  auto* near = Obj("near").GetComponent<engine::VirtualCamera>();
  near->SetEnabled(false);
  near->SetEnabled(true);
  h.Frames(1);
  EXPECT_FLOAT_EQ(CameraAt().x, 0);

  // Both go off before a frame runs, so far never takes over and the view stays at near's x = 0
  // instead of moving to 10.
  Obj("near").SetActive(false);
  Obj("far").SetActive(false);
  h.Frames(3);
  EXPECT_EQ(brain.liveCamera.get(), nullptr);
  EXPECT_FLOAT_EQ(CameraAt().x, 0);
}

// A still target, a view without damping, and noise on the virtual camera.
std::string NoisyRig(float gains) {
  const std::string g = std::to_string(gains);
  // The text closes the VirtualCamera object and opens a CameraNoise beside it; the closing brace
  // in Rig then ends the noise component. One number serves as both gains.
  return Rig(R"("damping": 0}, {"type": "CameraNoise", "seed": 3, "amplitudeGain": )" + g + R"(, "frequencyGain": )" +
             g +
             R"(, "profile": [{"amplitude": [0.1, 0.1, 1.0], "frequency": 4},
                              {"amplitude": [0.03, 0.03, 0.2], "frequency": 11}])");
}

TEST_F(CamRigTest, NoiseAtGainsZeroLeavesTheViewStill) {
  Load(NoisyRig(0));
  for (int i = 0; i < 120; ++i) {
    h.Frames(1);
    ASSERT_EQ(CameraAt().x, 0) << "frame " << i;
    ASSERT_EQ(CameraAt().y, 0) << "frame " << i;
    ASSERT_EQ(Obj("cam").transform().angleZ(), 0) << "frame " << i;
  }
}

TEST_F(CamRigTest, NoiseAtGainsTwoShakesPositionAndRollWithinTheProfileAndStopsAtZero) {
  Load(NoisyRig(2));
  float maxOffset = 0, maxRoll = 0, maxStep = 0;
  Vector3 previous = CameraAt();
  for (int i = 0; i < 60; ++i) {
    h.Frames(1);
    const Vector3 p = CameraAt();
    maxOffset = std::max(maxOffset, std::max(std::abs(p.x), std::abs(p.y)));
    maxRoll = std::max(maxRoll, std::abs(Obj("cam").transform().angleZ()));
    maxStep = std::max(maxStep, std::abs(p.x - previous.x));
    previous = p;
  }
  // The lower bounds prove that the camera moves at all; noise stuck at zero would pass the upper
  // ones.
  EXPECT_GT(maxOffset, 0.04f);
  EXPECT_LE(maxOffset, 2 * (0.1f + 0.03f) + 1e-4f) << "amplitude gain times the profile's sum";
  EXPECT_GT(maxRoll, 0.3f);
  EXPECT_LE(maxRoll, 2 * 1.2f + 1e-3f);
  EXPECT_LT(maxStep, 0.15f) << "smooth noise: no frame jumps across the whole range";
  EXPECT_EQ(CameraAt().z, -10);

  auto& noise = *Obj("vcam").GetComponent<engine::CameraNoise>();
  noise.amplitudeGain = 0;
  noise.frequencyGain = 0;
  h.Frames(1);
  EXPECT_EQ(CameraAt().x, 0) << "noise never drifts the view it perturbs";
  EXPECT_EQ(CameraAt().y, 0);
}

TEST(GradientNoise, IsSmoothBoundedZeroOnTheLatticeAndSeeded) {
  float maxAbs = 0, maxStep = 0, last = engine::GradientNoise(0, 7);
  bool differs = false;
  for (int i = 1; i <= 4000; ++i) {
    // 4000 samples 0.005 apart cross 20 lattice intervals, and the limit of 0.02 on one step below
    // bounds the slope at 4.
    const float t = static_cast<float>(i) * 0.005f;
    const float v = engine::GradientNoise(t, 7);
    maxAbs = std::max(maxAbs, std::abs(v));
    maxStep = std::max(maxStep, std::abs(v - last));
    last = v;
    // Both seeds give 0 at whole numbers, so a difference at one sample is enough.
    differs = differs || v != engine::GradientNoise(t, 8);
    ASSERT_EQ(v, engine::GradientNoise(t, 7));
  }
  EXPECT_LE(maxAbs, 1.0f);
  EXPECT_GT(maxAbs, 0.3f);
  EXPECT_LT(maxStep, 0.02f);
  EXPECT_TRUE(differs);
  EXPECT_EQ(engine::GradientNoise(5, 7), 0);
  EXPECT_EQ(engine::GradientNoise(-3, 7), 0);
}

TEST(GradientNoise, RepeatsSmoothlyInsteadOfOverflowingForAnyTime) {
  // Either side of the period's end the noise joins up with the same slope; far
  // times and bad input stay in range.
  const float period = 65536, step = 1.0f / 64;
  // The period's end lies on the lattice, where the noise is 0; that is the later sample here.
  const float slopeBefore = (0 - engine::GradientNoise(period - step, 3)) / step;
  const float slopeAfter = engine::GradientNoise(step, 3) / step;
  EXPECT_GT(std::abs(slopeAfter), 0.2f);
  EXPECT_NEAR(slopeBefore, slopeAfter, 0.05f);
  EXPECT_EQ(engine::GradientNoise(period - 0.25f, 3), engine::GradientNoise(-0.25f, 3));
  // These times lie outside the 32-bit integer range, and 1e30 outside the 64-bit one too, so a
  // direct conversion to a lattice index would overflow.
  for (float t : {3e9f, -7.5e12f, 1e30f}) EXPECT_LE(std::abs(engine::GradientNoise(t, 3)), 1.0f) << t;
  EXPECT_EQ(engine::GradientNoise(std::numeric_limits<float>::infinity(), 3), 0);
  EXPECT_EQ(engine::GradientNoise(std::numeric_limits<float>::quiet_NaN(), 3), 0);
}

TEST_F(CamRigTest, FilesRefuseAProfileEntryWithAnUnknownField) {
  h.log.Clear();
  // The key lacks its last letter. The whole load has to fail, and the error has to name the key.
  EXPECT_FALSE(h.LoadText(Rig(R"("damping": 0}, {"type": "CameraNoise", "profile": [{"amplitud": [1, 1, 1]}])")));
  bool named = false;
  for (const std::string& line : h.log.At(engine::LogLevel::Error))
    named = named || line.find("amplitud") != std::string::npos;
  EXPECT_TRUE(named);
}

}  // namespace
}  // namespace vantor::testing
