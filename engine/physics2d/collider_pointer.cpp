/*
 * Finds the top collider under the pointer once per frame and turns changes in it and in mouse
 * button 0 into calls on the components of its object. hovered_ and pressed_ carry the state
 * between frames: hover follows the top collider, while a press stays with the collider it began
 * on until release. Order holds the one comparison that pointers share, and DefaultAbove serves
 * while none is set.
 */
#include "engine/physics2d/collider_pointer.h"

#include "engine/core/game_object.h"
#include "engine/core/hooks.h"
#include "engine/core/pointer_capture.h"
#include "engine/core/scene.h"
#include "engine/core/screen_view.h"
#include "engine/input/input.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/physics2d.h"

namespace engine {
namespace {

size_t SceneOrder(const GameObject& go) {
  const auto& objects = go.scene().objects();
  for (size_t i = 0; i < objects.size(); ++i)
    if (objects[i].get() == &go) return i;
  return objects.size();
}

bool DefaultAbove(const Collider2D& a, const Collider2D& b) {
  const float za = a.transform().position().z, zb = b.transform().position().z;
  if (za != zb) return za < zb;
  // At equal depth in different scenes neither is above, so TopAt keeps the one it met first.
  if (&a.gameObject().scene() != &b.gameObject().scene()) return false;
  return SceneOrder(a.gameObject()) > SceneOrder(b.gameObject());
}

ColliderPointer::Above& Order() {
  static ColliderPointer::Above above;
  return above;
}

template <class F>
void Send(Collider2D& collider, const char* moment, F&& call) {
  GameObject& go = collider.gameObject();
  if (!go.activeInHierarchy()) return;
  const auto& components = go.components();
  const size_t count = components.size();
  // A handler may add or remove components: those it adds miss this event, and the second test
  // ends the loop if the list shrinks.
  for (size_t i = 0; i < count && i < components.size(); ++i) {
    Component* c = components[i].get();
    if (c->isActiveAndEnabled()) detail::Guard(*c, moment, [&] { call(*c); });
  }
}

}  // namespace

void ColliderPointer::SetOrder(Above above) { Order() = std::move(above); }

Collider2D* ColliderPointer::TopAt(Vector2 world) {
  Collider2D* top = nullptr;
  for (Collider2D* c : Physics2D::OverlapPointAll(world)) {
    if (!top) {
      top = c;
      continue;
    }
    const bool above = Order() ? Order()(*c, *top) : DefaultAbove(*c, *top);
    if (above) top = c;
  }
  return top;
}

void ColliderPointer::Update() {
  const Vector3 screen = Input::mousePosition();
  const Vector2 world = ScreenView::Current().ScreenToWorld({screen.x, screen.y});
  // A captured pointer counts as over nothing: the hovered collider gets its exit, but a press
  // already under way goes on.
  Collider2D* top = PointerCapture::IsCaptured({screen.x, screen.y}) ? nullptr : TopAt(world);

  if (top != hovered_.get()) {
    if (Collider2D* old = hovered_.get()) Send(*old, "OnMouseExit", [](Component& c) { c.OnMouseExit(); });
    hovered_ = top;
    if (top) Send(*top, "OnMouseEnter", [](Component& c) { c.OnMouseEnter(); });
  }
  if (Input::GetMouseButtonDown(0)) {
    pressed_ = top;
    if (top) Send(*top, "OnMouseDown", [](Component& c) { c.OnMouseDown(); });
  } else if (Input::GetMouseButton(0)) {
    if (Collider2D* p = pressed_.get()) Send(*p, "OnMouseDrag", [](Component& c) { c.OnMouseDrag(); });
  }
  // Tested apart from the press, so a press and release within one frame send both events.
  if (Input::GetMouseButtonUp(0)) {
    if (Collider2D* p = pressed_.get()) Send(*p, "OnMouseUp", [](Component& c) { c.OnMouseUp(); });
    pressed_.reset();
  }
}

}  // namespace engine
