/*
 * Checks when components get their moments: on load, in each frame, when objects or components are
 * switched on and off, and on destruction. Probes append "label.Moment" to one shared list; a test
 * acts, steps frames through the harness and compares what Take returns with the exact order
 * expected. Setting up a probe records moments too, so tests that build one in code call Take
 * first to drop them.
 */
#include "tests/engine/core/probe.h"
#include "tests/support/harness.h"

#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <map>

namespace vantor::testing {
namespace {

using engine::GameObject;

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Probe::Register();
    // The list is static and outlives each test, so entries from an earlier one have to go.
    Moments().clear();
  }
  Harness h;

  /// Moments recorded since the last call.
  std::vector<std::string> Take() {
    auto out = Moments();
    Moments().clear();
    return out;
  }
};

TEST_F(LifecycleTest, SceneLoadWakesEveryObjectBeforeAnyStart) {
  ASSERT_TRUE(h.LoadText(R"({"name": "T", "objects": [
    {"id": "a", "components": [{"type": "Probe", "label": "a"}]},
    {"id": "b", "components": [{"type": "Probe", "label": "b"}],
     "children": [{"id": "c", "components": [{"type": "Probe", "label": "c"}]}]},
    {"id": "off", "active": false, "components": [{"type": "Probe", "label": "off"}]},
    {"id": "disabled", "components": [{"type": "Probe", "label": "dis", "enabled": false}]}]})"));
  // The inactive object gets nothing, while the disabled component on an active object still wakes
  // but is not enabled.
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "c.Awake", "c.OnEnable",
                                              "dis.Awake"}));
  h.Frames(1);
  // No FixedUpdate appears in this frame, because 1/60 s is less than the 0.02 s step.
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "b.Start", "c.Start", "a.Update", "b.Update", "c.Update",
                                              "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}));
}

/// Records, when enabled, whether every object of the scene is active in hierarchy.
class Census : public engine::Behaviour {
 public:
  std::map<std::string, bool> seen;
  // Runs in the middle of the load, so it sees the state the other objects have before their own
  // turn to wake.
  void OnEnable() override {
    for (engine::Scene* scene : engine::Runtime::Current()->loadedScenes())
      for (const auto& go : scene->objects()) seen[go->id] = go->activeInHierarchy();
  }
  static void Register() { engine::TypeRegistry::Instance().Add<Census, engine::Behaviour>("Census"); }
};

TEST_F(LifecycleTest, ObjectsLaterInTheFileAreActiveInHierarchyBeforeTheFirstMoment) {
  Census::Register();
  ASSERT_TRUE(h.LoadText(R"({"name": "T", "objects": [
    {"id": "census", "components": [{"type": "Census"}]},
    {"id": "later", "children": [{"id": "child", "children": [{"id": "grandchild"}]}]},
    {"id": "off", "active": false, "children": [{"id": "underOff"}]},
    {"id": "parent", "children": [{"id": "offChild", "active": false}]}]})"));
  // No frame has run yet: this is what the first component in the file saw during the load.
  const auto& seen = h.Find("census")->GetComponent<Census>()->seen;
  const std::map<std::string, bool> expected = {{"census", true},     {"later", true},    {"child", true},
                                                {"grandchild", true}, {"off", false},     {"underOff", false},
                                                {"parent", true},     {"offChild", false}};
  EXPECT_EQ(seen, expected);
}

TEST_F(LifecycleTest, AnObjectDeactivatedByAnEarlierAwakeGetsNoMoments) {
  // "a" deactivates "b" in its Awake, before the load has reached "b".
  class Switcher : public engine::Behaviour {
   public:
    engine::Ref<engine::GameObject> target;
    void Awake() override {
      if (target) target->SetActive(false);
    }
  };
  engine::TypeRegistry::Instance().Add<Switcher, engine::Behaviour>("Switcher").Field("target", &Switcher::target);
  ASSERT_TRUE(h.LoadText(R"({"name": "T", "objects": [
    {"id": "a", "components": [{"type": "Switcher", "target": {"ref": "b"}}]},
    {"id": "b", "components": [{"type": "Probe", "label": "b"}], "children": [
      {"id": "c", "components": [{"type": "Probe", "label": "c"}]}]},
    {"id": "d", "components": [{"type": "Probe", "label": "d"}]}]})"));
  // Deactivating b also covers its child c, so neither has woken; d shows that the load went on
  // past them.
  EXPECT_EQ(Take(), (std::vector<std::string>{"d.Awake", "d.OnEnable"}));
  EXPECT_FALSE(h.Find("c")->activeInHierarchy());
  h.Find("b")->SetActive(true);
  // The Awake held back during the load arrives with the first activation, parent before child.
  EXPECT_EQ(Take(), (std::vector<std::string>{"b.Awake", "b.OnEnable", "c.Awake", "c.OnEnable"}));
}

