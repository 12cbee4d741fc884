/*
 * Drives a button with simulated pointer input and checks what its bindings do and how it tints
 * its image. The scene is built as text, with two onClick bindings that call methods on a counter
 * component by name, so the counter's type has to be registered before a scene is loaded. Events
 * are queued on the app's input and take effect when a frame runs.
 */
#include "tests/engine/ui/ui_fixture.h"

#include "engine/serial/type_registry.h"
#include "engine/ui/button.h"

namespace vantor::testing {
namespace {

/// What a button's binding calls in these tests.
class ClickCounter : public engine::Behaviour {
 public:
  // Kept apart so that a test can tell the binding without an argument from the one that passes 5.
  int clicks = 0;
  int total = 0;
  void Count() { ++clicks; }
  void Add(int amount) { total += amount; }
};

// With anchors and pivot at the lower left, the button covers x 100 to 400 and y 100 to 220, so
// the point (250, 160) used by the tests is its centre.
std::string ButtonScene(bool interactable) {
  return R"({ "name": "Buttons", "objects": [
    { "id": "counter", "name": "Counter", "components": [ { "type": "TestClickCounter" } ] },
    { "id": "canvas", "name": "Canvas", "components": [ { "type": "RectTransform" }, { "type": "Canvas" } ],
      "children": [
        { "id": "play", "name": "Play", "components": [
          { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
            "anchoredPosition": [100, 100], "sizeDelta": [300, 120] },
          { "type": "Image", "color": "#3366ccff" },
          { "type": "Button", "interactable": )" +
         std::string(interactable ? "true" : "false") + R"(, "onClick": [
            { "target": "counter", "component": "TestClickCounter", "method": "Count" },
            { "target": "counter", "component": "TestClickCounter", "method": "Add", "arg": 5 } ] } ] } ] } ] })";
}

class ButtonTest : public UiFixture {
 protected:
  // Runs before each test body, so the type and both method names are known when the scene's
  // bindings name them.
  ButtonTest() {
    engine::TypeRegistry::Instance()
        .Add<ClickCounter, engine::Behaviour>("TestClickCounter")
        .Method("Count", &ClickCounter::Count)
        .Method("Add", &ClickCounter::Add);
  }
  // Looks the component up afresh on each call, since a reload replaces the objects. A scene must
  // be loaded first, as the result is dereferenced unchecked.
  ClickCounter& counter() { return *h.Find("counter")->GetComponent<ClickCounter>(); }
};

TEST_F(ButtonTest, AClickRunsTheBindingsOnlyWhenInteractable) {
  struct Case {
    bool interactable;
    int clicks;
  };
  for (const Case c : {Case{true, 1}, Case{false, 0}}) {
    // Loading again for each case brings a new counter that starts at 0, so the first case's click
    // does not carry over.
    ASSERT_TRUE(h.LoadText(ButtonScene(c.interactable)));
    Click({250, 160});
    EXPECT_EQ(counter().clicks, c.clicks) << "interactable " << c.interactable;
    // One click gives 5 * 1 = 5, and the locked button gives 5 * 0 = 0.
    EXPECT_EQ(counter().total, 5 * c.clicks) << "the argument of the second binding";
  }
}

TEST_F(ButtonTest, PressAndReleaseMustBothBeOverTheButton) {
  ASSERT_TRUE(h.LoadText(ButtonScene(true)));
  // Down on the button, released elsewhere: no click.
  h.app().input().Queue({engine::InputEvent::Kind::PointerDown, {}, 0, {250, 160}, true, {}});
  // A frame between the two events lets the press be handled at its own position before the
  // release arrives.
  h.Frames(1);
  h.app().input().Queue({engine::InputEvent::Kind::PointerUp, {}, 0, {900, 700}, true, {}});
  h.Frames(1);
  // Down elsewhere, released on the button: no click either.
  h.app().input().Queue({engine::InputEvent::Kind::PointerDown, {}, 0, {900, 700}, true, {}});
  h.Frames(1);
  h.app().input().Queue({engine::InputEvent::Kind::PointerUp, {}, 0, {250, 160}, true, {}});
  h.Frames(1);
  // Just outside the rectangle: nothing.
  Click({99, 160});
  EXPECT_EQ(counter().clicks, 0);
  // One pixel inside the far corner at (400, 220), as 99 above was one pixel left of the near
  // edge.
  Click({399, 219});
  EXPECT_EQ(counter().clicks, 1);
}

TEST_F(ButtonTest, ColourStatesTintTheTargetImage) {
  ASSERT_TRUE(h.LoadText(ButtonScene(true)));
  auto* button = h.Find("play")->GetComponent<engine::Button>();
  auto* image = h.Find("play")->GetComponent<engine::UiImage>();
  // The three tints differ, so each expected value can come from one state alone.
  button->highlightedColor = {0.5f, 0.5f, 0.5f, 1};
  button->pressedColor = {0.25f, 0.25f, 0.25f, 1};
  button->disabledColor = {1, 1, 1, 0.5f};
  h.Frames(1);
  // The blue of #3366cc is 204 / 255 = 0.8. Highlighting gives 0.8 * 0.5 = 0.4 and pressing 0.8 *
  // 0.25 = 0.2.
  EXPECT_NEAR(image->drawColor().b, 0.8f, 1e-4) << "normal: the image's own colour";
  MoveTo({250, 160});
  EXPECT_NEAR(image->drawColor().b, 0.4f, 1e-4) << "highlighted";
  h.app().input().Queue({engine::InputEvent::Kind::PointerDown, {}, 0, {250, 160}, true, {}});
  h.Frames(1);
  EXPECT_NEAR(image->drawColor().b, 0.2f, 1e-4) << "pressed";
  h.app().input().Queue({engine::InputEvent::Kind::PointerUp, {}, 0, {250, 160}, true, {}});
  h.Frames(1);
  // The pointer still rests on the button, so the alpha of 0.5 also shows that disabled wins over
  // highlighted, whose alpha is 1.
  button->interactable = false;
  h.Frames(1);
  EXPECT_NEAR(image->drawColor().a, 0.5f, 1e-4) << "disabled";
}

}  // namespace
}  // namespace vantor::testing
