// Answers the engine works out once and remembers: a component's type tests and a
// transform's world matrix and its inverse. Each must give what working it out afresh gives,
// after every change that could make it stale.

#include "tests/engine/core/probe.h"
#include "tests/support/harness.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/serial/instantiate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace vantor::testing {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// A pointer handler that is no component: reached by a cross cast.
class Tapped {
 public:
  virtual ~Tapped() = default;
  virtual void Tap() = 0;
};

class TappedProbe final : public Probe, public Tapped {
 public:
  void Tap() override {}
};

class PlainPart final : public engine::Component {};

template <class T>
void ExpectSameAsDynamicCast(engine::Component& c, const char* type) {
  SCOPED_TRACE(type);
  // Asked twice: the first answer is worked out, the second remembered.
  for (int ask = 0; ask < 2; ++ask) EXPECT_EQ(c.As<T>(), dynamic_cast<T*>(&c)) << ask;
}

TEST(RememberedAnswers, TypeTestsAnswerAsDynamicCast) {
  Harness h;
  GameObject& go = h.Create("Parts");
  std::vector<engine::Component*> parts{&go.transform(), &go.AddComponent<Probe>(), &go.AddComponent<TappedProbe>(),
                                        &go.AddComponent<PlainPart>()};
  for (engine::Component* c : parts) {
    ExpectSameAsDynamicCast<engine::Component>(*c, "Component");
    ExpectSameAsDynamicCast<engine::Behaviour>(*c, "Behaviour");
    ExpectSameAsDynamicCast<Transform>(*c, "Transform");
    ExpectSameAsDynamicCast<Probe>(*c, "Probe");
    ExpectSameAsDynamicCast<TappedProbe>(*c, "TappedProbe");
    ExpectSameAsDynamicCast<Tapped>(*c, "Tapped");
    ExpectSameAsDynamicCast<PlainPart>(*c, "PlainPart");
  }
  // The scene's views and look-ups follow additions and removals.
  EXPECT_EQ(h.scene().ComponentsOf<Probe>().size(), 2u);
  EXPECT_EQ(go.GetComponents<Tapped>().size(), 1u);
  engine::Destroy(go.GetComponent<TappedProbe>());
  h.Frames(1);
  EXPECT_EQ(h.scene().ComponentsOf<Probe>().size(), 1u);
  EXPECT_EQ(go.GetComponent<Tapped>(), nullptr);
  GameObject& more = h.Create("More");
  more.AddComponent<TappedProbe>();
  EXPECT_EQ(h.scene().ComponentsOf<Probe>().size(), 2u);
  EXPECT_NE(more.GetComponent<Tapped>(), nullptr);
}

bool SameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Root > Mid > Leaf, and Other apart, posed the same in two scenes: one asked before and
// after each change (its remembered matrices in play), one built fresh after the change.
struct Pose {
  Vector3 rootAt{1, 2, 0}, midAt{3, -1, 0.5f}, leafAt{0.5f, 0.25f, 0}, otherAt{-4, 1, 0};
  float rootAngle = 30, midAngle = -45;
  Vector3 midScale{2, 0.5f, 1};
  bool leafUnderOther = false;
};

struct Built {
  Transform *root, *mid, *leaf, *other;
};

Built Build(Harness& h, const Pose& p, const std::string& prefix) {
  Built b{&h.Create(prefix + "Root").transform(), nullptr, nullptr, &h.Create(prefix + "Other").transform()};
  b.mid = &h.scene().CreateObject(prefix + "Mid", b.root).transform();
  b.leaf = &h.scene().CreateObject(prefix + "Leaf", p.leafUnderOther ? b.other : b.mid).transform();
  b.root->SetLocalPosition(p.rootAt);
  b.root->SetAngleZ(p.rootAngle);
  b.other->SetLocalPosition(p.otherAt);
  b.mid->SetLocalPosition(p.midAt);
  b.mid->SetLocalRotation(engine::mathf::RotationZ(p.midAngle));
  b.mid->SetLocalScale(p.midScale);
  b.leaf->SetLocalPosition(p.leafAt);
  return b;
}

