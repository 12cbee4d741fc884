/*
 * Checks which object gets the pointer when elements overlap, move, are destroyed, or lie over a
 * collider in the world. Recorder components append what they receive to one list owned by the
 * fixture, so the order of events across several objects can be compared. A test moves or presses
 * the pointer, takes the list and compares it with the expected names. The last test looks at the
 * selection instead, which the event system holds.
 */
#include "tests/engine/ui/ui_fixture.h"

#include "engine/core/world.h"
#include "engine/physics2d/box_collider2d.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/ui_system.h"

#include <functional>

namespace vantor::testing {
namespace {

/// Writes every UI pointer event and collider pointer event it gets as "name:event".
class Recorder : public engine::Behaviour,
                 public engine::PointerEnterHandler,
                 public engine::PointerExitHandler,
                 public engine::PointerDownHandler,
                 public engine::PointerUpHandler,
                 public engine::PointerClickHandler {
 public:
  // Keeps a reference and not a copy, so all recorders of a test write into the same list, which
  // has to outlive their use of it.
  explicit Recorder(std::vector<std::string>& out) : out_(out) {}
  void OnPointerEnter(const engine::PointerEventData&) override { Note("enter"); }
  void OnPointerExit(const engine::PointerEventData&) override { Note("exit"); }
  void OnPointerDown(const engine::PointerEventData&) override { Note("down"); }
  void OnPointerUp(const engine::PointerEventData&) override { Note("up"); }
  void OnPointerClick(const engine::PointerEventData&) override { Note("click"); }
  // Collider events get names of their own, so a list shows whether the UI or the world received a
  // press. Just down and enter are noted, so a collider that loses the pointer leaves no entry.
  void OnMouseDown() override { Note("mouseDown"); }
  void OnMouseEnter() override { Note("mouseEnter"); }

 private:
  void Note(const char* what) { out_.push_back(gameObject().name + ":" + what); }
  std::vector<std::string>& out_;
};

class EventSystemTest : public UiFixture {
 protected:
  // Hands over the events and leaves the list empty, so each comparison covers what happened since
  // the previous call.
  std::vector<std::string> Take() { return std::exchange(events, {}); }
  std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(EventSystemTest, EnterAndExitFollowTheTopElementAndItsParents) {
  engine::GameObject& canvas = MakeCanvas();
  // A and B overlap in x 300..500; B is later, so drawn on top. C is a child of B.
  engine::GameObject& a = Element("A", canvas, {100, 100}, {400, 300});
  engine::GameObject& b = Element("B", canvas, {300, 100}, {400, 300});
  // Its position counts from B's lower left corner, so C covers x 600 to 700 and y 100 to 200, at
  // B's right end.
  engine::GameObject& c = Element("C", b, {300, 0}, {100, 100});
  for (engine::GameObject* go : {&a, &b, &c}) go->AddComponent<Recorder>(events);

  struct Step {
    engine::Vector2 pointer;
    Events expected;
  };
  // Each step starts from where the last one left the pointer. Going from C to (550, 150) leaves C
  // but is still on B, so B gets no second enter; the last step moves over empty space and gives
  // nothing.
  const Step steps[] = {
      {{200, 200}, {"A:enter"}}, {{400, 200}, {"A:exit", "B:enter"}},  // the overlap belongs to B
      {{650, 150}, {"C:enter"}},                                       // B's child: B stays entered
      {{550, 150}, {"C:exit"}},  {{1000, 800}, {"B:exit"}},           {{1000, 810}, {}},
  };
  for (const Step& s : steps) {
    MoveTo(s.pointer);
    EXPECT_EQ(Take(), s.expected) << s.pointer.x << ", " << s.pointer.y;
  }
}

TEST_F(EventSystemTest, ElementsThatTakeNoRaycastsAreSeenThrough) {
  engine::GameObject& canvas = MakeCanvas();
  engine::GameObject& a = Element("A", canvas, {100, 100}, {400, 300});
  engine::GameObject& b = Element("B", canvas, {100, 100}, {400, 300});
  a.AddComponent<Recorder>(events);
  b.AddComponent<Recorder>(events);
  // B covers A exactly, so A can receive events only if the raycast passes through B.
  b.GetComponent<engine::UiImage>()->raycastTarget = false;
  MoveTo({200, 200});
  Click({200, 200});
  // The click lands where the pointer already is, so there is one enter and no second one.
  EXPECT_EQ(Take(), (Events{"A:enter", "A:down", "A:up", "A:click"}));
  b.GetComponent<engine::UiImage>()->raycastTarget = true;
  MoveTo({210, 200});
  EXPECT_EQ(Take(), (Events{"A:exit", "B:enter"}));
}

TEST_F(EventSystemTest, RaycastsFollowElementsAddedMovedAndRemovedAfterTheFirstFrame) {
  engine::GameObject& canvas = MakeCanvas();
  engine::GameObject& a = Element("A", canvas, {100, 100}, {400, 300});
  a.AddComponent<Recorder>(events);
  engine::GameObject& holder = Element("Holder", canvas, {600, 100}, {400, 300});
  // Holder is there to be a new parent for A and must not take the pointer itself.
  holder.GetComponent<engine::UiImage>()->raycastTarget = false;
  MoveTo({200, 200});
  EXPECT_EQ(Take(), (Events{"A:enter"}));

  engine::GameObject& b = Element("B", canvas, {100, 100}, {400, 300});
  b.AddComponent<Recorder>(events);
  MoveTo({210, 200});
  EXPECT_EQ(Take(), (Events{"A:exit", "B:enter"})) << "a later element is on top";
  // Siblings are drawn in order, so index 0 puts B beneath A although it was added later.
  b.transform().SetSiblingIndex(0);
  MoveTo({220, 200});
  EXPECT_EQ(Take(), (Events{"B:exit", "A:enter"})) << "moved first, it is drawn first";
  // With false A keeps its local position, now counted from Holder: 600 + 100 puts its left edge
  // at x 700, well away from the pointer.
  a.transform().SetParent(&holder.transform(), false);
  MoveTo({230, 200});
  EXPECT_EQ(Take(), (Events{"A:exit", "B:enter"})) << "moved away, it no longer covers B";
  engine::Destroy(&b);
  h.Frames(1);
  MoveTo({240, 200});
  // B is gone and gets no exit, and A is too far right to be entered.
  EXPECT_EQ(Take(), Events{});
  auto& image = canvas.AddComponent<engine::UiImage>();
  MoveTo({250, 200});
  EXPECT_EQ(image.rectTransform(), canvas.GetComponent<engine::RectTransform>());
  // Asks the event system directly, as the canvas has no recorder. Nothing else lies at this point
  // by now: B is destroyed, and A and Holder are further right.
  EXPECT_EQ(h.runtime().GetSystem<engine::UiSystem>()->events().Raycast(h.runtime(), {250, 200}), &image)
      << "a graphic added to the canvas itself takes raycasts";
}

TEST_F(EventSystemTest, TheHigherSortingOrderCanvasIsOnTop) {
  engine::GameObject& low = MakeCanvas("Low");
  engine::GameObject& high = MakeCanvas("High");
  high.GetComponent<engine::Canvas>()->sortingOrder = 5;
  Element("Over", high, {0, 0}, {500, 500}).AddComponent<Recorder>(events);
  Element("Under", low, {0, 0}, {500, 500}).AddComponent<Recorder>(events);
  MoveTo({250, 250});
  // The covered element gets no event at all, not even an enter.
  EXPECT_EQ(Take(), (Events{"Over:enter"}));
}

TEST_F(EventSystemTest, UiOverAColliderKeepsThePointerFromIt) {
  // A box at the world origin, the centre of the screen.
  engine::GameObject& box = h.Create("Box");
  box.AddComponent<engine::BoxCollider2D>();
  box.AddComponent<Recorder>(events);
  engine::GameObject& canvas = MakeCanvas();
  // Covers x 760 to 1160 and y 340 to 740, centred on the box at (960, 540).
  engine::GameObject& panel = Element("Panel", canvas, {760, 340}, {400, 400});
  panel.AddComponent<Recorder>(events);
  h.Frames(1);

  struct Case {
    bool raycastTarget;
    Events expected;
  };
  for (const Case& c : {Case{true, {"Panel:enter", "Panel:down"}}, Case{false, {"Box:mouseEnter", "Box:mouseDown"}}}) {
    panel.GetComponent<engine::UiImage>()->raycastTarget = c.raycastTarget;
    // Takes a world position, unlike MoveTo, which takes screen pixels; the origin is the point
    // under both the box and the panel.
    h.PointerDown({0, 0});
    h.Frames(1);
    h.PointerUp();
    h.Frames(1);
    Events got = Take();
    // Leaves out the events of the release, so that the lists compare just who was entered and who
    // was pressed.
    got.erase(std::remove_if(got.begin(), got.end(),
                             [](const std::string& e) { return e.ends_with(":up") || e.ends_with(":click"); }),
              got.end());
    EXPECT_EQ(got, c.expected) << "raycastTarget " << c.raycastTarget;
    // Moves off both objects so that the next case begins with a new enter, and throws away the
    // exit this may cause.
    MoveTo({1900, 1000});
    Take();
  }
}

// The pointer stands still over a collider while a panel is moved over it and away again by
// its fields alone: each frame the capture answers for where the panel is now.
TEST_F(EventSystemTest, APanelMovedOverAStillPointerTakesItAndGivesItBack) {
  engine::GameObject& box = h.Create("Box");
  box.AddComponent<engine::BoxCollider2D>();
  box.AddComponent<Recorder>(events);
  engine::GameObject& canvas = MakeCanvas();
  // Starts at x and y 0 to 400, clear of the pointer at (960, 540), so the box is entered first.
  engine::GameObject& panel = Element("Panel", canvas, {0, 0}, {400, 400});
  panel.AddComponent<Recorder>(events);
  auto& rt = *panel.GetComponent<engine::RectTransform>();
  MoveTo({960, 540});
  h.Frames(2);
  EXPECT_EQ(Take(), (Events{"Box:mouseEnter"}));
  struct Step {
    const char* what;
    std::function<void()> apply;
    Events expected;
  };
  // Colliders get their events before the UI does (both in step 3).
  const Step steps[] = {
      {"the panel moved over the pointer",
       [&] {
         rt.anchoredPosition = {760, 340};
       },
       {"Panel:enter", "Panel:down"}},
      {"the panel moved away",
       [&] {
         // The box is entered and the panel exited in the frame after the move, colliders first;
         // the press follows a frame later and goes to the box.
         rt.anchoredPosition = {0, 0};
       },
       {"Box:mouseEnter", "Panel:exit", "Box:mouseDown"}},
      {"the panel grown over the pointer",
       [&] {
         rt.sizeDelta = {1200, 800};
       },
       {"Panel:enter", "Panel:down"}},
      // An object switched off gets no exit.
      {"the panel switched off", [&] { panel.SetActive(false); }, {"Box:mouseEnter", "Box:mouseDown"}},
      {"and on again", [&] { panel.SetActive(true); }, {"Panel:enter", "Panel:down"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.apply();
    // This frame has no new pointer input, so an enter or exit in it comes from the change to the
    // panel alone.
    h.Frames(1);
    h.PointerDown({0, 0});  // the world origin: the screen's centre, where the pointer is
    h.Frames(1);
    h.PointerUp();
    h.Frames(1);
    Events got = Take();
    // The release is left out here too, as the step is about who takes the pointer and the press.
    std::erase_if(got, [](const std::string& e) { return e.ends_with(":up") || e.ends_with(":click"); });
    EXPECT_EQ(got, step.expected);
  }
}

TEST_F(EventSystemTest, APressSelectsTheControlUnderIt) {
  engine::GameObject& canvas = MakeCanvas();
  // An image without a control, at x 0 to 100; the button stands apart from it at 200 to 300, so
  // each click hits exactly one of them.
  Element("Plain", canvas, {0, 0}, {100, 100});
  auto* ui = h.runtime().GetSystem<engine::UiSystem>();
  ASSERT_NE(ui, nullptr);
  engine::GameObject& control = Element("Control", canvas, {200, 0}, {100, 100});
  auto& selectable = control.AddComponent<engine::Button>();
  Click({250, 50});
  // The selection is the control component itself, not its game object.
  EXPECT_EQ(ui->events().selected(), &selectable);
  Click({50, 50});
  EXPECT_EQ(ui->events().selected(), nullptr) << "a press on a plain element takes the selection away";
}

}  // namespace
}  // namespace vantor::testing
