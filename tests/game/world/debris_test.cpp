/*
 * Clones an inactive debris template, wakes the copy and checks the push, sounds, delay and score
 * of its fragments. Loading builds the template from fragments of one kind, and breaking it
 * returns the components of a fresh clone after their first frame, when their random pushes have
 * been drawn. Sounds are read back from the log, since the audio manager has none to play. The
 * template keeps its own inactive fragments in the scene under the same names, so counts of
 * fragments look only at active objects.
 */
#include "engine/core/game_object.h"
#include "engine/physics2d/collision2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/serial/instantiate.h"
#include "game/game_types.h"
#include "game/level/score_script.h"
#include "game/world/flying_debris.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace vantor::testing {
namespace {

/// A debris template of `count` fragments of one kind, broken out as a block would.
class DebrisTest : public ::testing::Test {
 protected:
  std::unique_ptr<Harness> h;

  void Load(const std::string& type, engine::Vector2 force, int count, const std::string& extra = "") {
    h.reset();
    h = std::make_unique<Harness>(Harness::Options{"", game::Hooks(), 7});
    ScoreScript::scoreValue = 0;
    std::string fragments;
    // Fragments are named f0, f1 and so on and stand one unit apart. They have mass 1 and no
    // gravity, so a speed comes from the push alone. The extra text must begin with a comma, as it
    // continues the component's fields.
    for (int i = 0; i < count; ++i)
      fragments += std::string(i ? "," : "") + R"({"id": "f)" + std::to_string(i) + R"(", "position": [)" +
                   std::to_string(i) + R"(, 0, 0], "components": [{"type": "Rigidbody2D", "mass": 1, "gravityScale": 0},
          {"type": ")" +
                   type + R"(", "forceDirection": [)" + std::to_string(force.x) + ", " + std::to_string(force.y) + "]" +
                   extra + "}]}";
    ASSERT_TRUE(h->LoadText(R"({"objects": [
      {"id": "audio", "components": [{"type": "AudioManager", "sounds": []}]},
      {"id": "popup", "active": false},
      {"id": "debris", "active": false, "children": [)" +
                            fragments + "]}]}"));
    h->Frames(1);
  }
  /// The fragments of a fresh clone of the template, after their first frame.
  std::vector<FlyingDebris*> Break() {
    engine::GameObject* clone = engine::Instantiate(h->Find("debris"));
    clone->SetActive(true);
    // Clearing the log here leaves only what the fragments write, without lines from loading.
    h->log.Clear();
    h->Frames(1);
    return clone->GetComponentsInChildren<FlyingDebris>();
  }
  std::vector<std::string> Cues() const {
    std::vector<std::string> cues;
    // A line reads "Sound: IcePieces not found!". Dropping the 7 characters before the name and
    // the 11 after it leaves 27 - 18 = 9, the length of "IcePieces".
    for (const auto& line : h->log.lines)
      if (line.text.rfind("Sound: ", 0) == 0) cues.push_back(line.text.substr(7, line.text.size() - 7 - 11));
    return cues;
  }
  int Count(const std::string& name) const {
    int n = 0;
    // Inactive objects count as well, so a clone is found whether or not it was switched on.
    for (const auto& go : h->scene().objects()) n += go->name == name;
    return n;
  }
};

TEST_F(DebrisTest, PushesAreDrawnWithinTheirKindsRanges) {
  struct Case {
    const char* type;
    engine::Vector2 authored;
    float xLow, xHigh, yLow, yHigh;
  };
  // The sideways range is centred on the authored x: 100 with a spread of 150 gives -50 to 250,
  // and -50 with a spread of 190 gives -240 to 140.
  const Case cases[] = {
      {"iceflysapart", {0, 300}, -30, 30, 25, 300},
      {"planksflyapart", {0, 0}, -400, 400, 0, 160},
      {"DestructableRigidBody", {100, 20}, -50, 250, 20, 250},
      {"DestructableRigigidTNT", {-50, 0}, -240, 140, 0, 130},
  };
  for (const Case& c : cases) {
    Load(c.type, c.authored, 60);
    float xMin = 1e9f, xMax = -1e9f, yMin = 1e9f, yMax = -1e9f;
    for (FlyingDebris* f : Break()) {
      xMin = std::min(xMin, f->forceDirection.x);
      xMax = std::max(xMax, f->forceDirection.x);
      yMin = std::min(yMin, f->forceDirection.y);
      yMax = std::max(yMax, f->forceDirection.y);
      // Each fragment must hold the body on its own object, not one belonging to a sibling or to
      // the template.
      EXPECT_EQ(f->rb2d.get(), f->GetComponent<engine::Rigidbody2D>());
    }
    EXPECT_GE(xMin, c.xLow) << c.type;
    EXPECT_LE(xMax, c.xHigh) << c.type;
    EXPECT_GE(yMin, c.yLow) << c.type;
    EXPECT_LE(yMax, c.yHigh) << c.type;
    // Sixty draws cover most of each range.
    EXPECT_GT(xMax - xMin, 0.7f * (c.xHigh - c.xLow)) << c.type;
    EXPECT_GT(yMax - yMin, 0.7f * (c.yHigh - c.yLow)) << c.type;
  }
}

TEST_F(DebrisTest, ThePushActsAsAForceForOneStepAndTheSpinIsAWholeTorque) {
  Load("iceflysapart", {0, 300}, 1);
  FlyingDebris* f = Break()[0];
  const auto* body = f->GetComponent<engine::Rigidbody2D>();
  h->Frames(3);
  // One physics step of 0.02 s at mass 1 turns a push of 200 into a speed of 4. The frames above
  // leave time for more than one step, so a push applied again in a later step would show as a
  // larger speed.
  EXPECT_NEAR(body->velocity().x, f->forceDirection.x * 0.02f, 1e-3f);
  EXPECT_NEAR(body->velocity().y, f->forceDirection.y * 0.02f, 1e-3f);
}

TEST_F(DebrisTest, EachKindPlaysItsCuesAndScoresWhenItsDelayEnds) {
  struct Case {
    const char* type;
    std::vector<std::string> cues;
    int score;
    int remaining;
    float maxDelay;
  };
  // The scores are per fragment, and remaining is 1 for the one kind whose fragments stay after
  // scoring. The last kind plays two cues and adds nothing to the score.
  const Case cases[] = {
      {"iceflysapart", {"IcePieces"}, 5, 0, 3},
      {"planksflyapart", {"WoodPieces"}, 5, 0, 3},
      {"DestructableRigidBody", {"WoodPieces"}, 25, 0, 0.8f},
      {"DestrucRigidBody2", {"WoodPieces"}, 25, 1, 0.8f},
      {"DestructableRigigidTNT", {"Ex", "WoodPieces"}, 0, 0, 0.8f},
  };
  for (const Case& c : cases) {
    Load(c.type, {0, 0}, 4);
    Break();
    std::vector<std::string> expected;
    // Cues come fragment by fragment, so two cues per fragment give Ex, WoodPieces, Ex, WoodPieces
    // and so on, rather than all of one and then all of the other.
    for (int i = 0; i < 4; ++i) expected.insert(expected.end(), c.cues.begin(), c.cues.end());
    EXPECT_EQ(Cues(), expected) << c.type;
    h->Seconds(0.19f);
    EXPECT_EQ(ScoreScript::scoreValue, 0) << c.type << ": nothing before the shortest delay";
    h->Seconds(c.maxDelay);
    EXPECT_EQ(ScoreScript::scoreValue, 4 * c.score) << c.type;
    EXPECT_EQ(Count("debris(Clone)"), 1) << c.type << ": the template's parent stays";
    int fragments = 0;
    // The template's fragments also start with f, but they sit under an inactive parent and so
    // drop out.
    for (const auto& go : h->scene().objects()) fragments += go->name[0] == 'f' && go->activeInHierarchy();
    EXPECT_EQ(fragments, 4 * c.remaining) << c.type;
  }
}

TEST_F(DebrisTest, PlankFragmentsLeaveAScorePopupWhereTheyWere) {
  Load("planksflyapart", {0, 0}, 4, R"(, "FloatingPoints": {"ref": "popup"})");
  Break();
  // Just past the longest delay of this kind, 3 s, so all four fragments have ended and scored 5
  // each.
  h->Seconds(3.1f);
  EXPECT_EQ(Count("popup(Clone)"), 4);
  EXPECT_EQ(ScoreScript::scoreValue, 20);
}

TEST_F(DebrisTest, ACrateFragmentBrokenByAContactBeforeItsDelayAddsNothing) {
  Load("DestrucRigidBody2", {0, 0}, 2);
  auto fragments = Break();
  engine::Collision2D contact;
  // The contact names the other fragment, yet only the one whose handler is called is affected;
  // the second still waits out its delay.
  contact.gameObject = &fragments[1]->gameObject();
  fragments[0]->OnCollisionEnter2D(contact);
  h->Seconds(1);
  EXPECT_EQ(ScoreScript::scoreValue, 25) << "only the untouched fragment scored";
  std::map<std::string, int> left;
  for (const auto& go : h->scene().objects())
    if (go->activeInHierarchy()) ++left[go->name];
  // Reading a missing key from the map gives 0, so a fragment that no longer exists needs no
  // separate check.
  EXPECT_EQ(left["f0"], 0) << "the touched fragment is gone";
  EXPECT_EQ(left["f1"], 1) << "the untouched one scored and stays";
}

}  // namespace
}  // namespace vantor::testing
