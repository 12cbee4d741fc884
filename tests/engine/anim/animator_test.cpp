/*
 * Drives an Animator with parameters and simulated frames, then checks the state, events, sprite
 * and scale that come out. The fixture builds one object with a probe and an animator and spends a
 * frame so that Idle is current; its tests then set parameters, advance the Harness and read the
 * state name. A frame stands for 1/60 s, so frame counts are times: 30 frames are 0.5 s. The last
 * two tests do without the fixture: one feeds faulty controllers to the parser, the other loads a
 * scene from JSON text.
 */
#include "engine/anim/animator.h"
#include "engine/core/asset_paths.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"
#include "engine/serial/type_registry.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <functional>

namespace vantor::testing {
namespace {

using engine::Animator;
using engine::AnimatorController;

/// Receives animation events by name.
class EventProbe : public engine::Behaviour {
 public:
  // One entry per call, so the size counts the calls and the value shows which argument came
  // through.
  std::vector<int> hits;
  void Hit(int value) { hits.push_back(value); }
};

// An exitTime is a share of the state's length, while an event's time is in seconds: Clicked with
// exitTime 1 ends after 0.5 s (30 frames), and its event at 0.25 is due after 15 frames, not 7.5.
// A parameter is given as a bare type name or as an object with type and default. Run is entered
// above 0.5 and left below 0.1, so a Speed of 0.3 moves neither Idle nor Run.
const char* kController = R"({
  "parameters": {"Clicked": "Trigger", "Speed": {"type": "Float", "default": 0}, "Open": "Bool"},
  "default": "Idle",
  "states": [
    {"name": "Idle", "length": 1, "loop": true,
     "transitions": [{"to": "Clicked", "when": [{"parameter": "Clicked"}]},
                     {"to": "Run", "when": [{"parameter": "Speed", "greater": 0.5}]},
                     {"to": "Door", "when": [{"parameter": "Open", "equals": true}]}]},
    {"name": "Clicked", "length": 0.5, "loop": false,
     "events": [{"time": 0.25, "function": "Hit", "arg": 7}],
     "transitions": [{"to": "Idle", "exitTime": 1}]},
    {"name": "Run", "length": 1,
     "transitions": [{"to": "Idle", "when": [{"parameter": "Speed", "less": 0.1}]}]},
    {"name": "Door", "length": 1}
  ]})";

class AnimatorFixture : public ::testing::Test {
 protected:
  AnimatorFixture() {
    // The name "Hit" must match the "function" of the event in kController, since the animator
    // finds the operation by that name.
    engine::TypeRegistry::Instance().Add<EventProbe, engine::Behaviour>("EventProbe").Method("Hit", &EventProbe::Hit);
    engine::AssetPaths::Set(VANTOR_SOURCE_DIR "/content", VANTOR_BINARY_DIR "/content");
    engine::GameObject& go = h.Create("crate");
    probe = &go.AddComponent<EventProbe>();
    animator = &go.AddComponent<Animator>();
    animator->controller = AnimatorController::Parse(engine::Json::parse(kController), "test");
    // With this frame spent, a test counts frames from its own call: one frame after SetTrigger is
    // enough to be in Clicked.
    h.Frames(1);
  }

  Harness h;
  // Both pointers refer to components of the object made through h, so they are good only while
  // that object exists.
  EventProbe* probe = nullptr;
  Animator* animator = nullptr;
};

// The act runs once, before the given number of frames; the state is compared after the last of
// them.
struct TransitionCase {
  const char* name;
  std::function<void(Animator&)> act;
  int frames;
  const char* state;
};

class Transitions : public AnimatorFixture, public ::testing::WithParamInterface<TransitionCase> {};
// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct. The suite has no name generator, and these names hold spaces, which a generated test
// name may not.
void PrintTo(const TransitionCase& c, std::ostream* out) { *out << c.name; }

TEST_P(Transitions, MoveBetweenStates) {
  const TransitionCase& c = GetParam();
  c.act(*animator);
  h.Frames(c.frames);
  EXPECT_EQ(animator->currentStateName(), c.state) << c.name;
}

// The 29 and 31 frame cases lie on either side of the 30 frame exit, so rounding in the summed
// frame times cannot tip them. The float case uses 0.5, which a float holds exactly, to show that
// "greater" is strict.
INSTANTIATE_TEST_SUITE_P(
    Cases, Transitions,
    ::testing::Values(
        TransitionCase{"nothing set stays", [](Animator&) {}, 30, "Idle"},
        TransitionCase{"trigger fires in the same frame", [](Animator& a) { a.SetTrigger("Clicked"); }, 1, "Clicked"},
        TransitionCase{"exit time returns after the length", [](Animator& a) { a.SetTrigger("Clicked"); }, 31, "Idle"},
        TransitionCase{"not before the exit time", [](Animator& a) { a.SetTrigger("Clicked"); }, 29, "Clicked"},
        TransitionCase{"reset trigger cancels",
                       [](Animator& a) {
                         // Both calls come before the next frame, so no frame gets to see the
                         // trigger set.
                         a.SetTrigger("Clicked");
                         a.ResetTrigger("Clicked");
                       },
                       1, "Idle"},
        TransitionCase{"float above threshold", [](Animator& a) { a.SetFloat("Speed", 1); }, 1, "Run"},
        TransitionCase{"float at threshold is not above", [](Animator& a) { a.SetFloat("Speed", 0.5f); }, 1, "Idle"},
        TransitionCase{"bool equal", [](Animator& a) { a.SetBool("Open", true); }, 1, "Door"},
        TransitionCase{"unknown parameter changes nothing", [](Animator& a) { a.SetTrigger("Nope"); }, 1, "Idle"}));

