/*
 * Drives the tooltip overlay with pointer moves in screen pixels and checks when the panel
 * appears, what it says, where it opens and when its width is limited. A move onto a trigger
 * starts a delayed show, and leaving it cancels the pending one and hides the panel. The tests of
 * layout and text skip that delay by calling the system or the tooltip directly. The handle of the
 * pending show and the current system are static, so they outlive a harness and are reset here
 * where a test depends on them.
 */
#include "game/ui/tooltip.h"
#include "engine/core/game_object.h"
#include "engine/input/input_event.h"
#include "engine/physics2d/box_collider2d.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/game_types.h"
#include "game/ui/tool_tip_system.h"
#include "game/ui/tool_tip_trigger.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <string>

namespace vantor::testing {
namespace {

// The overlay from its template, trigger A, its child B (over A's right half),
// and a collider trigger C at the world origin (the screen centre).
constexpr const char* kScene = R"({ "name": "Tips", "objects": [
  { "id": "tips", "template": "ToolTipSystem" },
  { "id": "canvas", "name": "Canvas", "components": [ { "type": "RectTransform" }, { "type": "Canvas" } ],
    "children": [
      { "id": "a", "name": "A", "components": [
        { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
          "anchoredPosition": [100, 100], "sizeDelta": [400, 300] },
        { "type": "Image" },
        { "type": "ToolTipTrigger", "header": "Alpha", "content": "The first" } ],
        "children": [
          { "id": "b", "name": "B", "components": [
            { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
              "anchoredPosition": [200, 0], "sizeDelta": [200, 300] },
            { "type": "Image" },
            { "type": "ToolTipTrigger", "header": "Beta", "content": "The second" } ] } ] } ] },
  { "id": "c", "name": "C", "components": [
    { "type": "BoxCollider2D", "size": [1, 1] },
    { "type": "ToolTipTrigger", "header": "", "content": "A crate" } ] } ] })";

// A covers (100, 100) to (500, 400) and B covers (300, 100) to (500, 400), so kOverA touches A
// alone while kOverB lies inside both. kAway is over no trigger.
const engine::Vector2 kOverA{150, 200}, kOverB{400, 200}, kOverC{960, 540}, kAway{1500, 900};

class TooltipTest : public ::testing::Test {
 protected:
  TooltipTest() : h(Options()) {
    ToolTipTrigger::delay = {};
    // EXPECT is used because a constructor cannot hold gtest's ASSERT, which returns from its
    // function.
    EXPECT_TRUE(h.LoadText(kScene));
    h.Frames(1);
  }
  // Static, because it supplies the argument for h in the initializer list, before the fixture is
  // fully built.
  static Harness::Options Options() {
    Harness::Options o;
    o.hooks = game::Hooks();
    return o;
  }

  void MoveTo(engine::Vector2 screen) {
    h.app().input().Queue({engine::InputEvent::Kind::PointerMove, {}, 0, screen, true, {}});
    h.Frames(1);
  }
  // This is dereferenced while the panel is hidden too, so the tests rely on Find returning
  // inactive objects.
  engine::GameObject& panel() { return *h.Find("Tooltip"); }
  Tooltip& tooltip() { return *panel().GetComponent<Tooltip>(); }
  bool shown() { return panel().activeSelf(); }
  std::string header() { return tooltip().headerField->text; }
  std::string content() { return tooltip().contentField->text; }

  Harness h;
};

TEST_F(TooltipTest, ShowsHalfASecondAfterThePointerEntersUntilItLeaves) {
  struct Case {
    engine::Vector2 over;
    float stay;
    bool shown;
  };
  for (const Case c :
       {Case{kOverA, 0.4f, false}, Case{kOverA, 0.55f, true}, Case{kOverC, 0.4f, false}, Case{kOverC, 0.55f, true}}) {
    EXPECT_FALSE(shown());
    MoveTo(c.over);
    // The move itself has already run one frame of the stay, so that frame is taken off. The two
    // stays lie on either side of the half-second delay.
    h.Seconds(c.stay - 1.0f / 60);
    EXPECT_EQ(shown(), c.shown) << c.over.x << " after " << c.stay;
    MoveTo(kAway);
    EXPECT_FALSE(shown()) << "leaving hides it";
    // Waiting well past the delay catches a show that was left pending when the pointer moved
    // away.
    h.Seconds(1);
    EXPECT_FALSE(shown()) << "a cancelled show never fires";
  }
}

TEST_F(TooltipTest, ShowsTheTriggersTextsAndHidesAnEmptyHeader) {
  MoveTo(kOverA);
  h.Seconds(0.6f);
  ASSERT_TRUE(shown());
  EXPECT_EQ(header(), "Alpha");
  EXPECT_EQ(content(), "The first");
  EXPECT_TRUE(tooltip().headerField->gameObject().activeSelf());
  MoveTo(kAway);
  MoveTo(kOverC);
  h.Seconds(0.6f);
  ASSERT_TRUE(shown());
  EXPECT_EQ(content(), "A crate");
  EXPECT_FALSE(tooltip().headerField->gameObject().activeSelf()) << "empty header: label hidden";
  // An empty header hides the label without writing to it, so the text of the previous trigger
  // remains in the field.
  EXPECT_EQ(header(), "Alpha") << "its text stays what it was";
}

