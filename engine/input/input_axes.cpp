/*
 * Turns keys, mouse movement and pad axes into named axis values and button answers. Load builds
 * the entries and a name index into them, and Update must then run once per frame to refresh each
 * entry's raw and smoothed value. The axis getters only read what the last Update stored, while
 * the button getters ask the given input state directly and need no Update. When nothing is held,
 * moved or connected and all values are 0, Update returns early.
 */
#include "engine/input/input_axes.h"

#include "engine/core/debug.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Lands exactly on the target once it is within one step, so a value cannot overshoot or hover
// around it: 0.9 towards 1 with a step of 0.25 gives 1. This also lets resting axes reach a true
// 0, which Update tests for.
float MoveTowards(float current, float target, float maxStep) {
  if (std::fabs(target - current) <= maxStep) return target;
  return current + (target > current ? maxStep : -maxStep);
}

float Sign(float v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; }

/// A pad value with the dead zone cut out and the rest stretched back to 0..1.
float DeadZone(float v, float dead) {
  // With a dead zone of 0.2, an input of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, so values start from 0
  // at the zone's edge without a jump. The test for 1 or more keeps the divisor above 0.
  const float magnitude = std::fabs(v);
  if (magnitude < dead || dead >= 1) return 0;
  return Sign(v) * (magnitude - dead) / (1 - dead);
}

// The pointers lead into the given axis, so use them only while that entry stays in place.
std::vector<const std::string*> Buttons(const InputAxis& a) {
  std::vector<const std::string*> out;
  for (const std::string* b : {&a.negativeButton, &a.positiveButton, &a.altNegativeButton, &a.altPositiveButton})
    if (!b->empty()) out.push_back(b);
  return out;
}

}  // namespace

void InputAxes::Load(const AxisSettings& settings) {
  entries_.clear();
  byName_.clear();
  // Makes the next Update run in full, since the rest state belonged to the old entries.
  atRest_ = false;
  negativeGravity_ = false;
  for (const InputAxis& axis : settings.axes()) {
    if (axis.gravity < 0) negativeGravity_ = true;
    // Stores the index the entry is about to get, so this line must come before the push. Indices
    // stay right when the vector reallocates, where pointers would not.
    byName_[axis.name].push_back(entries_.size());
    entries_.push_back({axis, 0, 0});
  }
}

