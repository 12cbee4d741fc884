#pragma once

#include "engine/core/ref.h"
#include "engine/ui/focus_navigation.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/selectable.h"

#include <cstdint>
#include <vector>

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class Runtime;

/// Delivers the pointer (mouse button 0 or the first touch) to UI elements:
/// the hit is the top graphic under the pointer that takes raycasts (canvases
/// by sorting order, then the last drawn). Enter and exit go to the hit and its
/// parents as they start or stop being under the pointer; down goes to the
/// nearest down handler up from the hit, up to that same element on release,
/// and click when the release happens over the element that took the press.
/// A press selects the nearest Selectable up from the hit (none over empty
/// space), which gives input fields the focus and takes it from others.
class EventSystem {
 public:
  EventSystem() = default;
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;
  /// The event system of the current runtime's UI layer, or nullptr.
  static EventSystem* current();

  /// One frame of pointer events over the canvases of the loaded scenes, then
  /// of focus navigation by keys and pads.
  void Process(Runtime& runtime);
  /// The top raycast target at a screen point, or nullptr.
  Graphic* Raycast(Runtime& runtime, Vector2 screen) const;
  /// Whether a UI element takes the pointer at a screen point.
  bool IsPointerOverUi(Vector2 screen) const;

  /// The selected control (the focused input field), or nullptr.
  Selectable* selected() const { return selected_.get(); }
  /// Moves the selection; the old control gets OnDeselect, the new OnSelect.
  void SetSelected(Selectable* selectable);
  /// The objects under the pointer, the hit first, then its parents.
  std::vector<GameObject*> hovered() const;
  /// Whether the selected control shows the focus ring (keys or pads in use).
  bool showsFocus() const { return navigation_.showsFocus(); }

 private:
  Ref<GameObject> Handler(GameObject* from, bool (*has)(GameObject&)) const;
  Graphic* FirstHit(Runtime& runtime, Vector2 screen) const;

  // The last raycast of this frame: colliders and UI events ask about the same point.
  mutable std::uint64_t castFrame_ = 0;
  mutable Vector2 castPoint_{0, 0};
  mutable Ref<Graphic> castHit_;
  std::vector<Ref<GameObject>> hovered_;
  Ref<GameObject> pressed_;
  Ref<GameObject> clickTarget_;
  Ref<Selectable> selected_;
  Vector2 pressPosition_{0, 0};
  FocusNavigation navigation_;
};

}  // namespace engine
