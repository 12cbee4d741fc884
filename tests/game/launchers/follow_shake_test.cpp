/*
 * Checks how the view follows a player and how it shakes. followplayer searches for an active
 * object tagged Player, hands it to the virtual camera and keeps it until it is destroyed.
 * BirdShaker and Tntshaker turn certain collisions into a call on a shared CameraShake, which
 * raises both gains of a CameraNoise to 2 and puts them back to 0 a second later. Most shake tests
 * deliver the contact straight to the components; the last one lets physics produce it.
 */
#include "engine/camrig/camera_noise.h"
#include "engine/camrig/virtual_camera.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/launchers/bird_shaker.h"
#include "game/launchers/camera_shake.h"
#include "game/launchers/followplayer.h"
#include "game/launchers/tntshaker.h"
#include "tests/game/level/level_fixture.h"

namespace vantor::testing {
namespace {

using engine::Vector3;

class FollowPlayerTest : public LevelTest {
 protected:
  void SetUp() override {
    // With a damping of 0 the camera reaches its target at once, so the tests can compare
    // positions exactly after a single frame. The one tagged player starts inactive, and the other
    // object is active but has no Player tag.
    ASSERT_TRUE(h->LoadText(R"({"objects": [
      {"id": "cam", "position": [0, 0, -10], "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
      {"id": "vcam", "components": [{"type": "VirtualCamera", "damping": 0}, {"type": "followplayer"}]},
      {"id": "p1", "tag": "Player", "active": false, "position": [4, 1, 0]},
      {"id": "other", "tag": "Untagged", "position": [-3, 0, 0]}]})"));
    h->Frames(2);
  }
  followplayer& follow() { return Get<followplayer>("vcam"); }
  engine::VirtualCamera& vcam() { return Get<engine::VirtualCamera>("vcam"); }
};

TEST_F(FollowPlayerTest, KeepsSearchingUntilAPlayerIsActiveThenFollowsAndLooksAtIt) {
  EXPECT_EQ(follow().tPlayer.get(), nullptr) << "an inactive player is not found";
  EXPECT_EQ(vcam().follow.get(), nullptr);

  engine::GameObject& p1 = *h->Find("p1");
  p1.SetActive(true);
  h->Frames(1);
  EXPECT_EQ(follow().tPlayer.get(), &p1);
  EXPECT_EQ(follow().tFollowTarget.get(), &p1.transform());
  EXPECT_EQ(vcam().follow.get(), &p1.transform());
  EXPECT_EQ(vcam().lookAt.get(), &p1.transform());
  // x and y come from the player at (4, 1), while the camera keeps its own depth of -10.
  EXPECT_EQ(h->Find("cam")->transform().position(), Vector3(4, 1, -10)) << "the view is on the player";
}

TEST_F(FollowPlayerTest, ADeactivatedTargetStaysTheTargetUntilItIsDestroyed) {
  engine::GameObject& p1 = *h->Find("p1");
  p1.SetActive(true);
  h->Frames(1);
  engine::GameObject& p2 = h->Create("p2");
  // The second player is tagged and active, so any new search would find it. That makes the first
  // one staying on as target a real result.
  p2.tag = "Player";
  p2.transform().SetPosition({-2, 0, 0});
  p1.SetActive(false);
  h->Frames(3);
  EXPECT_EQ(follow().tPlayer.get(), &p1) << "not searched again while held";
  EXPECT_EQ(vcam().follow.get(), &p1.transform());

  // Destroying the object empties the held reference, and that, unlike deactivation, starts the
  // search again.
  engine::Destroy(&p1);
  h->Frames(2);
  EXPECT_EQ(follow().tPlayer.get(), &p2);
  EXPECT_EQ(vcam().follow.get(), &p2.transform());
}

TEST_F(FollowPlayerTest, AnAuthoredPlayerIsKeptWithoutSearching) {
  // Takes the place of the scene from SetUp. The object called mine has no Player tag while p has
  // one, so a search would end on p and give itself away.
  ASSERT_TRUE(h->LoadText(R"({"objects": [
      {"id": "vcam", "components": [{"type": "VirtualCamera"}, {"type": "followplayer", "tPlayer": {"ref": "mine"}}]},
      {"id": "p", "tag": "Player"},
      {"id": "mine"}]})"));
  h->Frames(2);
  EXPECT_EQ(follow().tPlayer.get(), h->Find("mine"));
  EXPECT_EQ(vcam().follow.get(), nullptr) << "only a found player is handed to the camera";
}

// A still virtual camera with noise, its camera shake, a bird, the ground and a crate.
constexpr const char* kShakeScene = R"({"objects": [
  {"id": "rig", "components": [
     {"type": "VirtualCamera"},
     {"type": "CameraNoise", "amplitudeGain": 0, "frequencyGain": 0,
      "profile": [{"amplitude": [0.1, 0.1, 1], "frequency": 5}]},
     {"type": "CameraShake", "vCamera": {"ref": "rig", "component": "VirtualCamera"}}]},
  {"id": "bird", "tag": "Player", "components": [
     {"type": "BirdShaker", "cameraS": {"ref": "rig", "component": "CameraShake"}}]},
  {"id": "tnt", "components": [{"type": "Tntshaker", "cameraS": {"ref": "rig", "component": "CameraShake"}}]},
  {"id": "ground", "tag": "Ground"},
  {"id": "crate", "tag": "Monster"}]})";

