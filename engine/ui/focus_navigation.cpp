#include "engine/ui/focus_navigation.h"

#include "engine/core/game_object.h"
#include "engine/core/hooks.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_input.h"

#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr float kPushThreshold = 0.5f;

const InputAxes* Axes() {
  InputSystem* system = Runtime::CurrentSystem<InputSystem>();
  return system ? &system->axes() : nullptr;
}

/// A named axis past the input gate, 0 where the settings do not name it.
float NamedAxis(const char* name) {
  const InputAxes* axes = Axes();
  return axes && axes->Has(name) ? axes->GetAxisRaw(name) : 0.0f;
}

/// The d-pad of the pads as x and y (up positive): the back end reports it as
/// two axes after the sticks, 5 and 6 on most pads, 6 and 7 on PlayStation ones.
Vector2 DPad(const InputState& in) {
  Vector2 sum{0, 0};
  for (int j = 1; j <= InputState::kMaxJoysticks; ++j) {
    if (!in.JoystickConnected(j)) continue;
    const int first = in.JoystickFamily(j) == PadFamily::PlayStation ? 6 : 5;
    sum.x += in.JoystickAxis(j, first);
    sum.y += in.JoystickAxis(j, first + 1);
  }
  return sum;
}

/// Whether a key of the directions went down this frame (pressed again within a
/// frame of its release, it reads as held throughout).
bool FreshPress(const InputState& in) {
  for (const char* key : {"up", "down", "left", "right"})
    if (in.GetKeyDown(key)) return true;
  const InputAxes* axes = Axes();
  for (const char* name : {"Horizontal", "Vertical"})
    if (axes && axes->Has(name) && axes->GetButtonDown(in, name)) return true;
  return false;
}

bool SubmitDown(const InputState& in) {
  const InputAxes* axes = Axes();
  if (axes && axes->Has("Submit")) return axes->GetButtonDown(in, "Submit");
  return in.GetKeyDown("return") || in.GetKeyDown("enter") || in.GetKeyDown("joystick button 0");
}

/// Whether the control can take the focus from keys and pads now: usable, and
/// the top element at its centre is the control or one of its children.
bool Reachable(Runtime& runtime, const EventSystem& events, Selectable& s) {
  if (!s.IsInteractable()) return false;
  const RectTransform* rt = s.GetComponent<RectTransform>();
  if (!rt) return false;
  const Graphic* hit = events.Raycast(runtime, rt->screenRect().center());
  for (const Transform* t = hit ? &hit->gameObject().transform() : nullptr; t; t = t->parent())
    if (&t->gameObject() == &s.gameObject()) return true;
  return false;
}

/// Whether a loaded scene marks a control to start from (shown or not): screens
/// of menus do; scenes whose keys belong to play do not, and keys never move the
/// focus or press anything there.
bool Navigable(Runtime& runtime) {
  for (Scene* scene : runtime.loadedScenes()) {
    if (!scene) continue;
    for (const Selectable* s : scene->ComponentsOf<Selectable>())
      if (s->firstSelected) return true;
  }
  return false;
}

template <class F>
void ForEachReachable(Runtime& runtime, const EventSystem& events, F&& visit) {
  for (Scene* scene : runtime.loadedScenes()) {
    if (!scene) continue;
    const std::vector<Selectable*> all = scene->ComponentsOf<Selectable>();
    for (Selectable* s : all)
      if (Reachable(runtime, events, *s)) visit(*s);
  }
}

}  // namespace

Selectable* FocusNavigation::FindInDirection(Runtime& runtime, const EventSystem& events, const Selectable& from,
                                             Vector2 direction) {
  const RectTransform* rt = from.GetComponent<RectTransform>();
  if (!rt) return nullptr;
  const Rect r = rt->screenRect();
  // From the edge the move leaves by, so a wide neighbour beside a tall one is not passed over.
  const Vector2 origin = r.center() + Vector2{direction.x * r.size.x * 0.5f, direction.y * r.size.y * 0.5f};
  Selectable* best = nullptr;
  float bestCost = std::numeric_limits<float>::max();
  ForEachReachable(runtime, events, [&](Selectable& s) {
    if (&s == &from) return;
    const Vector2 to = s.GetComponent<RectTransform>()->screenRect().center() - origin;
    const float along = to.x * direction.x + to.y * direction.y;
    if (along <= 0) return;
    // Straight ahead and near wins; a step aside counts twice, so a column or a
    // grid is walked along its lines rather than across to a far diagonal.
    const float aside = std::fabs(to.x * direction.y - to.y * direction.x);
    const float cost = along + 2 * aside;
    if (cost < bestCost) {
      bestCost = cost;
      best = &s;
    }
  });
  return best;
}

