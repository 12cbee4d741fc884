// The timer screens, the fade-in, the text effects and the demo's attract play.

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/player_prefs.h"
#include "engine/render/font.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/ui_image.h"
#include "game/level/monster.h"
#include "game/scenes/attract_play.h"
#include "game/scenes/fades.h"
#include "game/scenes/scene_plan.h"
#include "game/scenes/timer_screens.h"
#include "tests/game/scenes/scenes_fixture.h"

#include <cmath>

namespace vantor::testing {
namespace {

using ScreensTest = ScenesTest;

/// A scene holding one component of `type` and nothing else.
std::string ScreenWith(const std::string& type) {
  return R"({"name": "T", "objects": [{"id": "screen", "components": [{"type": ")" + type + R"("}]}]})";
}

// One row for each timer component: how many seconds it waits, which build index it loads then,
// and whether a press may cut the wait short. The tests below share the rows.
struct TimerCase {
  const char* type;
  float wait;
  int next;
  bool skippable;
};
const TimerCase kTimers[] = {{"brimdalecontrol", 17, ScenePlan::kDemo, true},
                             {"brimdaledemo", 78, ScenePlan::kMenu, true},
                             {"howtoplaycontrol", 22, ScenePlan::kMenu, true},
                             {"menucontrol", 65, ScenePlan::kDemo, false}};

TEST_F(ScreensTest, EachTimerScreenMovesOnAfterItsFixedWait) {
  for (const TimerCase& c : kTimers) {
    ASSERT_TRUE(h->LoadText(ScreenWith(c.type)));
    h->Frames(1);
    // The first frame and this stretch end just short of the wait, and the 0.15 seconds below pass
    // it. For 17 seconds that is a look at about 16.92 and another at about 17.07, so a wait that
    // is off by a tenth of a second fails.
    h->Seconds(c.wait - 0.1f);
    EXPECT_EQ(ActiveIndex(), -1) << c.type << " still waits";
    h->Seconds(0.15f);
    EXPECT_EQ(ActiveIndex(), c.next) << c.type;
  }
}

TEST_F(ScreensTest, APressSkipsTheSkippableScreensAtOnceButNotTheMenuTimer) {
  struct Input {
    const char* what;
    bool mouse;
  };
  for (const TimerCase& c : kTimers)
    for (const Input in : {Input{"left click", true}, Input{"Fire1", false}}) {
      ASSERT_TRUE(h->LoadText(ScreenWith(c.type)));
      // Far shorter than the shortest wait of 17 seconds, so a change of scene here can only come
      // from the press.
      h->Seconds(0.5f);
      if (in.mouse) {
        h->PointerDown({0, 0});
        h->Frames(1);
        h->PointerUp();
      } else {
        h->Press("left ctrl");
      }
      h->Frames(1);
      // A scene loaded from text has the index -1, so -1 means that the menu timer ignored the
      // press and is still waiting.
      EXPECT_EQ(ActiveIndex(), c.skippable ? c.next : -1) << c.type << " on a " << in.what;
    }
}

TEST_F(ScreensTest, EnterOrSpaceMovesOnFromTheScreensThatATapSkips) {
  struct Case {
    const char* scene;
    const char* key;
    const char* next;
  };
  // These are the real scenes and not bare components, so the screens' own content must let the
  // keys through. "return" and "enter" are separate keys, and both have to work.
  const Case cases[] = {{"Startup", "return", "Demo"},
                        {"Demo", "space", "Menu"},
                        {"HowToPlay", "enter", "Menu"},
                        {"Credits", "space", "Menu"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(h->LoadScene(c.scene));
    h->Seconds(0.5f);
    h->Press(c.key);
    h->Frames(1);
    EXPECT_EQ(ActiveName(), c.next) << c.scene << " on " << c.key;
  }
}

TEST_F(ScreensTest, TheWaitTimeFieldKeepsItsDefaultsAndChangesNoWait) {
  // The field is loaded with 1 second, yet after 2 seconds the screen must still be there, because
  // the real wait is 22. The defaults checked below differ from the real waits too: 25 against 17
  // and 22, and 147 against 78 and 65.
  ASSERT_TRUE(h->LoadText(R"({"name": "T", "objects": [{"id": "screen", "components": [
    {"type": "howtoplaycontrol", "wait_time": 1}]}]})"));
  EXPECT_FLOAT_EQ(Get<howtoplaycontrol>("screen").wait_time, 1);
  h->Seconds(2);
  EXPECT_EQ(ActiveIndex(), -1) << "the authored wait is not read";
  EXPECT_FLOAT_EQ(brimdalecontrol().wait_time, 25);
  EXPECT_FLOAT_EQ(brimdaledemo().wait_time, 147);
  EXPECT_FLOAT_EQ(howtoplaycontrol().wait_time, 25);
  EXPECT_FLOAT_EQ(menucontrol().wait_time, 147);
}

