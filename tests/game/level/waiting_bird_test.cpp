/*
 * Plays the hand-over from one bird to the next in a small scene and watches the object that
 * stands in for the second bird. The test drives it with pointer input and simulated time, so each
 * check depends on the frames and seconds run before it.
 */
#include "engine/core/game_object.h"
#include "tests/game/level/level_fixture.h"

namespace vantor::testing {
namespace {

/// An orange bird that hands over to a red one, and the red one's stand-in beside the sling.
constexpr const char* kQueue = R"({"name": "Queue", "objects": [
  {"id": "bird1", "template": "OrangeBird", "position": [0, 0, 0],
   "components": [{"type": "Bird", "nextBird": {"ref": "bird2"}}]},
  {"id": "bird2", "template": "RedBird", "active": false, "position": [0, 0, 0],
   "components": [{"type": "BirdNew", "pivot": {"ref": "pivot"}}]},
  {"id": "pivot", "position": [0, 0, 0]},
  {"id": "waiting2", "position": [-1, -1, 0], "components": [{"type": "WaitingBird", "bird": {"ref": "bird2"}}]},
  {"id": "ground", "position": [0, -30, 0], "components": [{"type": "BoxCollider2D", "size": [400, 2]}]}]})";

class WaitingBirdTest : public LevelTest {};

TEST_F(WaitingBirdTest, TheStandInWaitsUntilItsBirdTakesTheSlingAndThenLeavesForGood) {
  ASSERT_TRUE(h->LoadText(kQueue));
  h->Frames(2);
  EXPECT_TRUE(h->Find("waiting2")->activeSelf());
  h->PointerDown({0, 0});
  h->Frames(1);
  h->PointerMove({-1.5f, -0.5f});
  h->Frames(2);
  h->PointerUp();
  h->Frames(1);
  // The hand-over comes five seconds after the release: 4.8 seconds stop just short of it, and the
  // further 0.5 below make 5.3.
  h->Seconds(4.8f);
  EXPECT_FALSE(h->Find("bird2")->activeSelf());
  EXPECT_TRUE(h->Find("waiting2")->activeSelf()) << "the red bird is still to come";
  h->Seconds(0.5f);
  ASSERT_TRUE(h->Find("bird2")->activeSelf()) << "the orange bird handed over after five seconds";
  EXPECT_FALSE(h->Find("waiting2")->activeSelf());
  h->Find("bird2")->SetActive(false);
  h->Frames(2);
  EXPECT_FALSE(h->Find("waiting2")->activeSelf()) << "a bird that has had its turn does not wait again";
}

}  // namespace
}  // namespace vantor::testing
