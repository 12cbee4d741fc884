// The frame passes (FixedUpdate, Update, LateUpdate) visit only the components whose type has
// code for the moment. These tests hold the passes to the order and the rules every component
// had before: whoever has the code gets the call, in the order components were added, across
// destroys, additions during a pass and bulk moves between scenes.

#include "tests/engine/core/probe.h"
#include "tests/support/harness.h"

#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vantor::testing {
namespace {

using engine::Component;
using engine::GameObject;
namespace detail = engine::detail;

/// Only the late moment has code.
class LateOnly : public engine::Behaviour {
 public:
  std::string label = "late";
  void LateUpdate() override { Moments().push_back(label + ".LateUpdate"); }
};

/// No frame moment at all, only the wake-up ones.
class Quiet : public engine::Behaviour {
 public:
  void Awake() override { Moments().push_back("quiet.Awake"); }
};

/// Takes its Update (and every other moment) from Probe.
class ProbeKind : public Probe {};

/// Hides Component::Update behind an overload of its own; the pass cannot tell, so it calls.
class Overloaded : public engine::Behaviour {
 public:
  void Update() override { Moments().push_back("overloaded.Update"); }
  void Update(int) {}
};

/// Adds a Probe to its object in its first Update.
class Spawner : public engine::Behaviour {
 public:
  bool spawned = false;
  void Update() override {
    Moments().push_back("spawner.Update");
    if (spawned) return;
    spawned = true;
    gameObject().AddComponent<Probe>().label = "spawned";
  }
};

TEST(FrameMomentsOf, NamesTheMomentsATypeHasCodeFor) {
  struct Case {
    const char* type;
    std::uint8_t moments;
    std::uint8_t expected;
  };
  const std::vector<Case> cases = {
      {"Behaviour", detail::FrameMomentsOf<engine::Behaviour>(), 0},
      {"Quiet", detail::FrameMomentsOf<Quiet>(), 0},
      {"LateOnly", detail::FrameMomentsOf<LateOnly>(), detail::kLateUpdate},
      {"Probe", detail::FrameMomentsOf<Probe>(), detail::kEveryFrameMoment},
      {"ProbeKind", detail::FrameMomentsOf<ProbeKind>(), detail::kEveryFrameMoment},
      {"Overloaded", detail::FrameMomentsOf<Overloaded>(), detail::kUpdate},
      {"Spawner", detail::FrameMomentsOf<Spawner>(), detail::kUpdate},
  };
  for (const Case& c : cases) EXPECT_EQ(int{c.moments}, int{c.expected}) << c.type;
}

class FrameMomentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Probe::Register();
    auto& types = engine::TypeRegistry::Instance();
    types.Add<LateOnly, engine::Behaviour>("LateOnly").Field("label", &LateOnly::label);
    types.Add<Quiet, engine::Behaviour>("Quiet");
    types.Add<ProbeKind, Probe>("ProbeKind");
    Moments().clear();
  }
  Harness h;

  /// The frame moments recorded since the last call (FixedUpdate left out: steps vary by frame).
  std::vector<std::string> TakeFrame() {
    auto out = Moments();
    Moments().clear();
    std::erase_if(out, [](const std::string& m) { return m.ends_with(".FixedUpdate"); });
    return out;
  }
};