TEST_F(LifecycleTest, FixedStepsFollowTheAccumulatedTime) {
  auto& probe = h.Create("p").AddComponent<Probe>();
  probe.label = "p";
  // AddComponent has already woken the probe under its default label; those entries are dropped
  // here.
  Take();
  // 1/60 s frames against a 0.02 s step: five steps in every six frames.
  std::vector<int> steps;
  for (int i = 0; i < 12; ++i) {
    h.Frames(1);
    const auto m = Take();
    steps.push_back(static_cast<int>(std::count(m.begin(), m.end(), "p.FixedUpdate")));
  }
  // After n frames floor(5n / 6) steps have run: 0 at n = 1, 5 at n = 6 and still 5 at n = 7,
  // which makes frames 1 and 7 the empty ones.
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}));
}

TEST_F(LifecycleTest, ActivationTable) {
  struct Case {
    const char* what;
    std::function<void(GameObject&, Probe&)> act;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"deactivate", [](GameObject& go, Probe&) { go.SetActive(false); }, {"p.OnDisable"}},
      {"disable", [](GameObject&, Probe& p) { p.SetEnabled(false); }, {"p.OnDisable"}},
      {"deactivate twice",
       [](GameObject& go, Probe&) {
         go.SetActive(false);
         go.SetActive(false);
       },
       {"p.OnDisable"}},
      {"reactivate",
       [](GameObject& go, Probe&) {
         go.SetActive(false);
         go.SetActive(true);
       },
       {"p.OnDisable", "p.OnEnable"}},
      {"disable while inactive, then activate",
       [](GameObject& go, Probe& p) {
         // The one OnDisable comes from here. Switching the component off afterwards adds no
         // second one, and activating the object does not enable a component that is off.
         go.SetActive(false);
         p.SetEnabled(false);
         go.SetActive(true);
       },
       {"p.OnDisable"}},
  };
  for (const Case& c : cases) {
    // A fresh scene for each case keeps the previous probe out of the result.
    h.runtime().ResetActiveScene();
    GameObject& go = h.Create("p");
    auto& probe = go.AddComponent<Probe>();
    probe.label = "p";
    Take();
    c.act(go, probe);
    EXPECT_EQ(Take(), c.expected) << c.what;
  }
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivationAndStartsBeforeItsFirstUpdate) {
  ASSERT_TRUE(h.LoadText(R"({"objects": [{"id": "late", "active": false,
      "components": [{"type": "Probe", "label": "late"}]}]})"));
  h.Frames(2);
  EXPECT_TRUE(Take().empty());
  h.Find("late")->SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
  h.Frames(1);
  auto m = Take();
  // Whether a fixed step falls into this frame depends on the time gathered so far, not on the
  // activation.
  std::erase(m, "late.FixedUpdate");
  EXPECT_EQ(m, (std::vector<std::string>{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrameAndRefsReadNone) {
  GameObject& parent = h.Create("parent");
  auto& p = parent.AddComponent<Probe>();
  p.label = "parent";
  GameObject& child = h.scene().CreateObject("child", &parent.transform());
  child.AddComponent<Probe>().label = "child";
  engine::Ref<GameObject> parentRef(&parent);
  // A ref to the child's component checks that destroying the parent reaches down to it.
  engine::Ref<Probe> childProbe(child.GetComponent<Probe>());
  h.Frames(1);
  Take();

  engine::Destroy(&parent);
  EXPECT_TRUE(parentRef) << "the request alone destroys nothing";
  h.Frames(1);
  const auto m = Take();
  // The frame ran to its end with the object, then the hierarchy went, parents first.
  const std::vector<std::string> tail(m.end() - 4, m.end());
  // Both levels are disabled before either gets its OnDestroy.
  EXPECT_EQ(tail,
            (std::vector<std::string>{"parent.OnDisable", "child.OnDisable", "parent.OnDestroy", "child.OnDestroy"}));
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childProbe);
  EXPECT_EQ(h.Find("parent"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForItsTime) {
  GameObject& go = h.Create("p");
  engine::Ref<GameObject> ref(&go);
  engine::Destroy(&go, 0.5f);
  // 0.45 s is short of the 0.5 s delay and 0.55 s is past it, which leaves about three frames of
  // slack on both sides.
  h.Seconds(0.45f);
  EXPECT_TRUE(ref);
  h.Seconds(0.1f);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, AnExceptionInAMomentIsLoggedAndTheFrameGoesOn) {
  struct Thrower : engine::Behaviour {
    void Update() override { throw std::runtime_error("boom"); }
  };
  // bad is created first, so its Update runs ahead of good's; if the throw ended the pass, good
  // would get no call.
  h.Create("bad").AddComponent<Thrower>();
  auto& probe = h.Create("good").AddComponent<Probe>();
  probe.label = "good";
  Take();
  h.Frames(1);
  const auto m = Take();
  EXPECT_NE(std::find(m.begin(), m.end(), "good.Update"), m.end());
  ASSERT_EQ(h.log.At(engine::LogLevel::Error).size(), 1u);
  EXPECT_NE(h.log.At(engine::LogLevel::Error)[0].find("boom"), std::string::npos);
}

}  // namespace
}  // namespace vantor::testing
