/*
 * Turns presses on a button into queued key events. Press, release and disabling all go through
 * Send, which updates holding_, so a press is ended only once.
 */
#include "game/side/touch_key.h"

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/ui/event_system.h"

void TouchKey::OnPointerDown(const engine::PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (!IsInteractable() || holding_) return;
  Send(true);
}

void TouchKey::OnPointerUp(const engine::PointerEventData& data) {
  Selectable::OnPointerUp(data);
  // Tests holding_ and not IsInteractable, so a button made non-interactable while held still lets
  // its key go.
  if (holding_) Send(false);
}

void TouchKey::OnDisable() {
  // A button that goes away while held lets its key go.
  if (holding_) Send(false);
  Selectable::OnDisable();
}

void TouchKey::Send(bool down) {
  holding_ = down;
  // holding_ has already changed here, so it follows the pointer even when there is no key to
  // send.
  if (key.empty()) return;
  if (auto* input = engine::Runtime::CurrentSystem<engine::InputSystem>()) {
    engine::InputEvent event;
    event.kind = down ? engine::InputEvent::Kind::KeyDown : engine::InputEvent::Kind::KeyUp;
    event.key = key;
    input->state().Queue(event);
  }
}

bool PointerOnUi() {
  const engine::EventSystem* events = engine::EventSystem::current();
  if (!events) return false;
  const engine::Vector3 p = engine::Input::mousePosition();
  return events->IsPointerOverUi({p.x, p.y});
}
