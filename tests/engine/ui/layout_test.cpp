/*
 * Builds small UI trees in code, runs layout passes on them and compares the resulting screen
 * rectangles with numbers worked out by hand. Rectangles are a bottom-left corner and a size, with
 * y growing upwards on a 1920 by 1080 screen. The tests change fields or transforms, call Layout()
 * and then read RectOf(), in that order, because a rectangle is read as the last pass left it. The
 * table-driven tests keep one tree for all their rows, so what one row changes can still be in
 * force in the next.
 */
#include "tests/engine/ui/ui_fixture.h"

#include "engine/core/world.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/vertical_layout_group.h"

#include <functional>

namespace vantor::testing {
namespace {

class LayoutTest : public UiFixture {
 protected:
  // Runs a layout pass directly on the loaded scenes without advancing a frame, so a test decides
  // exactly which changes lie between two passes.
  void Layout() { h.runtime().GetSystem<engine::UiSystem>()->Layout(h.runtime().loadedScenes()); }
  static engine::Rect RectOf(engine::GameObject& go) { return go.GetComponent<engine::RectTransform>()->screenRect(); }
};

::testing::AssertionResult RectIs(const engine::Rect& got, float x, float y, float w, float hgt) {
  // Both arrays hold x, y, width, height in that order. The first number off by more than 0.01
  // fails the check, and the message prints both rectangles whole.
  const float want[] = {x, y, w, hgt}, have[] = {got.min.x, got.min.y, got.size.x, got.size.y};
  for (int i = 0; i < 4; ++i)
    if (std::abs(want[i] - have[i]) > 0.01f)
      return ::testing::AssertionFailure()
             << "rect (" << have[0] << ", " << have[1] << ") size (" << have[2] << ", " << have[3] << ") wanted (" << x
             << ", " << y << ") size (" << w << ", " << hgt << ")";
  return ::testing::AssertionSuccess();
}

TEST_F(LayoutTest, AnchorsPivotAndSizePlaceTheRectangle) {
  struct Case {
    engine::Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    engine::Rect expected;
  };
  // The position is where the pivot lands relative to the anchors. Centred: 960 - 100 = 860 and
  // 540 - 50 = 490. Top right: 1920 - 10 - 200 = 1710 and 1080 - 10 - 100 = 970. Along the bottom:
  // the anchors span 1920, sizeDelta adds -40 for a width of 1880, and half of that left of 960
  // gives x 20.
  const Case cases[] = {
      // Centred in the screen.
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {{860, 490}, {200, 100}}},
      // Top-right corner, pivot at its own top-right, 10 in from both edges.
      {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}, {{1710, 970}, {200, 100}}},
      // Stretched along the bottom with 20 margins: sizeDelta is what the anchors' span gains.
      {{0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-40, 80}, {{20, 20}, {1880, 80}}},
      // Stretched over everything.
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {{0, 0}, {1920, 1080}}},
  };
  engine::GameObject& canvas = MakeCanvas();
  // The zero position and size are placeholders, since each case sets all five placement fields
  // before its pass.
  engine::GameObject& e = Element("E", canvas, {0, 0}, {0, 0});
  auto& rt = *e.GetComponent<engine::RectTransform>();
  for (const Case& c : cases) {
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.anchoredPosition;
    rt.sizeDelta = c.sizeDelta;
    Layout();
    EXPECT_TRUE(RectIs(RectOf(e), c.expected.min.x, c.expected.min.y, c.expected.size.x, c.expected.size.y));
    // For the top-right case this is 1710 + 200 * 1 = 1910, and for the bottom strip 20 + 1880 *
    // 0.5 = 960.
    const engine::Vector3 p = e.transform().position();
    EXPECT_NEAR(p.x, c.expected.min.x + c.expected.size.x * c.pivot.x, 0.01) << "the transform sits at the pivot";
  }
}

