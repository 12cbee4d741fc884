// Moving the focus between controls with keys and pads, pressing the focused
// one, and the ring that shows where the focus is.

#include "engine/ui/focus_navigation.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "tests/engine/ui/ui_fixture.h"

#include <map>

namespace vantor::testing {
namespace {

/// A menu: a column Play, Continue, Settings, the volume slider and Quit at
/// x 760..1160; beside Continue a locked button, beside Settings "Extras"; a
/// name field top left; and a hidden panel over the whole screen with one
/// button, "Ok", that takes the focus when the panel opens.
const char* kMenuScene = R"({"name": "Menu", "objects": [
  {"id": "canvas", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                  {"type": "Canvas", "referenceResolution": [1920, 1080]}], "children": [
    {"id": "play", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [760, 700], "sizeDelta": [400, 100]}, {"type": "Image"}, {"type": "Button", "firstSelected": true}]},
    {"id": "continue", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [760, 560], "sizeDelta": [400, 100]}, {"type": "Image"}, {"type": "Button"}]},
    {"id": "locked", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [1300, 560], "sizeDelta": [200, 100]}, {"type": "Image"}, {"type": "Button", "interactable": false}]},
    {"id": "settings", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [760, 420], "sizeDelta": [400, 100]}, {"type": "Image"}, {"type": "Button"}]},
    {"id": "extras", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [1300, 420], "sizeDelta": [200, 100]}, {"type": "Image"}, {"type": "Button"}]},
    {"id": "volume", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [760, 300], "sizeDelta": [400, 40]}, {"type": "Image"},
       {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 0.5, "keyStep": 0.1}]},
    {"id": "quit", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [760, 140], "sizeDelta": [400, 100]}, {"type": "Image"}, {"type": "Button"}]},
    {"id": "name", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [100, 900], "sizeDelta": [400, 80]}, {"type": "Image"}, {"type": "InputField"}]},
    {"id": "panel", "active": false, "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
       "sizeDelta": [0, 0]}, {"type": "Image", "color": "#00000080"}], "children": [
      {"id": "ok", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [860, 500], "sizeDelta": [200, 100]}, {"type": "Image"},
         {"type": "Button", "firstSelected": true}]}]}]}]})";

class FocusNavigationTest : public UiFixture {
 protected:
  FocusNavigationTest() {
    EXPECT_TRUE(h.LoadText(kMenuScene));
    h.Frames(1);
    for (const char* id : {"play", "continue", "settings", "extras", "quit", "ok", "locked"})
      h.Find(id)->GetComponent<engine::Button>()->onClick.AddListener([this, id] { ++clicks[id]; });
  }
  engine::EventSystem& events() { return *engine::EventSystem::current(); }
  /// The file id of the focused control, "" for none.
  std::string Focused() {
    engine::Selectable* s = events().selected();
    if (!s) return "";
    for (const char* id : {"play", "continue", "locked", "settings", "extras", "volume", "quit", "name", "ok"})
      if (h.Find(id) == &s->gameObject()) return id;
    return "?";
  }
  /// A key down in one frame and up in the next, then a frame of rest.
  void Tap(const std::string& key) {
    h.Press(key);
    h.Frames(1);
  }
  void PlugPad(engine::PadFamily family, int joystick = 1) {
    engine::InputEvent pad{engine::InputEvent::Kind::JoystickAdded, {}, 0, {0, 0}, false, {}};
    pad.text = "Pad";
    pad.device = joystick;
    pad.family = family;
    h.app().input().Queue(pad);
    h.Frames(1);
  }
  void PadAxis(int joystick, int axis, float value) {
    engine::InputEvent e{engine::InputEvent::Kind::JoystickAxis, {}, 0, {0, 0}, false, {}};
    e.device = joystick;
    e.axis = axis;
    e.value = value;
    h.app().input().Queue(e);
    h.Frames(1);
  }
  std::map<std::string, int> clicks;
};

TEST_F(FocusNavigationTest, ArrowKeysWalkTheControlsByWhereTheyStandSkippingLockedOnes) {
  EXPECT_EQ(Focused(), "play") << "the screen starts on its first-selected control";
  EXPECT_FALSE(events().showsFocus()) << "no ring until keys or pads are used";

  struct Step {
    const char* key;
    const char* focused;
  };
  const Step steps[] = {
      {"down", "play"},                           // the first press shows the focus where it is
      {"down", "continue"}, {"right", "extras"},  // the locked button beside Continue is passed over
      {"left", "settings"}, {"down", "volume"},  {"down", "quit"},
      {"down", "quit"},  // nothing further down: the focus stays
      {"up", "volume"},     {"up", "settings"},  {"up", "continue"},
      {"up", "play"},       {"w", "name"},  // the alternate keys of the named axes move too
  };
  for (const Step& s : steps) {
    Tap(s.key);
    EXPECT_EQ(Focused(), s.focused) << "after " << s.key;
  }
  EXPECT_TRUE(events().showsFocus());
  EXPECT_TRUE(clicks.empty()) << "moving the focus presses nothing";
}

