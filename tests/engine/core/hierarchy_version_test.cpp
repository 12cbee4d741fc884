/*
 * Checks that a change to an object's components or children moves the hierarchyVersion of that
 * object and its ancestors, and leaves the other objects' versions alone. A table pairs each
 * change with the names expected to move. Every row gets a fresh scene, notes the versions of five
 * named objects, applies its change and compares.
 */
#include "tests/engine/core/probe.h"
#include "tests/support/harness.h"

#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace vantor::testing {
namespace {

using engine::GameObject;

// Root > Mid > (Leaf, Twin), and Other apart. Each change names the objects whose
// hierarchy version must move; every other object keeps its own.
struct Change {
  const char* what;
  std::function<void(Harness&)> apply;
  // Names left out are checked to have kept their version, so a row must list the full set.
  std::vector<std::string> moved;
};

GameObject& Named(Harness& h, const std::string& name) { return *h.Find(name); }

TEST(HierarchyVersion, MovesUpTheHierarchyWithEveryChangeBelow) {
  Probe::Register();
  // Moving the leaf touches its old ancestors and its new parent but not the leaf, whose own
  // subtree is the same. Switching it off changes no structure and moves nothing.
  const Change changes[] = {
      {"a component added to the leaf",
       [](Harness& h) { Named(h, "Leaf").AddComponent<Probe>(); },
       {"Root", "Mid", "Leaf"}},
      {"a component of the mid destroyed",
       [](Harness& h) {
         engine::Destroy(Named(h, "Mid").GetComponent<Probe>());
         // Destroy takes effect at the end of a frame, so one has to run before the versions are
         // compared.
         h.Frames(1);
       },
       {"Root", "Mid"}},
      {"a child made under the mid",
       [](Harness& h) { h.scene().CreateObject("New", &Named(h, "Mid").transform()); },
       {"Root", "Mid"}},
      {"the leaf destroyed",
       [](Harness& h) {
         engine::Destroy(&Named(h, "Leaf"));
         h.Frames(1);
       },
       {"Root", "Mid"}},
      {"the leaf moved under another object",
       [](Harness& h) { Named(h, "Leaf").transform().SetParent(&Named(h, "Other").transform()); },
       {"Root", "Mid", "Other"}},
      {"the twin moved before the leaf",
       [](Harness& h) { Named(h, "Twin").transform().SetSiblingIndex(0); },
       {"Root", "Mid"}},
      {"the leaf switched off", [](Harness& h) { Named(h, "Leaf").SetActive(false); }, {}},
  };
  const std::vector<std::string> names{"Root", "Mid", "Leaf", "Twin", "Other"};
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    Harness h;
    GameObject& root = h.Create("Root");
    GameObject& mid = h.scene().CreateObject("Mid", &root.transform());
    // Gives the row that destroys a component of Mid something to destroy.
    mid.AddComponent<Probe>();
    h.scene().CreateObject("Leaf", &mid.transform());
    h.scene().CreateObject("Twin", &mid.transform());
    h.Create("Other");
    h.Frames(1);
    std::vector<std::uint64_t> before;
    // Filled in the order of names, so before[i] belongs to names[i].
    for (const std::string& name : names) before.push_back(Named(h, name).hierarchyVersion());
    c.apply(h);
    for (size_t i = 0; i < names.size(); ++i) {
      const GameObject* go = h.Find(names[i]);
      if (!go) continue;  // destroyed by the change
      const bool moved = std::find(c.moved.begin(), c.moved.end(), names[i]) != c.moved.end();
      if (moved) EXPECT_NE(go->hierarchyVersion(), before[i]) << names[i];
      else EXPECT_EQ(go->hierarchyVersion(), before[i]) << names[i];
    }
  }
}

}  // namespace
}  // namespace vantor::testing