TEST_F(LayoutTest, ATransformMovedByCodeIsPutBackAtItsPivot) {
  engine::GameObject& canvas = MakeCanvas();
  engine::GameObject& panel = Element("Panel", canvas, {100, 100}, {400, 400});
  engine::GameObject& child = Element("Child", panel, {50, 50}, {100, 100});
  struct Case {
    const char* what;
    std::function<void()> move;
  };
  // None of these moves touches a RectTransform field, so a pass that looked only at those fields
  // for changes would leave the child where the move had put it.
  const Case cases[] = {
      {"moved itself",
       [&] {
         child.transform().SetPosition({5, 5, 0});
       }},
      {"its parent scaled",
       [&] {
         panel.transform().SetLocalScale({2, 2, 1});
       }},
      {"its parent turned", [&] { panel.transform().SetAngleZ(30); }},
      {"the canvas moved",
       [&] {
         canvas.transform().SetPosition({-300, 40, 0});
       }},
  };
  // Settles the tree first, so that the passes in the loop find nothing new except the moved
  // transform.
  Layout();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.move();
    Layout();
    const engine::Vector3 p = child.transform().position();
    // 100 for the panel plus 50 inside it, on both axes. A scaled or turned parent, or a moved
    // canvas, must not change that.
    EXPECT_NEAR(p.x, 150, 0.01) << "the pivot is its bottom-left corner";
    EXPECT_NEAR(p.y, 150, 0.01);
    // The scale and the angle are undone so that they do not carry over into the next case. The
    // canvas needs no such reset here because its move is the last case.
    panel.transform().SetLocalScale({1, 1, 1});
    panel.transform().SetAngleZ(0);
  }
}

TEST_F(LayoutTest, TheCanvasScalesTheReferenceResolutionToTheScreen) {
  engine::GameObject& canvas = MakeCanvas();
  // Half the screen's size on both axes gives a factor of 2, so (100, 50) becomes (200, 100) and
  // the size doubles as well. The aspect ratio matches the screen's, so both axes ask for the same
  // factor.
  canvas.GetComponent<engine::Canvas>()->referenceResolution = {960, 540};
  engine::GameObject& e = Element("E", canvas, {100, 50}, {200, 100});
  Layout();
  EXPECT_TRUE(RectIs(RectOf(e), 200, 100, 400, 200));
}

TEST_F(LayoutTest, AVerticalGroupStacksItsChildrenFromTheTop) {
  engine::GameObject& canvas = MakeCanvas();
  engine::GameObject& list = Element("List", canvas, {100, 100}, {400, 600});
  auto& group = list.AddComponent<engine::VerticalLayoutGroup>();
  // The first three numbers act as left, right and top: children start at x 110, are 400 - 10 - 20
  // = 370 wide, and the first hangs 30 below the list's top at 700. The bottom padding does not
  // show in these rectangles, as the children are not stretched to fill the height.
  group.padding = {10, 20, 30, 40};
  group.spacing = 5;
  engine::GameObject& first = Element("First", list, {0, 0}, {50, 60});
  engine::GameObject& second = Element("Second", list, {0, 0}, {50, 80});
  // Takes the place of the element's own height of 80, which matters again once the layout element
  // is switched off below.
  second.AddComponent<engine::LayoutElement>().preferredHeight = 100;
  engine::GameObject& hidden = Element("Hidden", list, {0, 0}, {50, 80});
  // It sits between Second and Third, so if it still counted, Third would end up 85 lower: 80 of
  // height and 5 of spacing.
  hidden.SetActive(false);
  engine::GameObject& third = Element("Third", list, {0, 0}, {50, 70});
  Layout();
  // Children fill the width less the padding; heights are their own, or the layout element's.
  EXPECT_TRUE(RectIs(RectOf(first), 110, 700 - 30 - 60, 370, 60));
  // First's bottom edge is at 610. Less 5 of spacing and 100 of height, that puts Second at 505,
  // from which Third is reckoned in turn.
  EXPECT_TRUE(RectIs(RectOf(second), 110, 610 - 5 - 100, 370, 100));
  EXPECT_TRUE(RectIs(RectOf(third), 110, 505 - 5 - 70, 370, 70)) << "inactive children take no room";

  // A switched-off layout element overrides nothing.
  second.GetComponent<engine::LayoutElement>()->SetEnabled(false);
  Layout();
  // Getting 80 back also shows that the group did not write the 100 it had given this child into
  // the child's own size.
  EXPECT_NEAR(RectOf(second).size.y, 80, 0.01);
}

