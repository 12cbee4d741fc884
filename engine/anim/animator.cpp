/*
 * Runs a controller's state machine for one object and writes the resulting pose to its
 * components. Advance moves the state's clock, fires the events passed, tries the transitions and
 * then applies frames and curves; Play enters a state and applies its pose at once. Parameter
 * values lie in two arrays indexed like the controller's parameter list, and Ready rebuilds them
 * when another controller is assigned. Code that touches the arrays or the state index must
 * therefore run after Ready has succeeded. Events and properties reach components through the type
 * registry, by name.
 */
#include "engine/anim/animator.h"

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/serial/binding.h"

#include <cmath>

namespace engine {

// Binds on first use and again when the controller pointer changes: parameters return to their
// defaults and state_ becomes -1, which makes the next Advance enter the default state. The
// setters call this too, so a value set before the first Advance survives it.
bool Animator::Ready() {
  if (!controller) return false;
  if (bound_ != controller.get()) {
    bound_ = controller.get();
    floats_.assign(bound_->parameters.size(), 0);
    bools_.assign(bound_->parameters.size(), false);
    for (size_t i = 0; i < bound_->parameters.size(); ++i) {
      floats_[i] = bound_->parameters[i].defaultFloat;
      bools_[i] = bound_->parameters[i].defaultBool;
    }
    state_ = -1;
  }
  return true;
}

// A parameter of another type gets the same warning and -1 as an unknown name, so the callers need
// a single check.
int Animator::Parameter(const std::string& name, AnimatorParameterType type) const {
  const int i = controller ? controller->FindParameter(name) : -1;
  if (i < 0 || controller->parameters[static_cast<size_t>(i)].type != type) {
    Debug::LogWarning("Animator on '" + gameObject().name + "': parameter '" + name + "' does not exist");
    return -1;
  }
  return i;
}

void Animator::SetTrigger(const std::string& name) {
  if (!Ready()) return;
  if (int i = Parameter(name, AnimatorParameterType::Trigger); i >= 0) bools_[static_cast<size_t>(i)] = true;
}

void Animator::ResetTrigger(const std::string& name) {
  if (!Ready()) return;
  if (int i = Parameter(name, AnimatorParameterType::Trigger); i >= 0) bools_[static_cast<size_t>(i)] = false;
}

void Animator::SetBool(const std::string& name, bool value) {
  if (!Ready()) return;
  if (int i = Parameter(name, AnimatorParameterType::Bool); i >= 0) bools_[static_cast<size_t>(i)] = value;
}

void Animator::SetFloat(const std::string& name, float value) {
  if (!Ready()) return;
  if (int i = Parameter(name, AnimatorParameterType::Float); i >= 0) floats_[static_cast<size_t>(i)] = value;
}

bool Animator::GetBool(const std::string& name) const {
  // A const getter cannot bind, so until Ready has bound this controller the answer is false,
  // whatever the parameter's default.
  const int i = controller && bound_ == controller.get() ? Parameter(name, AnimatorParameterType::Bool) : -1;
  return i >= 0 && bools_[static_cast<size_t>(i)];
}

float Animator::GetFloat(const std::string& name) const {
  const int i = controller && bound_ == controller.get() ? Parameter(name, AnimatorParameterType::Float) : -1;
  return i >= 0 ? floats_[static_cast<size_t>(i)] : 0.0f;
}

void Animator::Play(const std::string& state) {
  if (!Ready()) return;
  const int s = controller->FindState(state);
  if (s < 0) {
    Debug::LogWarning("Animator on '" + gameObject().name + "': no state '" + state + "'");
    return;
  }
  Enter(s);
  Apply();
}

std::string Animator::currentStateName() const {
  // With no state entered yet, this names the default state, the one the next Advance will enter.
  if (!controller || state_ < 0 || bound_ != controller.get())
    return controller ? controller->states[static_cast<size_t>(controller->defaultState)].name : "";
  return controller->states[static_cast<size_t>(state_)].name;
}

bool Animator::Passes(const AnimatorTransition& t) const {
  const AnimatorState& s = controller->states[static_cast<size_t>(state_)];
  // time_ is not wrapped for looping states, so exit times may count cycles: with length 2, an
  // exitTime of 0.75 passes from 1.5 s and one of 1.5 from 3 s. The small tolerance absorbs
  // rounding in the summed time.
  if (t.exitTime >= 0 && time_ / s.length + 1e-5f < t.exitTime) return false;
  for (const AnimatorCondition& c : t.conditions) {
    const auto p = static_cast<size_t>(c.parameter);
    switch (c.mode) {
      case AnimatorCondition::Mode::Trigger:
        if (!bools_[p]) return false;
        break;
      case AnimatorCondition::Mode::Equals:
        if (bools_[p] != c.value) return false;
        break;
      case AnimatorCondition::Mode::Greater:
        if (!(floats_[p] > c.threshold)) return false;
        break;
      case AnimatorCondition::Mode::Less:
        if (!(floats_[p] < c.threshold)) return false;
        break;
    }
  }
  return true;
}

void Animator::Enter(int state) {
  state_ = state;
  time_ = 0;
  // Later calls leave out the start of their range, so events at time 0 have to fire here.
  FireEvents(0, 0, true);
}

// Fires the events in the range after `from` up to and including `to`. Consecutive frames share a
// border, and leaving out the start keeps an event on it from firing twice.
void Animator::FireEvents(float from, float to, bool inclusiveFrom) {
  const AnimatorState& s = controller->states[static_cast<size_t>(state_)];
  for (const AnimationEventSpec& e : s.events) {
    // Looping states pass each event once per cycle.
    const float period = s.loop ? s.length : 0;
    // Steps through the event's occurrences from the first cycle on. With length 1 and an event at
    // 0.25, a frame from 1.2 to 1.3 skips 0.25 and fires at 1.25; a long frame can fire several
    // cycles' worth.
    for (float at = e.time; at <= to + 1e-6f; at += period) {
      if (at > from + 1e-6f || (inclusiveFrom && at >= from - 1e-6f)) {
        bool received = false;
        for (const auto& component : gameObject().components()) {
          const TypeInfo* type = TypeRegistry::Instance().Of(*component);
          if (!type || (!e.component.empty() && type->name != e.component) || !type->FindMethod(e.function)) continue;
          received = true;
          CallByName(*component, e.function, e.arg);
        }
        if (!received)
          Debug::LogWarning("Animation event '" + e.function + "' of state '" + s.name + "' has no receiver on '" +
                            gameObject().name + "'");
      }
      if (period <= 0) break;
    }
  }
}

void Animator::Advance(float dt) {
  if (!Ready()) return;
  if (state_ < 0) {
    Enter(controller->defaultState);
  } else {
    const float before = time_;
    time_ += dt;
    // Events come before transitions, so a trigger set by an event can cause a transition in the
    // same call.
    FireEvents(before, time_, false);
  }
  if (!gameObject().activeInHierarchy()) return;  // an event may have switched the object off
  const auto tryAll = [this](const std::vector<AnimatorTransition>& list) {
    for (const AnimatorTransition& t : list)
      if (Passes(t)) {
        // Uses up just the triggers this transition tests. They are cleared before Enter, so an
        // event at time 0 of the new state can set one again for a later call.
        for (const AnimatorCondition& c : t.conditions)
          if (c.mode == AnimatorCondition::Mode::Trigger) bools_[static_cast<size_t>(c.parameter)] = false;
        Enter(t.to);
        return true;
      }
    return false;
  };
  // The first passing transition in list order wins, and at most one is taken per call. The
  // state's own list is tried when no any-state transition fired.
  if (!tryAll(controller->anyState)) tryAll(controller->states[static_cast<size_t>(state_)].transitions);
  Apply();
}

void Animator::Apply() {
  const AnimatorState& s = controller->states[static_cast<size_t>(state_)];
  const float t = s.loop ? std::fmod(time_, s.length) : std::min(time_, s.length);
  if (!s.frames.empty()) {
    if (auto* sr = GetComponent<SpriteRenderer>()) {
      const auto n = static_cast<long>(s.frames.size());
      // Frames wrap by their own count, not by the state's length. With 4 frames at 12 per second,
      // 0.5 s gives frame 6: a looping state shows 6 % 4 = 2, another holds the last, 3.
      long frame = static_cast<long>(std::floor(time_ * s.frameRate));
      frame = s.loop ? frame % n : std::min(frame, n - 1);
      sr->sprite = s.frames[static_cast<size_t>(frame)];
    }
  }
  for (const AnimatedProperty& p : s.curves) ApplyProperty(p, p.curve.Evaluate(t));
}

void Animator::ApplyProperty(const AnimatedProperty& p, float value) {
  Transform& tr = transform();
  const std::string& name = p.property;
  // Gives 0, 1 or 2 for the prefix followed by exactly one of x, y, z, else -1. "position.x" gives
  // 0; "position.xy" fails on its length.
  const auto axis = [&](const char* prefix) -> int {
    const std::string pre(prefix);
    if (name.size() != pre.size() + 1 || name.compare(0, pre.size(), pre) != 0) return -1;
    const char c = name.back();
    return c == 'x' ? 0 : c == 'y' ? 1 : c == 'z' ? 2 : -1;
  };
  if (int a = axis("position."); a >= 0) {
    // Reads the whole vector and changes one axis, so separate curves can drive x and y without
    // overwriting each other.
    Vector3 v = tr.localPosition();
    v[a] = value;
    tr.SetLocalPosition(v);
  } else if (int b = axis("scale."); b >= 0) {
    Vector3 v = tr.localScale();
    v[b] = value;
    tr.SetLocalScale(v);
  } else if (name == "rotation") {
    tr.SetLocalRotation(mathf::RotationZ(value));
  } else if (name.rfind("color.", 0) == 0 && name.size() == 7) {
    if (auto* r = GetComponent<Renderer>()) {
      const char c = name.back();
      (c == 'r' ? r->color.r : c == 'g' ? r->color.g : c == 'b' ? r->color.b : r->color.a) = value;
    }
  } else if (const auto dot = name.find('.'); dot != std::string::npos) {
    // Reached after the built-in names, so those win over a component type of the same name.
    const std::string typeName = name.substr(0, dot), field = name.substr(dot + 1);
    for (const auto& component : gameObject().components()) {
      const TypeInfo* type = TypeRegistry::Instance().Of(*component);
      if (!type || type->name != typeName) continue;
      if (const FieldInfo* f = type->FindField(field)) {
        ReadContext ctx;
        try {
          // Goes through the field's own reader as JSON, as loaded content does. A refused value
          // becomes a warning, and the remaining curves still apply.
          f->read(*component, Json(value), ctx);
          detail::NoteStartableChange();  // "Behaviour.enabled" may have switched it on
        } catch (const ContentError& e) {
          Debug::LogWarning("Animated property '" + name + "': " + e.what());
        }
      }
    }
  }
}

}  // namespace engine