TEST_F(FocusNavigationTest, SubmitPressesTheFocusedButtonFromKeysAndPads) {
  Tap("down");
  Tap("down");
  Tap("return");
  EXPECT_EQ(clicks["continue"], 1);
  PlugPad(engine::PadFamily::Xbox);
  h.JoystickButton(1, 0, true);  // the pad's first button is "Submit" too
  h.Frames(1);
  h.JoystickButton(1, 0, false);
  h.Frames(1);
  EXPECT_EQ(clicks["continue"], 2);
  Tap("space");
  EXPECT_EQ(clicks["continue"], 3);
  EXPECT_EQ(clicks.size(), 1u) << "only the focused button is pressed";

  // A locked button never takes the focus, so it is never pressed either.
  h.Find("continue")->GetComponent<engine::Button>()->interactable = false;
  Tap("return");
  EXPECT_EQ(clicks["continue"], 3);
}

TEST_F(FocusNavigationTest, APadsStickAndDPadMoveTheFocusAndRepeatWhileHeld) {
  struct Case {
    engine::PadFamily family;
    int joystick;
    int dpadY;  // the d-pad's vertical axis for this family of pads
  };
  for (const Case& c : {Case{engine::PadFamily::Xbox, 1, 6}, Case{engine::PadFamily::PlayStation, 2, 7}}) {
    SCOPED_TRACE(c.joystick);
    EXPECT_TRUE(h.LoadText(kMenuScene));
    h.Frames(1);
    Click({1700, 1000});  // starts from nothing focused and no ring
    PlugPad(c.family, c.joystick);
    const int j = c.joystick;
    PadAxis(j, c.dpadY, -1);  // down: Play, the first control, takes the focus
    EXPECT_EQ(Focused(), "play");
    PadAxis(j, c.dpadY, 0);
    PadAxis(j, c.dpadY, -1);
    EXPECT_EQ(Focused(), "continue");
    PadAxis(j, c.dpadY, 0);
    PadAxis(j, 1, 0.9f);  // the left stick pushed down (its y runs down the screen)
    EXPECT_EQ(Focused(), "settings");
    h.Seconds(engine::FocusNavigation::kRepeatDelay * 0.5f);
    EXPECT_EQ(Focused(), "settings") << "held, it waits before repeating";
    h.Seconds(engine::FocusNavigation::kRepeatDelay * 0.5f + engine::FocusNavigation::kRepeatInterval * 1.5f);
    EXPECT_EQ(Focused(), "quit") << "then steps on: the volume slider, then Quit";
    PadAxis(j, 1, 0);
    PadAxis(j, c.dpadY, 1);
    EXPECT_EQ(Focused(), "volume");
    PadAxis(j, c.dpadY, 0);
  }
}

TEST_F(FocusNavigationTest, ASliderKeepsLeftAndRightForItsValue) {
  auto& volume = *h.Find("volume")->GetComponent<engine::Slider>();
  events().SetSelected(&volume);
  Tap("right");  // shows the focus; the slider takes the key as well
  Tap("right");
  EXPECT_EQ(Focused(), "volume");
  EXPECT_NEAR(volume.value(), 0.7f, 1e-4);
  Tap("left");
  EXPECT_EQ(Focused(), "volume");
  EXPECT_NEAR(volume.value(), 0.6f, 1e-4);
  Tap("down");
  EXPECT_EQ(Focused(), "quit");
  EXPECT_NEAR(volume.value(), 0.6f, 1e-4);
}

TEST_F(FocusNavigationTest, LettersAndSpaceTypeIntoAFieldBeingEditedWhileUpAndDownLeaveIt) {
  Tap("up");  // shows the focus on Play
  Tap("w");
  ASSERT_EQ(Focused(), "name");
  auto& field = *h.Find("name")->GetComponent<engine::InputField>();
  EXPECT_TRUE(field.isFocused()) << "the focus arriving starts editing";
  Type("sw d");
  h.Press("s");  // "s" is the Vertical axis's alternate key: here it is a letter
  h.Frames(1);
  Tap("space");  // and space is no "Submit"
  EXPECT_EQ(Focused(), "name");
  EXPECT_EQ(field.text, "sw d");
  Tap("left");  // the caret's
  EXPECT_EQ(Focused(), "name");
  Tap("return");  // ends editing; the field keeps the focus
  EXPECT_FALSE(field.isFocused());
  EXPECT_EQ(Focused(), "name");
  Tap("s");  // no longer typing: the alternate key moves on
  EXPECT_EQ(Focused(), "play");
  Tap("up");
  EXPECT_TRUE(field.isFocused());
  Tap("down");
  EXPECT_EQ(Focused(), "play") << "the field ends its editing as the focus leaves";
  EXPECT_FALSE(field.isFocused());
}