float InputAxes::ReadRaw(const InputAxis& a, const InputState& state, Idle idle) {
  float v = 0;
  switch (a.type) {
    case InputAxis::Type::KeyOrMouseButton: {
      // With nothing held (most frames) no name needs looking up.
      const bool positive = !idle.noKey && ((!a.positiveButton.empty() && state.GetKey(a.positiveButton)) ||
                                            (!a.altPositiveButton.empty() && state.GetKey(a.altPositiveButton)));
      const bool negative = !idle.noKey && ((!a.negativeButton.empty() && state.GetKey(a.negativeButton)) ||
                                            (!a.altNegativeButton.empty() && state.GetKey(a.altNegativeButton)));
      // Opposite buttons held together cancel out to 0.
      v = (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
      break;
    }
    case InputAxis::Type::MouseMovement: {
      const float delta = a.axis == 0   ? state.pointerDelta().x
                          : a.axis == 1 ? state.pointerDelta().y
                          : a.axis == 2 ? state.scrollDelta()
                                        : 0.0f;
      v = delta * a.sensitivity;
      break;
    }
    case InputAxis::Type::JoystickAxis: {
      float pad = 0;
      if (idle.noPad) {
        // No pad: every axis of every slot reads 0.
      } else if (a.joyNum > 0) {
        pad = state.JoystickAxis(a.joyNum, a.axis);
      } else {
        // Slots past the pads opened so far read 0.
        const auto opened = static_cast<int>(state.joystickNames().size());
        // The strongest pad wins with its sign kept: 0.3 and -0.7 give -0.7. On a tie the lower
        // slot stays.
        for (int j = 1; j <= opened; ++j) {
          const float candidate = state.JoystickAxis(j, a.axis);
          if (std::fabs(candidate) > std::fabs(pad)) pad = candidate;
        }
      }
      v = DeadZone(pad, a.dead) * a.sensitivity;
      break;
    }
  }
  return a.invert ? -v : v;
}

void InputAxes::Update(const InputState& state, float dt) {
  const Idle idle{!state.anyKey(), !state.anyJoystickConnected()};
  // A connected pad rules out the shortcut even when its sticks are centred, because its axes are
  // not read here.
  const bool still = idle.noKey && idle.noPad && state.pointerDelta() == Vector2{0, 0} && state.scrollDelta() == 0;
  // Every axis at rest and nothing that moves one: this update would leave them all at 0.
  if (still && atRest_ && dt >= 0) return;
  bool rest = still && !negativeGravity_;
  for (Entry& e : entries_) {
    e.raw = ReadRaw(e.axis, state, idle);
    if (e.axis.type != InputAxis::Type::KeyOrMouseButton) {
      // Mouse and pad values skip smoothing, so GetAxis and GetAxisRaw agree for them.
      e.value = e.raw;
      continue;
    }
    if (e.raw != 0) {
      // With value 0.8, raw -1, sensitivity 3 and dt 0.1, snap gives -0.3 this frame. Without it
      // the value only falls to 0.5.
      if (e.axis.snap && e.value != 0 && Sign(e.value) != Sign(e.raw)) e.value = 0;
      e.value = MoveTowards(e.value, e.raw, e.axis.sensitivity * dt);
    } else {
      e.value = MoveTowards(e.value, 0, e.axis.gravity * dt);
    }
  }
  // A released key can leave a value still sliding back to 0, so rest is declared only once every
  // entry has arrived there.
  for (const Entry& e : entries_)
    if (!rest || e.value != 0 || e.raw != 0) {
      rest = false;
      break;
    }
  atRest_ = rest;
}

// The set of reported names is shared by axis and button queries and is kept across Load, so a
// name is logged once per object. The returned pointer is good until the next Load.
const std::vector<size_t>* InputAxes::Find(const std::string& name, const char* what) const {
  auto it = byName_.find(name);
  if (it != byName_.end()) return &it->second;
  if (reported_.insert(name).second)
    Debug::LogError(std::string("Input ") + what + " \"" + name +
                    "\" is not set up in ProjectSettings/InputManager.asset");
  return nullptr;
}

// Compares magnitudes but returns the signed value. On a tie the earlier block wins.
float InputAxes::GetAxis(const std::string& name) const {
  const auto* ids = Find(name, "axis");
  if (!ids) return 0;
  float best = 0;
  for (size_t i : *ids)
    if (std::fabs(entries_[i].value) > std::fabs(best)) best = entries_[i].value;
  return best;
}

float InputAxes::GetAxisRaw(const std::string& name) const {
  const auto* ids = Find(name, "axis");
  if (!ids) return 0;
  float best = 0;
  for (size_t i : *ids)
    if (std::fabs(entries_[i].raw) > std::fabs(best)) best = entries_[i].raw;
  return best;
}

bool InputAxes::GetButton(const InputState& state, const std::string& name) const {
  const auto* ids = Find(name, "button");
  if (!ids) return false;
  for (size_t i : *ids)
    for (const std::string* b : Buttons(entries_[i].axis))
      if (state.GetKey(*b)) return true;
  return false;
}

// The scan cannot stop at the first button that went down, because a later one held since an
// earlier frame still turns the answer to false.
bool InputAxes::GetButtonDown(const InputState& state, const std::string& name) const {
  const auto* ids = Find(name, "button");
  if (!ids) return false;
  bool wentDown = false;
  for (size_t i : *ids)
    for (const std::string* b : Buttons(entries_[i].axis)) {
      // A button held since an earlier frame means the name was already down.
      if (state.GetKey(*b) && !state.GetKeyDown(*b)) return false;
      if (state.GetKeyDown(*b)) wentDown = true;
    }
  return wentDown;
}

// With two buttons on a name, releasing one while the other is held gives false. Releasing the
// second then gives true.
bool InputAxes::GetButtonUp(const InputState& state, const std::string& name) const {
  const auto* ids = Find(name, "button");
  if (!ids) return false;
  bool cameUp = false;
  for (size_t i : *ids)
    for (const std::string* b : Buttons(entries_[i].axis)) {
      if (state.GetKey(*b)) return false;
      if (state.GetKeyUp(*b)) cameUp = true;
    }
  return cameUp;
}

}  // namespace engine
