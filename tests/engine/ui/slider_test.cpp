// The slider control: the pointer on its track, dragging, keys and pads.

#include "engine/ui/slider.h"
#include "tests/engine/ui/ui_fixture.h"

namespace vantor::testing {
namespace {

/// A canvas with a slider whose track spans x 400..800 at y 300..340, with a
/// fill and a handle.
const char* kSliderScene = R"({"name": "T", "objects": [
  {"id": "canvas", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                  {"type": "Canvas", "referenceResolution": [1920, 1080]}], "children": [
    {"id": "track", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [400, 300], "sizeDelta": [400, 40]},
      {"type": "Image"},
      {"type": "Slider", "minValue": 0, "maxValue": 2, "value": 1, "keyStep": 0.1,
       "fillRect": {"ref": "fill", "component": "RectTransform"},
       "handleRect": {"ref": "handle", "component": "RectTransform"}}], "children": [
      {"id": "fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                    {"type": "Image", "raycastTarget": false}]},
      {"id": "handle", "components": [{"type": "RectTransform", "anchorMin": [1, 0.5], "anchorMax": [1, 0.5],
                                       "sizeDelta": [40, 40]}, {"type": "Image"}]}]},
    {"id": "elsewhere", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
       "pivot": [0, 0], "anchoredPosition": [1200, 700], "sizeDelta": [100, 100]}, {"type": "Image"}]}]}]})";

// Loads the scene above for each test and turns pointer actions into queued input events. Queued
// events take effect when a frame runs, so Down() and Up() each run one.
class SliderTest : public UiFixture {
 protected:
  SliderTest() {
    EXPECT_TRUE(h.LoadText(kSliderScene));
    h.Frames(1);
    // The listener is added after the scene has loaded and run a frame, so changes holds just what
    // the test itself causes.
    slider().onValueChanged.AddListener([this](const std::string& value) { changes.push_back(value); });
  }
  engine::Slider& slider() { return *h.Find("track")->GetComponent<engine::Slider>(); }
  engine::RectTransform& rect(const char* id) { return *h.Find(id)->GetComponent<engine::RectTransform>(); }
  void Down(engine::Vector2 at) {
    h.app().input().Queue({engine::InputEvent::Kind::PointerDown, {}, 0, at, true, {}});
    h.Frames(1);
  }
  void Up() {
    // The release carries the position (0, 0), left of the track, yet the tests expect the value
    // to survive it. A release must therefore end the drag without setting a value.
    h.app().input().Queue({engine::InputEvent::Kind::PointerUp, {}, 0, {0, 0}, false, {}});
    h.Frames(1);
  }
  std::vector<std::string> changes;
};

TEST_F(SliderTest, APressOnTheTrackSetsTheValueAndTheFillAndHandleShowIt) {
  EXPECT_FLOAT_EQ(rect("fill").anchorMax.x, 0.5f) << "the authored value shows before any input";
  // (500 - 400) / 400 is 0.25 of the track, and 0.25 * 2 gives the value 0.5. The fill and the
  // handle are placed by the fraction, not by the value.
  Down({500, 320});
  EXPECT_NEAR(slider().value(), 0.5f, 1e-4) << "a quarter of the track of a 0..2 range";
  EXPECT_NEAR(rect("fill").anchorMax.x, 0.25f, 1e-4);
  EXPECT_NEAR(rect("handle").anchorMin.x, 0.25f, 1e-4);
  EXPECT_NEAR(rect("handle").anchorMax.x, 0.25f, 1e-4);
  Up();
  // The press and the release together raise one event, which carries the value as text.
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_NEAR(std::stof(changes[0]), 0.5f, 1e-4);
  Down({900, 320});  // outside the track: nothing
  Up();
  EXPECT_NEAR(slider().value(), 0.5f, 1e-4);
}

TEST_F(SliderTest, DraggingFollowsThePointerAndStopsAtTheEnds) {
  // The press alone sets 380 / 400 * 2 = 1.9. Moving to 700 then gives 300 / 400 * 2 = 1.5, so the
  // value follows the pointer's place on the track and not the distance dragged.
  Down({780, 330});  // on the handle's side of the track
  MoveTo({700, 330});
  EXPECT_NEAR(slider().value(), 1.5f, 1e-4);
  MoveTo({100, 10});  // far past the left end, still held
  EXPECT_FLOAT_EQ(slider().value(), 0);
  Up();
  // If the drag were still on, the right end of the track would give 2.
  MoveTo({800, 320});  // released: moving no longer drags
  EXPECT_FLOAT_EQ(slider().value(), 0);
}

TEST_F(SliderTest, KeysAndPadsMoveTheFocusedSliderAStepAtATimeAndRepeatWhenHeld) {
  h.KeyDown("right");
  h.Frames(1);
  EXPECT_FLOAT_EQ(slider().value(), 1) << "without the focus keys do nothing";
  h.KeyUp("right");
  Down({600, 320});  // the press gives it the focus (and sets 1.0)
  Up();
  h.Press("right");
  // keyStep is a fraction of the range: 0.1 * 2 makes each step 0.2.
  EXPECT_NEAR(slider().value(), 1.2f, 1e-4) << "a tenth of the 0..2 range";
  h.Press("left");
  h.Press("left");
  EXPECT_NEAR(slider().value(), 0.8f, 1e-4);
  // Held: one step, then repeats after the delay.
  h.KeyDown("left");
  h.Frames(1);
  EXPECT_NEAR(slider().value(), 0.6f, 1e-4);
  // From 0.6 it takes three more steps of 0.2 to reach 0, and any further repeat is held at the
  // minimum.
  h.Seconds(engine::Slider::kRepeatDelay + 2 * engine::Slider::kRepeatInterval);
  EXPECT_NEAR(slider().value(), 0.0f, 1e-4) << "repeats down to the end and stays there";
  h.KeyUp("left");
  h.Frames(1);
  // A pad's left stick pushes the same way.
  engine::InputEvent pad{engine::InputEvent::Kind::JoystickAdded, {}, 0, {0, 0}, false, {}};
  // The pad is announced in a frame of its own before its axis moves, and both events carry the
  // same device number.
  pad.text = "Pad";
  pad.device = 1;
  h.app().input().Queue(pad);
  h.Frames(1);
  engine::InputEvent stick{engine::InputEvent::Kind::JoystickAxis, {}, 0, {0, 0}, false, {}};
  stick.device = 1;
  stick.axis = 0;
  stick.value = 0.9f;
  h.app().input().Queue(stick);
  h.Frames(1);
  // The value was 0, so one step of 0.2 shows that the push counted once in its first frame.
  EXPECT_NEAR(slider().value(), 0.2f, 1e-4);
  // Clicking elsewhere takes the focus away.
  Click({1250, 750});
  // Nothing has moved the stick back from 0.9, so during the next second it would go on stepping
  // the slider if the click had not taken the focus.
  const float before = slider().value();
  h.Seconds(1);
  EXPECT_FLOAT_EQ(slider().value(), before);
}

TEST_F(SliderTest, ANonInteractableSliderIgnoresThePointer) {
  slider().interactable = false;
  // On an interactable slider this press would set 0.5 and raise an event.
  Down({500, 320});
  Up();
  EXPECT_FLOAT_EQ(slider().value(), 1);
  EXPECT_TRUE(changes.empty());
}

}  // namespace
}  // namespace vantor::testing