TEST_F(LayoutTest, AHorizontalGroupSharesTheRoomLeftByFlexibleWidth) {
  engine::GameObject& canvas = MakeCanvas();
  engine::GameObject& row = Element("Row", canvas, {0, 0}, {1000, 100});
  row.AddComponent<engine::HorizontalLayoutGroup>().spacing = 10;
  // With no layout element it takes no share of the spare width and stays at 180.
  engine::GameObject& fixed = Element("Fixed", row, {0, 0}, {180, 50});
  engine::GameObject& one = Element("One", row, {0, 0}, {100, 50});
  one.AddComponent<engine::LayoutElement>().flexibleWidth = 1;
  engine::GameObject& three = Element("Three", row, {0, 0}, {100, 50});
  three.AddComponent<engine::LayoutElement>().flexibleWidth = 3;
  Layout();
  // 1000 - 380 - 20 = 600 left: a quarter to One, three quarters to Three; heights fill the row.
  EXPECT_TRUE(RectIs(RectOf(fixed), 0, 0, 180, 100));
  // One gets 100 + 150 = 250 and starts at 180 + 10 = 190. Three starts at 190 + 250 + 10 = 450
  // and gets 100 + 450 = 550, ending exactly at the row's edge of 1000.
  EXPECT_TRUE(RectIs(RectOf(one), 190, 0, 250, 100));
  EXPECT_TRUE(RectIs(RectOf(three), 450, 0, 550, 100));
}