class ShakeTest : public LevelTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h->LoadText(kShakeScene));
    h->Frames(1);
  }
  engine::CameraNoise& noise() { return Get<engine::CameraNoise>("rig"); }
  // Calls the collision handler of every component on the object by hand. The objects in
  // kShakeScene have no bodies or colliders, so physics would report no contact between them.
  void Touch(const char* who, const char* what) {
    engine::GameObject& self = *h->Find(who);
    const engine::Collision2D contact = ContactFrom(*h->Find(what), {0, 1});
    for (const auto& c : self.components()) c->OnCollisionEnter2D(contact);
  }
  // Exact comparison works because the gains are assigned fixed values; both have to change
  // together.
  void ExpectGains(float gain, const std::string& when) {
    EXPECT_EQ(noise().amplitudeGain, gain) << when;
    EXPECT_EQ(noise().frequencyGain, gain) << when;
  }
};

// The first contact at 0 s ends its shake at 1.0 s and the second at 0.5 s ends its own at 1.5 s.
// The checks fall at 0.95, 1.05, 1.4 and 1.55 s, just before and after those two ends.
TEST_F(ShakeTest, TwoGroundContactsWithinASecondShakeUntilOneSecondAfterTheFirst) {
  Touch("bird", "ground");
  ExpectGains(2, "at once");
  h->Seconds(0.5f);
  Touch("bird", "ground");
  h->Seconds(0.45f);
  ExpectGains(2, "0.95 s after the first contact");
  h->Seconds(0.1f);
  ExpectGains(0, "the first shake ended, though the second still runs");
  // The second routine still ends on its own time and sets the gains to 0 again.
  noise().amplitudeGain = noise().frequencyGain = 2;
  h->Seconds(0.35f);
  ExpectGains(2, "1.4 s");
  h->Seconds(0.15f);
  ExpectGains(0, "1.55 s: the second shake ended");
}

TEST_F(ShakeTest, ContactsWithAnythingButTheGroundDoNotShake) {
  Touch("bird", "crate");
  // The bird carries the Player tag, so this covers a second tag that is not Ground.
  Touch("bird", "bird");
  ExpectGains(0, "right after");
  h->Seconds(0.2f);
  ExpectGains(0, "later");
}

TEST_F(ShakeTest, TheShakeEndsOnTimeWhenTheBirdIsGone) {
  Touch("bird", "ground");
  // The bird goes while its shake is running. If the bird owned the routine, the routine would
  // stop with it and the gains would stay at 2.
  engine::Destroy(h->Find("bird"));
  h->Frames(1);
  ASSERT_EQ(h->Find("bird"), nullptr);
  ExpectGains(2, "shaking on");
  h->Seconds(1);
  ExpectGains(0, "the routine belongs to the camera shake");
}

TEST_F(ShakeTest, TntShakesWhenThePlayerStrikesIt) {
  Touch("tnt", "crate");
  ExpectGains(0, "a crate on the TNT");
  // The same crate contact left the gains at 0, so it is the Player tag of the bird that counts
  // here.
  Touch("tnt", "bird");
  ExpectGains(2, "the bird on the TNT");
}

TEST_F(ShakeTest, ABirdFallingOntoTheGroundThroughPhysicsShakesTheView) {
  // The bird's lower edge starts at 0.7 and the ground's top is at -0.5, a fall of 1.2. Under a
  // gravity of about 9.8 that takes close to 0.5 s, so 0.3 s is still in the air and 0.8 s is
  // after landing but within the one second of shaking.
  ASSERT_TRUE(h->LoadText(R"({"objects": [
    {"id": "cam", "position": [0, 0, -10], "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
    {"id": "rig", "components": [
       {"type": "VirtualCamera", "damping": 0},
       {"type": "CameraNoise", "amplitudeGain": 0, "frequencyGain": 0,
        "profile": [{"amplitude": [0.1, 0.1, 1], "frequency": 5}]},
       {"type": "CameraShake", "vCamera": {"ref": "rig", "component": "VirtualCamera"}}]},
    {"id": "bird", "position": [0, 1, 0], "components": [{"type": "Rigidbody2D", "mass": 1},
       {"type": "CircleCollider2D", "radius": 0.3},
       {"type": "BirdShaker", "cameraS": {"ref": "rig", "component": "CameraShake"}}]},
    {"id": "ground", "tag": "Ground", "position": [0, -1, 0], "components": [{"type": "BoxCollider2D", "size": [10, 1]}]}]})"));
  h->Seconds(0.3f);
  ExpectGains(0, "still falling");
  // The noise profile is there from the start, but gains of 0 leave the camera exactly in place.
  EXPECT_EQ(h->Find("cam")->transform().position(), Vector3(0, 0, -10));
  h->Seconds(0.5f);
  ExpectGains(2, "landed");
  EXPECT_NE(h->Find("cam")->transform().position(), Vector3(0, 0, -10)) << "the view shakes";
}

}  // namespace
}  // namespace vantor::testing
