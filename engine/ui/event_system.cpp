/*
 * Turns the pointer's state for one frame into calls on UI handlers. Process casts at the pointer,
 * compares the hit's parent chain with the previous frame's for exits and enters, then handles
 * press and release, and runs focus navigation last. Objects remembered between frames are held as
 * Refs and tested before use, since handlers run in the middle of it all and may change the scene.
 */
#include "engine/ui/event_system.h"

#include "engine/core/game_object.h"
#include "engine/core/hooks.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_system.h"

#include <algorithm>

namespace engine {
namespace {

// The enabled check runs just before each call, so a handler that disables a later target on the
// same object keeps the event from it.
template <class H, class F>
void Send(GameObject& object, const char* moment, F&& call) {
  if (!object.activeInHierarchy()) return;
  // Handlers may add components; only those present when the event began take it.
  std::vector<Component*> targets;
  for (const auto& c : object.components())
    if (c->As<H>()) targets.push_back(c.get());
  for (Component* c : targets)
    if (c->isActiveAndEnabled()) detail::Guard(*c, moment, [&] { call(*c->As<H>()); });
}

template <class H>
bool Has(GameObject& object) {
  for (const auto& c : object.components())
    if (c->As<H>() && c->isActiveAndEnabled()) return true;
  return false;
}

}  // namespace

EventSystem* EventSystem::current() {
  UiSystem* ui = Runtime::CurrentSystem<UiSystem>();
  return ui ? &ui->events() : nullptr;
}

// Answers from the cache while frame and point are unchanged, so elements moved later in the same
// frame do not alter the result for that point.
Graphic* EventSystem::Raycast(Runtime& runtime, Vector2 screen) const {
  const std::uint64_t frame = runtime.time().frameCount;
  if (frame == castFrame_ && screen == castPoint_) return castHit_.get();
  castFrame_ = frame;
  castPoint_ = screen;
  castHit_ = FirstHit(runtime, screen);
  return castHit_.get();
}

Graphic* EventSystem::FirstHit(Runtime& runtime, Vector2 screen) const {
  const std::vector<Canvas*> canvases = Canvas::InDrawOrder(runtime.loadedScenes());
  // Both the canvases and their elements are walked backwards from draw order, so the first match
  // is what was painted last, on top.
  for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
    const std::vector<Canvas::Element>& elements = (*c)->elements();
    // The canvas is the nearest one up every element's hierarchy (nested canvases are gathered
    // apart), so its scale is each element's RectTransform::screenRect scale.
    const float scale = (*c)->scaleFactor();
    for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
      if (!e->drawn()) continue;
      const std::vector<Graphic*>& graphics = e->graphics;
      for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
        if (!(*g)->raycastTarget || !(*g)->isActiveAndEnabled()) continue;
        const RectTransform* rt = (*g)->rectTransform();
        if (rt && rt->canvasRect().Scaled(scale).Contains(screen)) return *g;
      }
    }
  }
  return nullptr;
}

bool EventSystem::IsPointerOverUi(Vector2 screen) const {
  Runtime* runtime = Runtime::Current();
  return runtime && Raycast(*runtime, screen) != nullptr;
}

std::vector<GameObject*> EventSystem::hovered() const {
  std::vector<GameObject*> out;
  for (const Ref<GameObject>& o : hovered_)
    if (o) out.push_back(o.get());
  return out;
}

// Starts at `from` itself. Has skips disabled components, so an object whose handler is switched
// off lets the event pass up to a parent.
Ref<GameObject> EventSystem::Handler(GameObject* from, bool (*has)(GameObject&)) const {
  for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
    if (has(t->gameObject())) return &t->gameObject();
  return nullptr;
}

