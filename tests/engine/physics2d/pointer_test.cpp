/*
 * Moves a simulated pointer over box colliders and checks which mouse callbacks reach the EventLog
 * on each. Pointer calls are followed by at least one frame before anything is checked, so that
 * the events can be delivered. The tests cover a press that stays with its collider, the choice
 * between overlapping colliders, and hovering without a press.
 */
#include "engine/physics2d/collider_pointer.h"
#include "tests/engine/physics2d/physics_fixture.h"

using namespace engine;

namespace vantor::testing {
namespace {

class PointerTest : public PhysicsTest {
 protected:
  GameObject& Target(const std::string& name, Vector3 position) {
    GameObject& go = Object(name, {position.x, position.y});
    // Object takes a 2D position and sets z to 0, so the full position is applied again to bring
    // in the depth.
    go.transform().SetPosition(position);
    go.AddComponent<BoxCollider2D>().SetSize({2, 2});
    go.AddComponent<EventLog>();
    return go;
  }
};

TEST_F(PointerTest, DragAndUpKeepReachingAPressedColliderThatWasDisabled) {
  GameObject& bird = Target("Bird", {0, 0, 0});
  auto& log = *bird.GetComponent<EventLog>();
  h.PointerDown({0.2f, 0.1f});
  h.Frames(1);
  EXPECT_EQ(log.Count("down"), 1);
  h.PointerMove({-1, 0});
  h.Frames(3);
  // The pointer moved once but three frames passed: drag comes every frame while the button is
  // held. The frame of the press itself adds none.
  EXPECT_EQ(log.Count("drag"), 3);
  bird.GetComponent<BoxCollider2D>()->SetEnabled(false);  // as a dragged bird does
  // This point is also outside the box, which spans -1 to 1, so the two further drags cannot come
  // from a hit under the pointer.
  h.PointerMove({-3, 0});
  h.Frames(2);
  EXPECT_EQ(log.Count("drag"), 5);
  h.PointerUp();
  h.Frames(1);
  EXPECT_EQ(log.Count("up"), 1);
  h.Frames(2);
  EXPECT_EQ(log.Count("drag"), 5);  // nothing after the release
  EXPECT_EQ(log.mouse.front(), "enter");
}

TEST_F(PointerTest, TheTopColliderUnderThePointerGetsThePress) {
  struct Case {
    float zA, zB;
    const char* pressed;
  };
  const Case cases[] = {{0, -1, "B"}, {-1, 0, "A"}, {0, 0, "B"}};  // nearest the camera, then the later one
  for (const Case& c : cases) {
    h.runtime().ResetActiveScene("Test");
    GameObject& a = Target("A", {0, 0, c.zA});
    GameObject& b = Target("B", {1, 0, c.zB});
    // A spans x from -1 to 1 and B from 0 to 2, so 0.5 lies inside both.
    h.PointerDown({0.5f, 0});
    h.Frames(1);
    h.PointerUp();
    h.Frames(1);
    GameObject& pressed = std::string(c.pressed) == "A" ? a : b;
    GameObject& other = &pressed == &a ? b : a;
    EXPECT_EQ(pressed.GetComponent<EventLog>()->Count("down"), 1) << c.zA << " " << c.zB;
    EXPECT_EQ(pressed.GetComponent<EventLog>()->Count("up"), 1);
    EXPECT_EQ(other.GetComponent<EventLog>()->Count("down"), 0);
  }
  // Outside every collider a press reaches nobody.
  h.PointerDown({8, 4});
  h.Frames(1);
  // This A belongs to the last case, where B took the press, so its count is still 0.
  EXPECT_EQ(h.Find("A")->GetComponent<EventLog>()->Count("down"), 0);
}

TEST_F(PointerTest, EnterAndExitFollowThePointer) {
  GameObject& a = Target("A", {-3, 0, 0});
  GameObject& b = Target("B", {3, 0, 0});
  h.PointerMove({-3, 0});
  h.Frames(1);
  h.PointerMove({3, 0});
  h.Frames(1);
  // Above both boxes, so B gets its exit without another collider being entered.
  h.PointerMove({0, 4});
  h.Frames(1);
  EXPECT_EQ(a.GetComponent<EventLog>()->mouse, (std::vector<std::string>{"enter", "exit"}));
  EXPECT_EQ(b.GetComponent<EventLog>()->mouse, (std::vector<std::string>{"enter", "exit"}));
}

}  // namespace
}  // namespace vantor::testing
