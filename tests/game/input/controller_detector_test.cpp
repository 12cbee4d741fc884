/*
 * Checks how a list of joystick names becomes a connected count, per-slot flags and a label text.
 * The count and the flags are static members of ControllerDetector, so they outlive a scene and
 * are read without holding the component. A test plugs pads in, loads the scene through Load, then
 * lets game time pass and reads the statics and the label.
 */
#include "game/input/controller_detector.h"
#include "engine/render/text_mesh.h"
#include "game/input/counter_of_players.h"
#include "tests/game/input/input_fixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace vantor::testing {
namespace {

class DetectorTest : public ::testing::Test {
 protected:
  // The name source is static too. One test installs a lambda that refers to its own local list,
  // so it must be dropped before another test scans.
  ~DetectorTest() override { ControllerDetector::SetJoystickNameSource({}); }

  /// A detector and a counter with an authored label, after `pads` pads were plugged in.
  void Load(int pads) {
    for (int slot = 1; slot <= pads; ++slot) PlugPad(*h, slot, "Pad " + std::to_string(slot));
    // PlugPad only queues events; this frame takes them in before the scene brings up its
    // detector.
    h->Frames(1);
    ASSERT_TRUE(h->LoadText(R"({"objects": [
        {"id": "detector", "components": [{"type": "ControllerDetector"}]},
        {"id": "counter", "components": [{"type": "TextMesh", "text": "Plug in a pad"}, {"type": "MeshRenderer"},
                                         {"type": "CounterOfPlayers"}]}]})"));
  }
  std::string Label() { return h->Find("counter")->GetComponent<engine::TextMesh>()->text; }

  std::unique_ptr<Harness> h = std::make_unique<Harness>(GameOptions());
};

TEST_F(DetectorTest, CountsPadsBeforeTheFirstFrameAndLabelsTheCount) {
  struct Case {
    int pads;
    std::string label;
  };
  for (const Case& c :
       {Case{1, "1 player is connected."}, Case{2, "2 players are connected."}, Case{0, "Plug in a pad"}}) {
    // Assigning the new harness directly would construct it while the old one still existed, hence
    // the separate reset.
    h.reset();  // one running game at a time
    h = std::make_unique<Harness>(GameOptions());
    Load(c.pads);
    h->Frames(1);
    EXPECT_EQ(ControllerDetector::NumberOfConnectedControllers, c.pads);
    for (int slot = 0; slot < ControllerDetector::kSlots; ++slot)
      EXPECT_EQ(ControllerDetector::ThisControllerIsConnected[static_cast<size_t>(slot)], slot < c.pads);
    EXPECT_EQ(Label(), c.label) << c.pads << " pads";
  }
}

TEST_F(DetectorTest, AnUnplugIsCountedOnlyAtTheFirstRescanAfterTwoSeconds) {
  Load(2);
  h->Seconds(0.5f);
  UnplugPad(*h, 2);
  // 0.5 + 1.45 = 1.95 s, just short of the rescan; the further 0.1 s reaches 2.05 s and crosses
  // it.
  h->Seconds(1.45f);
  EXPECT_EQ(ControllerDetector::NumberOfConnectedControllers, 2);
  EXPECT_TRUE(ControllerDetector::ThisControllerIsConnected[1]);
  EXPECT_EQ(Label(), "2 players are connected.");
  h->Seconds(0.1f);
  EXPECT_EQ(ControllerDetector::NumberOfConnectedControllers, 1);
  EXPECT_FALSE(ControllerDetector::ThisControllerIsConnected[1]);
  EXPECT_EQ(Label(), "1 player is connected.");

  // Plugged back in, it waits for the next rescan too.
  PlugPad(*h, 2);
  // The next rescan is due about 4 s in: this stops near 3.85 s, and the 0.4 s below passes it.
  h->Seconds(1.8f);
  EXPECT_EQ(ControllerDetector::NumberOfConnectedControllers, 1);
  h->Seconds(0.4f);
  EXPECT_EQ(ControllerDetector::NumberOfConnectedControllers, 2);
  EXPECT_EQ(Label(), "2 players are connected.");
}

TEST_F(DetectorTest, AShorterListLeavesDroppedSlotsConnectedAndScansStopAtTwelve) {
  std::vector<std::string> names = {"a", "b", "c"};
  ControllerDetector::SetJoystickNameSource([&] { return names; });
  Load(0);
  h->Frames(1);
  ASSERT_EQ(ControllerDetector::NumberOfConnectedControllers, 3);

  // A scan visits the entries the list has, so slots 1 and 2 keep their flags. An empty name, as
  // in the next step, is what marks a slot unplugged.
  names = {"a"};
  h->Seconds(2.1f);
  EXPECT_EQ(ControllerDetector::NumberOfConnectedControllers, 3);
  EXPECT_TRUE(ControllerDetector::ThisControllerIsConnected[1]);
  EXPECT_TRUE(ControllerDetector::ThisControllerIsConnected[2]);

  names = {"a", "", "c"};
  h->Seconds(2.1f);
  EXPECT_EQ(ControllerDetector::NumberOfConnectedControllers, 2);
  EXPECT_FALSE(ControllerDetector::ThisControllerIsConnected[1]);

  // Fifteen names against twelve slots: the last three are ignored.
  names.assign(15, "pad");
  h->Seconds(2.1f);
  EXPECT_EQ(ControllerDetector::NumberOfConnectedControllers, 12);
  EXPECT_EQ(ControllerDetector::ThisControllerIsConnected.size(), 12u);
  EXPECT_EQ(Label(), "12 players are connected.");
}

TEST_F(DetectorTest, ANewDetectorClearsTheSlotsAndCountsAfresh) {
  Load(2);
  h->Frames(1);
  UnplugPad(*h, 1);
  // Too short for a rescan, so the old flags are still set when the new scene loads and has to
  // clear them.
  h->Frames(1);
  ASSERT_TRUE(h->LoadText(R"({"objects": [{"id": "detector", "components": [{"type": "ControllerDetector"}]}]})"));
  EXPECT_FALSE(ControllerDetector::ThisControllerIsConnected[0]);
  EXPECT_FALSE(ControllerDetector::ThisControllerIsConnected[1]);
  h->Frames(1);
  EXPECT_EQ(ControllerDetector::NumberOfConnectedControllers, 1);
  EXPECT_FALSE(ControllerDetector::ThisControllerIsConnected[0]);
  EXPECT_TRUE(ControllerDetector::ThisControllerIsConnected[1]);
}

}  // namespace
}  // namespace vantor::testing