TEST_F(AnimatorFixture, TriggerIsConsumedOnceAndFloatsLeadBack) {
  animator->SetTrigger("Clicked");
  h.Frames(31);  // Clicked, then back to Idle by exit time
  EXPECT_EQ(animator->currentStateName(), "Idle");
  h.Frames(5);
  EXPECT_EQ(animator->currentStateName(), "Idle");  // the trigger was used up

  // Speed 2 is above 0.5 and leads to Run; 0 is below 0.1 and leads back.
  animator->SetFloat("Speed", 2);
  h.Frames(1);
  EXPECT_EQ(animator->currentStateName(), "Run");
  animator->SetFloat("Speed", 0);
  h.Frames(1);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0);
}

// By the end 14 + 2 + 20 = 36 frames have passed, which is beyond the return to Idle at about 30,
// so leaving the state does not fire the event again.
TEST_F(AnimatorFixture, EventsCallTheNamedOperationOncePerPass) {
  animator->SetTrigger("Clicked");
  h.Frames(14);  // 0.23 s into Clicked
  EXPECT_TRUE(probe->hits.empty());
  h.Frames(2);
  EXPECT_EQ(probe->hits, std::vector<int>{7});
  h.Frames(20);
  EXPECT_EQ(probe->hits, std::vector<int>{7});
}

// A trigger set while the animator is disabled is kept, not dropped: it takes effect on the first
// frame after enabling.
TEST_F(AnimatorFixture, DisabledAnimatorHoldsStill) {
  animator->SetEnabled(false);
  animator->SetTrigger("Clicked");
  h.Frames(5);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  animator->SetEnabled(true);
  h.Frames(1);
  EXPECT_EQ(animator->currentStateName(), "Clicked");
}

TEST(AnimatorController, BadControllersAreRefusedWithTheReason) {
  struct Case {
    const char* json;
    const char* reason;
  };
  // The reasons are fragments of the message. In the last case the JSON names an .svg but the
  // reason looks for a .png, because the error names the image file that the sprite path leads to.
  for (
      const Case c :
      {Case{R"({"states": []})", "non-empty"},
       Case{R"({"states": [{"name": "A", "transitions": [{"to": "B", "exitTime": 1}]}]})", "unknown state 'B'"},
       Case{R"({"states": [{"name": "A", "transitions": [{"to": "A"}]}]})", "conditions or an exitTime"},
       Case{R"({"states": [{"name": "A", "transitions": [{"to": "A", "when": [{"parameter": "X"}]}]}]})",
            "unknown parameter 'X'"},
       Case{
           R"({"parameters": {"F": "Float"}, "states": [{"name": "A", "transitions": [{"to": "A", "when": [{"parameter": "F"}]}]}]})",
           "\"greater\" or \"less\""},
       Case{R"({"parameters": {"T": "Int"}, "states": [{"name": "A"}]})", "Trigger, Bool or Float"},
       Case{R"({"states": [{"name": "A", "frames": ["sprites/none.svg"]}]})", "none.png"}}) {
    try {
      // Reaching the line after this call means the controller was accepted, which is recorded as
      // a failure without ending the loop. An exception of another type than ContentError is not
      // caught here and fails the test.
      AnimatorController::Parse(engine::Json::parse(c.json), "x.json");
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const engine::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

TEST(AnimatorScene, SpriteFramesAndCurvesFromAControllerFile) {
  Harness h;
  engine::AssetPaths::Set(VANTOR_SOURCE_DIR "/content", VANTOR_BINARY_DIR "/content");
  ASSERT_TRUE(h.LoadText(R"({"name": "A", "objects": [{"id": "c", "name": "Crate",
    "components": [{"type": "SpriteRenderer", "sprite": "sprites/square.svg"},
                   {"type": "Animator", "controller": "animation/test_clicker.json"}]}]})"));
  engine::GameObject& go = *h.Find("c");
  auto* sr = go.GetComponent<engine::SpriteRenderer>();
  auto* animator = go.GetComponent<Animator>();
  h.Frames(1);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  // The scene gave the renderer square.svg; the Idle state has replaced it after one frame.
  EXPECT_EQ(sr->sprite->path(), "sprites/test_block.svg");

  animator->SetTrigger("Clicked");
  h.Frames(1);
  EXPECT_EQ(sr->sprite->path(), "sprites/test_bird.svg");  // first frame of the press
  h.Frames(6);                                             // 0.1 s at 10 frames per second: the next frame
  EXPECT_EQ(sr->sprite->path(), "sprites/test_block.svg");
  EXPECT_GT(go.transform().localScale().x, 1.0f);  // the squash curve is under way

  // A controller file that is absent makes the whole load fail, and the log must name the path.
  EXPECT_FALSE(h.LoadText(R"({"name": "A", "objects": [{"id": "c", "name": "Crate",
    "components": [{"type": "Animator", "controller": "animation/none.json"}]}]})"));
  bool logged = false;
  for (const auto& line : h.log.lines) logged = logged || line.text.find("animation/none.json") != std::string::npos;
  EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace vantor::testing