TEST_F(TooltipTest, TheSharedHandleCancelsOnlyTheLatestShow) {
  MoveTo(kOverA);  // A's show pending
  h.Seconds(0.2f);
  MoveTo(kOverB);  // B (inside A) entered: its show replaces the handle
  // Going back to A does not count as entering it again, because the pointer never left A while
  // over its child. A's first show therefore keeps running from its own start: about 0.43 s have
  // passed at the next check and about 0.53 s at the last. A restarted delay would still be
  // pending by then.
  MoveTo(kOverA);  // B left: B's show cancelled, the panel hidden
  EXPECT_FALSE(shown());
  h.Seconds(0.2f);
  EXPECT_FALSE(shown());
  h.Seconds(0.1f);
  EXPECT_TRUE(shown()) << "A's show fires when its own delay ends";
  EXPECT_EQ(header(), "Alpha");
}

TEST_F(TooltipTest, ThePanelOpensAwayFromTheNearestEdges) {
  h.Find("c")->SetActive(false);  // the collider at the centre would hide the panel when left
  ToolTipSystem::Show("Some help", "Title");
  struct Case {
    engine::Vector2 pointer, pivot;
  };
  // In each case the expected pivot equals the pointer's share of the screen: 1920 / 1920 gives 1
  // and 0 / 1080 gives 0, so at the bottom-right corner the panel grows left and up from the
  // pointer.
  for (const Case c :
       {Case{{960, 540}, {0.5f, 0.5f}}, Case{{0, 0}, {0, 0}}, Case{{0, 1080}, {0, 1}}, Case{{1920, 0}, {1, 0}}}) {
    MoveTo(c.pointer);
    h.Frames(1);
    engine::RectTransform& rt = *tooltip().rectTransform;
    EXPECT_NEAR(rt.pivot.x, c.pivot.x, 1e-4) << c.pointer.x << ", " << c.pointer.y;
    EXPECT_NEAR(rt.pivot.y, c.pivot.y, 1e-4) << c.pointer.x << ", " << c.pointer.y;
    const engine::Vector3 p = rt.position();
    EXPECT_NEAR(p.x, c.pointer.x, 0.01);
    EXPECT_NEAR(p.y, c.pointer.y, 0.01);
    // The whole panel stays on the screen.
    const engine::Rect r = rt.screenRect();
    EXPECT_GE(r.min.x, -0.01f);
    EXPECT_GE(r.min.y, -0.01f);
    EXPECT_LE(r.max().x, 1920.01f);
    EXPECT_LE(r.max().y, 1080.01f);
    // An empty rectangle would pass all four edge checks, so the panel must have a real width.
    EXPECT_GT(r.size.x, 50);
  }
}

TEST_F(TooltipTest, LongTextsTurnTheWidthLimitOn) {
  const std::string eighty(80, 'x'), eightyOne(81, 'x');
  struct Case {
    std::string content, header;
    bool limited;
  };
  // The limit comes on above 80 characters in either text. The last case holds 40 plain and 40
  // non-ASCII bytes and stays unlimited, so such a byte counts once; counted twice, the total
  // would be 120.
  for (const Case& c :
       {Case{eighty, "", false}, Case{eightyOne, "", true}, Case{"short", eightyOne, true},
        Case{"short", eighty, false}, Case{std::string(40, 'e') + std::string(40, '\xE9'), "", false}}) {
    tooltip().SetText("", "");  // a fresh header each time
    // The empty header above leaves the field's text alone, so without this the 81 characters of
    // one case would still switch the limit on in the next.
    tooltip().headerField->text.clear();
    tooltip().SetText(c.content, c.header);
    EXPECT_EQ(tooltip().layoutElement->enabled(), c.limited) << c.content.size() << " / " << c.header.size();
  }
  // A hidden header's old text still counts.
  tooltip().SetText("short", eightyOne);
  tooltip().SetText("short", "");
  EXPECT_TRUE(tooltip().layoutElement->enabled());
}

TEST_F(TooltipTest, TheWidthLimitWrapsTheContent) {
  // This text is 100 characters long, past the 80 at which the limit comes on.
  const std::string words =
      "Drag the bird back and let go to launch it into the towers; the further you pull the faster it flies";
  ToolTipSystem::Show(words, "");
  MoveTo({100, 100});
  h.Frames(1);
  // The rectangle is copied, so it can still be compared after the panel has been laid out again
  // for the short text.
  const engine::Rect limited = tooltip().rectTransform->screenRect();
  engine::Text& text = *tooltip().contentField;
  EXPECT_NEAR(limited.size.x, tooltip().layoutElement->preferredWidth, 0.01);
  EXPECT_GT(text.lineCount(), 1);
  ToolTipSystem::Show("Short help", "");
  h.Frames(2);
  EXPECT_EQ(text.lineCount(), 1);
  EXPECT_LT(tooltip().rectTransform->screenRect().size.x, limited.size.x);
}

TEST(TooltipWithoutSystem, ShowAndHideDoNothing) {
  Harness::Options o;
  o.hooks = game::Hooks();
  Harness h(o);
  // A test that ran earlier in the same process may have left a system here.
  ToolTipSystem::current = nullptr;
  ToolTipSystem::Show("nothing", "here");
  ToolTipSystem::Hide();
  // A trigger entered and left with no system: nothing happens and nothing is logged.
  engine::GameObject& go = h.Create("Trigger");
  auto& trigger = go.AddComponent<ToolTipTrigger>();
  h.Frames(1);
  trigger.OnMouseExit();  // left before any trigger was entered
  trigger.OnMouseEnter();
  // Long enough for a show started by the entry above to fall due while there is no system to
  // receive it.
  h.Seconds(0.6f);
  EXPECT_TRUE(h.log.At(engine::LogLevel::Error).empty());
}

}  // namespace
}  // namespace vantor::testing