TEST_F(LayoutTest, AGroupFollowsEveryChangeToItsChildren) {
  engine::GameObject& canvas = MakeCanvas();
  engine::GameObject& list = Element("List", canvas, {100, 100}, {400, 600});
  list.AddComponent<engine::VerticalLayoutGroup>();
  Element("A", list, {0, 0}, {50, 50});
  Element("B", list, {0, 0}, {50, 50});
  // Looks objects up by name at the time of use, because C does not exist yet when the table is
  // built and A is destroyed partway through. The step that switches C on again needs the lookup
  // to find inactive objects too.
  auto find = [&](const char* name) -> engine::GameObject& { return *h.Find(name); };
  struct Step {
    const char* what;
    std::function<void()> apply;
    std::vector<std::pair<const char*, float>> stack;  // the group's children from the top, with heights
  };
  // The steps build on each other and must stay in this order. The layout element added to C, for
  // example, still gives it 80 after it has been switched off and on.
  const Step steps[] = {
      {"as built", [] {}, {{"A", 50}, {"B", 50}}},
      {"a child added",
       [&] {
         Element("C", list, {0, 0}, {50, 50});
       },
       {{"A", 50}, {"B", 50}, {"C", 50}}},
      {"a child moved to the front",
       [&] { find("C").transform().SetSiblingIndex(0); },
       {{"C", 50}, {"A", 50}, {"B", 50}}},
      {"a child destroyed",
       [&] {
         engine::Destroy(&find("A"));
         // A frame runs after Destroy, so the step checks the layout once the destruction has been
         // through a frame.
         h.Frames(1);
       },
       {{"C", 50}, {"B", 50}}},
      {"a child moved out", [&] { find("B").transform().SetParent(&canvas.transform(), false); }, {{"C", 50}}},
      {"a child moved back in",
       [&] { find("B").transform().SetParent(&list.transform(), false); },
       {{"C", 50}, {"B", 50}}},
      {"a layout element added",
       [&] { find("C").AddComponent<engine::LayoutElement>().preferredHeight = 80; },
       {{"C", 80}, {"B", 50}}},
      {"a child switched off", [&] { find("C").SetActive(false); }, {{"B", 50}}},
      {"and on again", [&] { find("C").SetActive(true); }, {{"C", 80}, {"B", 50}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.apply();
    Layout();
    // The list's top edge, 100 + 600. The group has no padding or spacing set, so heights are
    // simply subtracted: C at 80 lies at 620, and B at 50 lies below it at 570.
    float top = 700;
    for (const auto& [name, height] : step.stack) {
      EXPECT_TRUE(RectIs(RectOf(find(name)), 100, top - height, 400, height)) << name;
      top -= height;
    }
  }
}

// A layout that reads what the last one read keeps its rectangles; every change a layout reads
// must show in the next one, however it comes: the element's own fields or a parent's, activity,
// a group or fitter switched on or off, the transform moved by code.
TEST_F(LayoutTest, EveryChangeAfterAnUnchangedLayoutShowsInTheNextOne) {
  engine::GameObject& canvas = MakeCanvas();
  engine::GameObject& panel = Element("Panel", canvas, {100, 100}, {400, 600});
  engine::GameObject& a = Element("A", panel, {10, 20}, {50, 50});
  engine::GameObject& b = Element("B", panel, {200, 20}, {50, 40});
  auto& panelRt = *panel.GetComponent<engine::RectTransform>();
  auto& aRt = *a.GetComponent<engine::RectTransform>();
  auto& group = panel.AddComponent<engine::VerticalLayoutGroup>();
  // The group is added switched off, so the first steps place the children by their own fields and
  // switching it on later is a change of its own.
  group.SetEnabled(false);
  struct Step {
    const char* what;
    std::function<void()> apply;
    engine::Rect a, b;  // screen rectangles after the change
  };
  // Each step adds to the ones before. Once A is pinned to the panel's top-right corner, it
  // follows that corner: (500, 700) gives (430, 650), the panel moved to the origin gives (330,
  // 550), and a width of 300 gives (230, 550). With the group on, A fills the width at 600 - 50 =
  // 550 and B lies under it at 510. Switching the group off brings back the old rectangles, so the
  // children's own fields must have survived it.
  const Step steps[] = {
      {"as built", [] {}, {{110, 120}, {50, 50}}, {{300, 120}, {50, 40}}},
      {"nothing changed", [] {}, {{110, 120}, {50, 50}}, {{300, 120}, {50, 40}}},
      {"the element's own position",
       [&] {
         aRt.anchoredPosition = {30, 20};
       },
       {{130, 120}, {50, 50}},
       {{300, 120}, {50, 40}}},
      {"the element's size",
       [&] {
         aRt.sizeDelta = {70, 50};
       },
       {{130, 120}, {70, 50}},
       {{300, 120}, {50, 40}}},
      {"its pivot and anchors",
       [&] {
         aRt.anchorMin = aRt.anchorMax = {1, 1};
         aRt.pivot = {1, 1};
         aRt.anchoredPosition = {0, 0};
       },
       {{430, 650}, {70, 50}},
       {{300, 120}, {50, 40}}},
      {"the parent moved",
       [&] {
         panelRt.anchoredPosition = {0, 0};
       },
       {{330, 550}, {70, 50}},
       {{200, 20}, {50, 40}}},
      {"the parent resized",
       [&] {
         panelRt.sizeDelta = {300, 600};
       },
       {{230, 550}, {70, 50}},
       {{200, 20}, {50, 40}}},
      {"a group switched on", [&] { group.SetEnabled(true); }, {{0, 550}, {300, 50}}, {{0, 510}, {300, 40}}},
      {"and off again", [&] { group.SetEnabled(false); }, {{230, 550}, {70, 50}}, {{200, 20}, {50, 40}}},
      {"an element switched off and moved",
       [&] {
         b.SetActive(false);
         b.GetComponent<engine::RectTransform>()->anchoredPosition = {0, 0};
       },
       {{230, 550}, {70, 50}},
       {{200, 20}, {50, 40}}},
      {"and on again", [&] { b.SetActive(true); }, {{230, 550}, {70, 50}}, {{0, 0}, {50, 40}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.apply();
    Layout();
    const engine::Rect& wa = step.a;
    const engine::Rect& wb = step.b;
    EXPECT_TRUE(RectIs(RectOf(a), wa.min.x, wa.min.y, wa.size.x, wa.size.y));
    // B's rectangle is not compared while it is inactive. The move made in that state is checked
    // by the next step, which expects B at the origin.
    if (b.activeInHierarchy()) {
      EXPECT_TRUE(RectIs(RectOf(b), wb.min.x, wb.min.y, wb.size.x, wb.size.y));
    }
    // A layout that changes nothing still puts a transform moved by code back at its pivot.
    a.transform().SetPosition({5, 5, 0});
    // This second pass also means that every step after the first follows a pass in which no
    // layout field had changed, which is the situation the test is about.
    Layout();
    const engine::Vector3 at = a.transform().position();
    // With the pivot at the top right, for example, 430 + 70 * 1 = 500 is expected, not the
    // rectangle's left edge.
    EXPECT_NEAR(at.x, wa.min.x + wa.size.x * aRt.pivot.x, 0.01);
    EXPECT_NEAR(at.y, wa.min.y + wa.size.y * aRt.pivot.y, 0.01);
  }
}

TEST_F(LayoutTest, AFittedPanelGrowsWithItsText) {
  engine::GameObject& canvas = MakeCanvas();
  engine::GameObject& panel = Element("Panel", canvas, {100, 100}, {10, 10});
  auto& group = panel.AddComponent<engine::VerticalLayoutGroup>();
  group.padding = {10, 10, 10, 10};
  auto& fitter = panel.AddComponent<engine::ContentSizeFitter>();
  // The panel's own size of 10 by 10 no longer counts, as both axes now come from the content.
  fitter.horizontalFit = fitter.verticalFit = engine::FitMode::PreferredSize;
  engine::GameObject& label = Element("Label", panel, {0, 0}, {10, 10});
  auto& text = label.AddComponent<engine::Text>();
  text.fontSize = 24;
  text.text = "Short";
  Layout();
  // A copy, so it still holds the old size when the panel is laid out again with the longer text.
  const engine::Rect small = RectOf(panel);
  // PreferredSize(0) is the width, and the 20 is the left and right padding together.
  EXPECT_NEAR(small.size.x, text.PreferredSize(0) + 20, 0.01);
  EXPECT_GT(small.size.x, 40);
  EXPECT_NEAR(small.min.y, 100, 0.01) << "it grows away from its pivot (bottom-left)";

  text.text = "A much longer line of text than before";
  Layout();
  EXPECT_GT(RectOf(panel).size.x, small.size.x + 100);
  EXPECT_EQ(text.lineCount(), 1);

  // A width limit on the panel: the text wraps and the panel grows downwards in lines.
  panel.AddComponent<engine::LayoutElement>().preferredWidth = 200;
  Layout();
  // The limit includes the padding, which leaves 200 - 20 = 180 for the text. The height can be
  // settled only after that, because the number of lines depends on the width.
  EXPECT_NEAR(RectOf(panel).size.x, 200, 0.01);
  EXPECT_GT(text.lineCount(), 2);
  EXPECT_NEAR(RectOf(panel).size.y, text.lineHeightPixels() * static_cast<float>(text.lineCount()) + 20, 0.5);
  // The bound is the 180 of text width plus 2 of slack.
  for (const engine::Vector3& v : text.drawnMesh().vertices) EXPECT_LE(v.x, 182.0f) << "every glyph inside the width";
}

}  // namespace
}  // namespace vantor::testing
