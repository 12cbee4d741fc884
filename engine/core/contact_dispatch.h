#pragma once

#include "engine/core/game_object.h"
#include "engine/core/hooks.h"

#include <utility>
#include <vector>

namespace engine::detail {

/// Tells one contact moment (a collision or trigger entering or leaving) to the
/// object a collider sits on and, when its body sits on another object, to that
/// object too: to each awake, live component of an active receiver, in order.
/// Components that a handler adds wait for the next moment. `call` runs the
/// moment on one component; what it throws is logged as one error line.
template <class F>
void SendContactMoment(GameObject& collider, GameObject* body, const char* moment, F&& call) {
  GameObject* receivers[2] = {&collider, body != &collider ? body : nullptr};
  for (GameObject* go : receivers) {
    if (!go || !go->activeInHierarchy()) continue;
    const auto& components = go->components();
    const size_t count = components.size();
    for (size_t i = 0; i < count && i < components.size(); ++i) {
      Component* c = components[i].get();
      if (!c->awoken() || !c->cell()->object) continue;
      Guard(*c, moment, [&] { call(*c); });
    }
  }
}

/// Delivers the contact events a physics step gathered in `pending`, each to
/// its first side and then its second (`deliver(event, firstSide)`). Events
/// that the handlers cause wait in `pending` for the next dispatch.
template <class Event, class F>
void DispatchContacts(std::vector<Event>& pending, F&& deliver) {
  if (pending.empty()) return;
  const std::vector<Event> events = std::move(pending);
  pending.clear();
  for (const Event& e : events) {
    deliver(e, true);
    deliver(e, false);
  }
}

}  // namespace engine::detail