void EventSystem::SetSelected(Selectable* selectable) {
  if (selected_.get() == selectable) return;
  Selectable* old = selected_.get();
  // Stored before either callback runs, so a nested call for the same control returns at once. If
  // OnDeselect selects something else, the check below drops the outer OnSelect.
  selected_ = selectable;
  if (old) {
    old->selected_ = false;
    detail::Guard(*old, "OnDeselect", [&] { old->OnDeselect(); });
  }
  if (selectable && selected_.get() == selectable) {
    selectable->selected_ = true;
    detail::Guard(*selectable, "OnSelect", [&] { selectable->OnSelect(); });
  }
}

void EventSystem::Process(Runtime& runtime) {
  const Vector3 mouse(UiInput().pointerPosition(), 0);
  const Vector2 at{mouse.x, mouse.y};
  Graphic* hit = Raycast(runtime, at);
  GameObject* hitObject = hit ? &hit->gameObject() : nullptr;
  PointerEventData data{at, pressPosition_, 0, hitObject};

  std::vector<Ref<GameObject>> chain;
  for (Transform* t = hitObject ? &hitObject->transform() : nullptr; t; t = t->parent())
    chain.emplace_back(&t->gameObject());
  const auto contains = [](const std::vector<Ref<GameObject>>& list, const Ref<GameObject>& o) {
    return std::find(list.begin(), list.end(), o) != list.end();
  };
  const std::vector<Ref<GameObject>> before = hovered_;
  // Replaced before any handler runs, so hovered() already gives the new chain inside them. Moving
  // from child A to its sibling B under P sends exit to A and enter to B; P is in both lists and
  // hears nothing.
  hovered_ = chain;
  for (const Ref<GameObject>& o : before)
    if (o && !contains(chain, o))
      Send<PointerExitHandler>(*o, "OnPointerExit", [&](PointerExitHandler& h) { h.OnPointerExit(data); });
  for (const Ref<GameObject>& o : chain)
    if (o && !contains(before, o))
      Send<PointerEnterHandler>(*o, "OnPointerEnter", [&](PointerEnterHandler& h) { h.OnPointerEnter(data); });

  if (UiInput().GetMouseButtonDown(0)) {
    pressPosition_ = data.pressPosition = at;
    navigation_.PointerPressed();
    Selectable* selectable = nullptr;
    // An enabled Selectable that is not interactable still ends this search.
    for (Transform* t = hitObject ? &hitObject->transform() : nullptr; t && !selectable; t = t->parent())
      if (auto* s = t->gameObject().GetComponent<Selectable>(); s && s->isActiveAndEnabled()) selectable = s;
    // Selection comes before OnPointerDown, so a pressed input field is already editing when its
    // down handler places the caret.
    SetSelected(selectable);
    // Looked up separately because the nearest down handler may sit on a child while the click
    // handler is on a parent.
    pressed_ = Handler(hitObject, &Has<PointerDownHandler>);
    clickTarget_ = Handler(hitObject, &Has<PointerClickHandler>);
    if (GameObject* p = pressed_.get())
      Send<PointerDownHandler>(*p, "OnPointerDown", [&](PointerDownHandler& h) { h.OnPointerDown(data); });
  }
  if (UiInput().GetMouseButtonUp(0)) {
    // Without a down handler, the click target gets the release instead.
    if (GameObject* p = pressed_ ? pressed_.get() : clickTarget_.get())
      Send<PointerUpHandler>(*p, "OnPointerUp", [&](PointerUpHandler& h) { h.OnPointerUp(data); });
    // Compares handlers, not hits: pressing a button's label and releasing over its icon still
    // clicks the button.
    if (GameObject* c = clickTarget_.get(); c && Handler(hitObject, &Has<PointerClickHandler>).get() == c)
      Send<PointerClickHandler>(*c, "OnPointerClick", [&](PointerClickHandler& h) { h.OnPointerClick(data); });
    pressed_.reset();
    clickTarget_.reset();
  }
  // Runs after the press so that it works from the selection just made.
  navigation_.Update(runtime, *this);
}

}  // namespace engine