Selectable* FocusNavigation::FindFirst(Runtime& runtime, const EventSystem& events) {
  Selectable* marked = nullptr;
  Selectable* topLeft = nullptr;
  float topLeftKey = std::numeric_limits<float>::max();
  ForEachReachable(runtime, events, [&](Selectable& s) {
    if (s.firstSelected && !marked) marked = &s;
    const Rect r = s.GetComponent<RectTransform>()->screenRect();
    // Rows first (top to bottom), then left to right.
    const float key = -r.max().y * 10000.0f + r.min.x;
    if (key < topLeftKey) {
      topLeftKey = key;
      topLeft = &s;
    }
  });
  return marked ? marked : topLeft;
}

Vector2 FocusNavigation::Pushed(bool typing) {
  const InputState& in = UiInput();
  Vector2 v = DPad(in);
  if (typing) {
    // Letters go into the field; only the arrows up and down and the pads move on.
    v.y += (in.GetKey("up") ? 1.0f : 0.0f) - (in.GetKey("down") ? 1.0f : 0.0f);
    for (int j = 1; j <= InputState::kMaxJoysticks; ++j)
      if (in.JoystickConnected(j)) v.y -= in.JoystickAxis(j, 1);
  } else {
    v.x += NamedAxis("Horizontal");
    v.y += NamedAxis("Vertical");
  }
  // One step at a time: the stronger way wins, vertical on a tie.
  if (std::fabs(v.y) >= kPushThreshold && std::fabs(v.y) >= std::fabs(v.x)) return {0, v.y > 0 ? 1.0f : -1.0f};
  if (std::fabs(v.x) >= kPushThreshold) return {v.x > 0 ? 1.0f : -1.0f, 0};
  return {0, 0};
}

void FocusNavigation::Update(Runtime& runtime, EventSystem& events) {
  {
    // No key held or pressed, no pad and every named axis at 0: nothing submits or pushes.
    const InputState& in = UiInput();
    const InputAxes* axes = Axes();
    if (!in.anyKey() && !in.anyKeyDown() && !in.anyJoystickConnected() && (!axes || axes->atRest())) {
      held_ = {0, 0};
      waitForRelease_ = false;
      return;
    }
  }
  Selectable* selected = events.selected();
  if (selected && !selected->isActiveAndEnabled()) selected = nullptr;
  const bool typing = selected && selected->IsTyping();
  const InputState& in = UiInput();

  const bool submit = !typing && SubmitDown(in);
  const Vector2 push = Pushed(typing);
  if ((submit || push.x != 0 || push.y != 0) && !Navigable(runtime)) {
    held_ = {0, 0};
    return;
  }
  if (submit) {
    showFocus_ = true;
    if (selected && selected->IsInteractable()) detail::Guard(*selected, "OnSubmit", [&] { selected->OnSubmit(); });
    return;
  }

  if (push.x == 0 && push.y == 0) {
    held_ = push;
    waitForRelease_ = false;
    return;
  }
  if (waitForRelease_) return;
  if (push.x == held_.x && push.y == held_.y && !FreshPress(in)) {
    repeatIn_ -= Time::unscaledDeltaTime();
    if (repeatIn_ > 0) return;
    repeatIn_ += kRepeatInterval;
  } else {
    held_ = push;
    repeatIn_ = kRepeatDelay;
  }
  const bool wasShown = showFocus_;
  showFocus_ = true;
  // A slider takes left and right for its value; a field being edited, its caret.
  if (selected && selected->KeepsMove(push)) return;
  if (!selected || !Reachable(runtime, events, *selected)) {
    events.SetSelected(FindFirst(runtime, events));
    return;
  }
  // The first press shows where the focus is before it moves it.
  if (!wasShown) return;
  if (Selectable* next = FindInDirection(runtime, events, *selected, push)) events.SetSelected(next);
}

}  // namespace engine