TEST(RememberedAnswers, WorldPosesFollowEveryChangeUpTheHierarchy) {
  struct Change {
    const char* what;
    std::function<void(Pose&)> pose;
    std::function<void(Built&)> apply;
  };
  const Change changes[] = {
      {"the root moved",
       [](Pose& p) {
         p.rootAt = {-2, 5, 0};
       },
       [](Built& b) {
         b.root->SetLocalPosition({-2, 5, 0});
       }},
      {"the root turned", [](Pose& p) { p.rootAngle = 75; }, [](Built& b) { b.root->SetAngleZ(75); }},
      {"the mid scaled",
       [](Pose& p) {
         p.midScale = {1, 3, 1};
       },
       [](Built& b) {
         b.mid->SetLocalScale({1, 3, 1});
       }},
      {"the leaf moved under another object", [](Pose& p) { p.leafUnderOther = true; },
       [](Built& b) { b.leaf->SetParent(b.other, false); }},
      {"nothing", [](Pose&) {}, [](Built&) {}},
  };
  const Vector3 probe{0.75f, -1.5f, 0.25f};
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    Harness h;
    Pose pose;
    Built used = Build(h, pose, "");
    // Asked before the change, so that what was remembered would show if kept.
    for (Transform* t : {used.root, used.mid, used.leaf}) {
      (void)t->position();
      (void)t->InverseTransformPoint(probe);
    }
    c.apply(used);
    c.pose(pose);
    const Built fresh = Build(h, pose, "Fresh");
    const std::pair<Transform*, Transform*> pairs[] = {
        {used.root, fresh.root}, {used.mid, fresh.mid}, {used.leaf, fresh.leaf}, {used.other, fresh.other}};
    for (const auto& pair : pairs) {
      SCOPED_TRACE(pair.first->gameObject().name);
      EXPECT_TRUE(SameBits(pair.first->position(), pair.second->position()));
      EXPECT_TRUE(SameBits(pair.first->InverseTransformPoint(probe), pair.second->InverseTransformPoint(probe)));
      EXPECT_TRUE(SameBits(pair.first->TransformPoint(probe), pair.second->TransformPoint(probe)));
    }
    // A world position written through the remembered inverse lands where asked.
    used.leaf->SetPosition({2, 2, 0});
    fresh.leaf->SetPosition({2, 2, 0});
    EXPECT_TRUE(SameBits(used.leaf->localPosition(), fresh.leaf->localPosition()));
  }
}

// The Start pass skips frames in which nothing could have become ready to start; each way a
// component becomes ready still starts it in the next frame, once, before its first Update.
TEST(RememberedAnswers, EveryWayToBecomeReadyStartsTheComponent) {
  struct Case {
    const char* what;
    std::function<void(Harness&, GameObject&)> prepare;  // a quiet frame follows
    std::function<void(Harness&, GameObject&)> ready;
  };
  const Case cases[] = {
      {"enabled", [](Harness&, GameObject& go) { go.GetComponent<Probe>()->SetEnabled(false); },
       [](Harness&, GameObject& go) { go.GetComponent<Probe>()->SetEnabled(true); }},
      {"its object switched on", [](Harness&, GameObject& go) { go.SetActive(false); },
       [](Harness&, GameObject& go) { go.SetActive(true); }},
      {"its parent switched on",
       [](Harness& h, GameObject& go) {
         GameObject& parent = h.Create("Parent");
         go.transform().SetParent(&parent.transform());
         parent.SetActive(false);
       },
       [](Harness& h, GameObject&) { h.Find("Parent")->SetActive(true); }},
      {"a clone made", [](Harness&, GameObject& go) { go.GetComponent<Probe>()->SetEnabled(false); },
       [](Harness&, GameObject& go) { engine::Instantiate(&go)->GetComponent<Probe>()->SetEnabled(true); }},
  };
  Probe::Register();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    GameObject& go = h.Create("Subject");
    go.AddComponent<Probe>().label = "subject";
    c.prepare(h, go);
    h.Frames(3);
    Moments().clear();
    c.ready(h, go);
    h.Frames(2);
    const auto& m = Moments();
    const auto start = std::find(m.begin(), m.end(), "subject.Start");
    ASSERT_NE(start, m.end());
    EXPECT_EQ(std::count(m.begin(), m.end(), "subject.Start"), 1);
    EXPECT_LT(start - m.begin(), std::find(m.begin(), m.end(), "subject.Update") - m.begin());
  }
}

}  // namespace
}  // namespace vantor::testing
