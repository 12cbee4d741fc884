/*
 * Holds pointer and focus flags and derives the control's colour from them. The pointer handlers
 * only record flags; the graphic changes when `ApplyTint` next runs, so a subclass overriding a
 * handler must still call the base one.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace engine {

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  if (!firstSelected) return;
  if (EventSystem* events = EventSystem::current()) events->SetSelected(this);
}

bool Selectable::KeepsMove(Vector2) const { return false; }

// The order sets the priority: a focused control that is held down shows `pressedColor`, and focus
// in turn hides the hover colour.
Color Selectable::stateColor() const {
  if (!IsInteractable()) return disabledColor;
  if (pointerDown_) return pressedColor;
  if (selected_) return selectedColor;
  if (pointerInside_) return highlightedColor;
  return normalColor;
}

void Selectable::ApplyTint() {
  if (Graphic* g = targetGraphic.get()) g->SetTint(stateColor());
}

void Selectable::OnPointerEnter(const PointerEventData&) { pointerInside_ = true; }
void Selectable::OnPointerExit(const PointerEventData&) { pointerInside_ = false; }
void Selectable::OnPointerDown(const PointerEventData&) { pointerDown_ = true; }
void Selectable::OnPointerUp(const PointerEventData&) { pointerDown_ = false; }

void Selectable::OnDisable() {
  pointerInside_ = pointerDown_ = false;
  ApplyTint();
}

}  // namespace engine