TEST_F(FrameMomentsTest, EveryTypeWithTheCodeGetsItsMomentInTheOrderComponentsWereAdded) {
  ASSERT_TRUE(h.LoadText(R"({"name": "T", "objects": [
    {"id": "a", "components": [{"type": "Probe", "label": "a"}, {"type": "LateOnly", "label": "a2"}]},
    {"id": "q", "components": [{"type": "Quiet"}]},
    {"id": "b", "components": [{"type": "ProbeKind", "label": "b"}]},
    {"id": "c", "components": [{"type": "LateOnly", "label": "c"}, {"type": "Probe", "label": "c2"}]}]})"));
  // Made outside the type's own paths: the component keeps every moment.
  auto& loose = h.Find("q")->AddComponent(std::make_unique<Probe>());
  static_cast<Probe&>(loose).label = "loose";
  EXPECT_EQ(int{loose.frameMoments()}, int{detail::kEveryFrameMoment});
  h.Frames(1);
  TakeFrame();
  h.Frames(1);
  EXPECT_EQ(TakeFrame(), (std::vector<std::string>{"a.Update", "b.Update", "c2.Update", "loose.Update", "a.LateUpdate",
                                                   "a2.LateUpdate", "b.LateUpdate", "c.LateUpdate", "c2.LateUpdate",
                                                   "loose.LateUpdate"}));
  // FixedUpdate goes to the same components as Update, in the same order.
  for (int i = 0; i < 3; ++i) h.Frames(1);
  std::vector<std::string> fixed;
  for (const std::string& m : Moments())
    if (m.ends_with(".FixedUpdate")) fixed.push_back(m);
  ASSERT_FALSE(fixed.empty());
  EXPECT_EQ(std::vector<std::string>(fixed.begin(), fixed.begin() + 4),
            (std::vector<std::string>{"a.FixedUpdate", "b.FixedUpdate", "c2.FixedUpdate", "loose.FixedUpdate"}));
}

TEST_F(FrameMomentsTest, DestroysAdditionsAndSwitchesKeepThePassesRight) {
  ASSERT_TRUE(h.LoadText(R"({"name": "T", "objects": [
    {"id": "a", "components": [{"type": "Probe", "label": "a"}]},
    {"id": "b", "components": [{"type": "Probe", "label": "b"}]},
    {"id": "c", "components": [{"type": "LateOnly", "label": "c"}]},
    {"id": "d", "components": [{"type": "Probe", "label": "d"}]}]})"));
  h.Frames(1);
  TakeFrame();

  // A destroy compacts the scene's lists at the end of the frame; the rest keep their order.
  engine::Destroy(h.Find("b"));
  h.Frames(1);
  TakeFrame();
  h.Frames(1);
  EXPECT_EQ(TakeFrame(),
            (std::vector<std::string>{"a.Update", "d.Update", "a.LateUpdate", "c.LateUpdate", "d.LateUpdate"}));

  // Added after the compaction: at the end of the order, from its first frame.
  GameObject& e = h.Create("e");
  e.AddComponent<LateOnly>().label = "e";
  e.AddComponent<Quiet>();
  h.Frames(1);
  EXPECT_EQ(TakeFrame(), (std::vector<std::string>{"quiet.Awake", "a.Update", "d.Update", "a.LateUpdate",
                                                   "c.LateUpdate", "d.LateUpdate", "e.LateUpdate"}));

  // Switched off and on again: skipped while off, in its old place once back.
  h.Find("a")->GetComponent<Probe>()->SetEnabled(false);
  TakeFrame();
  h.Frames(1);
  EXPECT_EQ(TakeFrame(), (std::vector<std::string>{"d.Update", "c.LateUpdate", "d.LateUpdate", "e.LateUpdate"}));
  h.Find("a")->GetComponent<Probe>()->SetEnabled(true);
  TakeFrame();
  h.Frames(1);
  EXPECT_EQ(TakeFrame(), (std::vector<std::string>{"a.Update", "d.Update", "a.LateUpdate", "c.LateUpdate",
                                                   "d.LateUpdate", "e.LateUpdate"}));
}

TEST_F(FrameMomentsTest, AComponentAddedDuringUpdateWaitsForTheNextFrame) {
  GameObject& go = h.Create("s");
  go.AddComponent<Spawner>();
  h.Frames(1);
  auto first = TakeFrame();
  std::erase_if(first, [](const std::string& m) { return m.find("Update") == std::string::npos; });
  EXPECT_EQ(first, (std::vector<std::string>{"spawner.Update"}));
  h.Frames(1);
  EXPECT_EQ(TakeFrame(),
            (std::vector<std::string>{"spawned.Start", "spawner.Update", "spawned.Update", "spawned.LateUpdate"}));
}

}  // namespace
}  // namespace vantor::testing