TEST_F(ScreensTest, TheFadeStartsBlackAndClearsAlongItsCurveOverTwoSeconds) {
  // The image starts in magenta, so finding red, green and blue at 0 proves that the fader sets
  // the colour as well as the alpha.
  ASSERT_TRUE(h->LoadText(R"({"name": "T", "objects": [
    {"id": "canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
      {"id": "img", "components": [{"type": "RectTransform"}, {"type": "Image", "color": "#ff00ffff"}]}]},
    {"id": "fader", "components": [{"type": "SceneFader2", "img": {"ref": "img", "component": "Image"},
                                    "curve": [[0, 0], [0.5, 0.2], [1, 1]]}]}]})"));
  const engine::AnimationCurve& curve = Get<SceneFader2>("fader").curve;
  auto& img = Get<engine::UiImage>("img");
  const float dt = 1.0f / 60;
  h->Frames(1);
  EXPECT_GT(img.color.a, 0.98f) << "the screen opens black";
  for (int frame = 2; frame <= 125; ++frame) {
    h->Frames(1);
    // The fade's time starts at 1 and falls by half a unit a second, and the curve turns it into
    // the alpha. After 60 frames it is 0.5, where the curve gives 0.2; after 120 frames it reaches
    // 0 and is held there. The loop runs five frames longer to check that hold.
    const float t = std::max(1 - 0.5f * dt * static_cast<float>(frame), 1 - 0.5f * dt * 120);
    ASSERT_NEAR(img.color.a, curve.Evaluate(t), 1e-4) << "frame " << frame;
    ASSERT_EQ(img.color.r + img.color.g + img.color.b, 0) << "black, frame " << frame;
  }
  EXPECT_NEAR(img.color.a, 0, 1e-4) << "clear once the fade's time reaches 0";
}

TEST_F(ScreensTest, FadeToChangesNeitherTheImageNorTheScene) {
  ASSERT_TRUE(h->LoadScene("HowToPlay"));
  // Longer than the two second fade, so the fader has come to rest and a change after the call
  // could only come from FadeTo.
  h->Seconds(2.5f);
  auto& fader = Get<SceneFader2>("fader");
  const engine::Color before = fader.img->color;
  fader.FadeTo("Menu");
  h->Frames(2);
  EXPECT_EQ(fader.img->color, before);
  EXPECT_FLOAT_EQ(fader.fadeTime(), 0);
  EXPECT_EQ(ActiveName(), "HowToPlay");
}

TEST_F(ScreensTest, WobblyLettersWaveFromTheRestPositionsOfTheCurrentText) {
  ASSERT_TRUE(h->LoadText(R"({"name": "T", "objects": [{"id": "label", "components": [
    {"type": "TextMesh", "text": "Hi", "fontSize": 48}, {"type": "MeshRenderer"},
    {"type": "wobblytext", "textComponent": {"ref": "label", "component": "TextMesh"}},
    {"type": "textsortinglayer"}]}]})"));
  auto& label = Get<engine::TextMesh>("label");
  // Builds the resting letters of a text separately, with the label's own font, size and anchor,
  // and compares the drawn mesh with them vertex by vertex. The wave must start from the rest
  // positions in every frame; if it built on the last frame's result, the offsets would pile up.
  const auto expect = [&](const std::string& text) {
    engine::GlyphMesh rest;
    std::string error;
    engine::Font* font = engine::Font::Get(label.font, label.fontSize, error);
    ASSERT_NE(font, nullptr) << error;
    rest.Build(*font, text, label.anchor);
    const engine::GlyphMesh& moved = label.drawnMesh();
    ASSERT_EQ(moved.vertices.size(), rest.vertices.size()) << text;
    ASSERT_GT(rest.vertices.size(), 0u);
    const float time = engine::Time::time();
    for (size_t i = 0; i < rest.vertices.size(); ++i) {
      EXPECT_FLOAT_EQ(moved.vertices[i].x, rest.vertices[i].x) << text << " vertex " << i;
      // The wave moves the height alone, by 10 * sin(2 * time + 0.01 * x). At time 0.7 a vertex at
      // x = 0 is raised by 10 * sin(1.4), about 9.85, and its neighbours follow slightly out of
      // step.
      EXPECT_NEAR(moved.vertices[i].y - rest.vertices[i].y, 10 * std::sin(2 * time + 0.01f * rest.vertices[i].x), 1e-3)
          << text << " vertex " << i;
    }
  };
  h->Seconds(0.7f);
  expect("Hi");
  // The longer text has more vertices, so rest positions remembered from "Hi" would no longer fit
  // the mesh.
  label.text = "Hello there";
  h->Frames(1);
  expect("Hello there");
  EXPECT_EQ(Get<engine::MeshRenderer>("label").sortingLayer, engine::SortingLayer::Foreground);
}

TEST_F(ScreensTest, TheDemoPlaysTheStoredShotWithoutTouchingTheRunOrTheProgress) {
  // Not 0, so that both a reset and points won by the recorded shot would show at the end.
  ScoreScript::scoreValue = 1234;
  ASSERT_TRUE(h->LoadScene("Demo"));
  h->Frames(1);
  auto& attract = Get<AttractPlay>("attract");
  // A further frame, after which the level's objects have joined the demo scene.
  h->Frames(1);
  ASSERT_FALSE(attract.levelObjects().empty()) << "the level came in";
  EXPECT_EQ(h->Find("controller"), nullptr) << "without the level's controller";
  // Counts monsters whose objects are active, so one that is switched off counts as beaten.
  const auto monstersUp = [] {
    int up = 0;
    for (Monster* m : engine::FindObjectsOfType<Monster>()) up += m->gameObject().activeSelf() ? 1 : 0;
    return up;
  };
  EXPECT_GT(monstersUp(), 0);
  h->Seconds(8);
  EXPECT_EQ(monstersUp(), 0) << "the recorded shot cleared the level";
  EXPECT_EQ(ActiveName(), "Demo") << "the shot's presses are not the player's";
  // With the 8 seconds already run this comes to about one second past a full cycle, when the
  // level has been set up again.
  h->Seconds(attract.cycleSeconds - 7);
  EXPECT_GT(monstersUp(), 0) << "the level starts afresh for the next shot";
  // The press alone is enough; the screen moves on without waiting for the release.
  h->PointerDown({0, 0});
  h->Frames(1);
  EXPECT_EQ(ActiveName(), "Menu") << "the player's press skips to the menu";
  EXPECT_EQ(ScoreScript::scoreValue, 1234);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("levelAt"));
}

}  // namespace
}  // namespace vantor::testing
