/*
 * Polls the joystick name list and mirrors it into process-wide flags and a count, taking an empty
 * name as a free slot. Awake clears the flags, Start counts from zero, and Update then applies
 * only the differences, so the count moves together with the flags. The names come from the
 * installed source when one is set, otherwise from the input layer.
 */
#include "game/input/controller_detector.h"

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/serial/type_registry.h"

#include <algorithm>

int ControllerDetector::NumberOfConnectedControllers = 0;
std::vector<bool> ControllerDetector::ThisControllerIsConnected(kSlots, false);
ControllerDetector::NameSource ControllerDetector::source_;

namespace {

constexpr float kRescanSeconds = 2.0f;

/// Positions of the list the slot table covers; longer lists are cut to it.
size_t Covered(const std::vector<std::string>& names) {
  // The cut keeps every index inside the flag vector: 15 names give 12, 3 names give 3.
  return std::min(names.size(), static_cast<size_t>(ControllerDetector::kSlots));
}

}  // namespace

void ControllerDetector::SetJoystickNameSource(NameSource source) { source_ = std::move(source); }

std::vector<std::string> ControllerDetector::JoystickNames() {
  return source_ ? source_() : engine::Input::GetJoystickNames();
}

void ControllerDetector::Awake() { ThisControllerIsConnected.assign(kSlots, false); }

// Relies on Awake having cleared the flags: this only turns flags on, so one left over from
// earlier would be set without being counted.
void ControllerDetector::Start() {
  NumberOfConnectedControllers = 0;
  const std::vector<std::string> names = JoystickNames();
  for (size_t i = 0; i < Covered(names); ++i) {
    if (names[i].empty()) continue;
    ThisControllerIsConnected[i] = true;
    ++NumberOfConnectedControllers;
  }
}

void ControllerDetector::Update() {
  timer += engine::Time::deltaTime();
  // Exactly 2 seconds still waits, and the overshoot is dropped: at 2.016 the timer restarts from
  // 0, not from 0.016.
  if (timer <= kRescanSeconds) return;
  timer = 0;
  // Positions past the end of a shorter list keep their flag.
  const std::vector<std::string> names = JoystickNames();
  for (size_t i = 0; i < Covered(names); ++i) {
    const bool present = !names[i].empty();
    // Comparing with the stored flag counts each change once; a device that stays present leaves
    // the count alone.
    if (!present && ThisControllerIsConnected[i]) {
      ThisControllerIsConnected[i] = false;
      --NumberOfConnectedControllers;
    } else if (present && !ThisControllerIsConnected[i]) {
      ThisControllerIsConnected[i] = true;
      ++NumberOfConnectedControllers;
    }
  }
}

void ControllerDetector::Register() {
  engine::TypeRegistry::Instance()
      .Add<ControllerDetector, engine::Behaviour>("ControllerDetector")
      .Static("NumberOfConnectedControllers", &ControllerDetector::NumberOfConnectedControllers)
      .Static("ThisControllerIsConnected", &ControllerDetector::ThisControllerIsConnected)
      .Working("timer", &ControllerDetector::timer);
}