TEST_F(FocusNavigationTest, APanelThatOpensTakesTheFocusAndCoversWhatIsUnderIt) {
  Tap("down");
  Tap("down");
  ASSERT_EQ(Focused(), "continue");
  h.Find("panel")->SetActive(true);
  h.Frames(1);
  EXPECT_EQ(Focused(), "ok");
  for (const char* key : {"up", "down", "left", "right"}) {
    Tap(key);
    EXPECT_EQ(Focused(), "ok") << key << ": the controls under the panel cannot be reached";
  }
  Tap("return");
  EXPECT_EQ(clicks["ok"], 1);
  h.Find("panel")->SetActive(false);
  h.Frames(1);
  Tap("down");
  EXPECT_EQ(Focused(), "play") << "the focus comes back to the screen's first control";
  Tap("down");
  EXPECT_EQ(Focused(), "continue");
}

TEST_F(FocusNavigationTest, WithNoMarkedControlInSightTheFirstPressPicksTheTopLeftOne) {
  h.Find("name")->SetActive(false);
  h.Find("play")->GetComponent<engine::Button>()->firstSelected = false;
  events().SetSelected(nullptr);
  Tap("right");
  EXPECT_EQ(Focused(), "play") << "the top row, then its left end";
  Click({100, 100});  // the pointer on empty space takes the focus away
  EXPECT_EQ(Focused(), "");
  Tap("down");
  EXPECT_EQ(Focused(), "play");
}

TEST_F(FocusNavigationTest, AScreenThatMarksNoControlLeavesItsKeysToPlay) {
  // A side scene where "a" and "d" walk and space jumps: the same controls, none marked.
  std::string scene = kMenuScene;
  for (size_t at; (at = scene.find("\"firstSelected\": true")) != std::string::npos;)
    scene.replace(at, 21, "\"firstSelected\": false");
  ASSERT_TRUE(h.LoadText(scene));
  h.Frames(1);
  auto& play = *h.Find("play")->GetComponent<engine::Button>();
  int presses = 0;
  play.onClick.AddListener([&] { ++presses; });
  for (const char* key : {"d", "a", "down", "right", "space", "return"}) Tap(key);
  EXPECT_EQ(Focused(), "");
  EXPECT_FALSE(events().showsFocus());
  // Even a control the pointer focused is not pressed by the jump key.
  Click({900, 750});
  ASSERT_EQ(presses, 1);
  Tap("space");
  Tap("down");
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(Focused(), "play");
}

TEST_F(FocusNavigationTest, TheRingShowsAroundTheFocusedControlUntilThePointerIsUsed) {
  // Just outside Continue's left edge (x 760), halfway up it: the ring's white
  // band lies 6 to 14 pixels out, between dark edges at 3 to 6 and 14 to 17.
  h.Find("continue")->GetComponent<engine::UiImage>()->color = {0.2f, 0.4f, 0.8f, 1};
  const auto ringPixel = [this] { return PixelAt(Frame(), 760 - 10, 610); };
  const auto edgePixel = [this] { return PixelAt(Frame(), 760 - 5, 610); };
  const auto isWhite = [](const std::array<int, 4>& p) { return p[0] > 245 && p[1] > 245 && p[2] > 245; };
  const auto isDark = [](const std::array<int, 4>& p) { return p[0] < 60 && p[1] < 60 && p[2] < 60; };
  const auto background = ringPixel();
  EXPECT_FALSE(isWhite(background));
  Tap("down");
  EXPECT_EQ(ringPixel(), background) << "the ring is around Play, not Continue";
  Tap("down");
  EXPECT_TRUE(isWhite(ringPixel()));
  EXPECT_TRUE(isDark(edgePixel()));
  const auto inside = PixelAt(Frame(), 960, 610);
  EXPECT_LT(inside[0], 80) << "the control itself stays as it is drawn";
  EXPECT_GT(inside[2], 180);
  Click({1700, 1000});
  EXPECT_EQ(ringPixel(), background) << "a pointer press hides the ring";
}

}  // namespace
}  // namespace vantor::testing
