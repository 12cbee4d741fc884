#pragma once

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"

#include <string>
#include <vector>

namespace engine {

/// Plays the states of its controller on its object: sprite frames on the
/// object's SpriteRenderer, property curves, animation events; moves between
/// states on triggers, bools, floats and exit times. Switched off, it holds still.
class Animator : public Behaviour {
 public:
  ControllerHandle controller;

  /// Sets a trigger; it stays set until a transition uses it (or ResetTrigger).
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  void SetBool(const std::string& name, bool value);
  void SetFloat(const std::string& name, float value);
  bool GetBool(const std::string& name) const;
  float GetFloat(const std::string& name) const;
  /// Jumps to a state by name, from its start; an unknown name is a warning.
  void Play(const std::string& state);

  /// The current state's name ("" without a controller).
  std::string currentStateName() const;
  /// Seconds spent in the current state.
  float stateTime() const { return time_; }

  /// Advances by `dt` seconds: events passed, transitions, then the pose (the engine calls it after LateUpdate).
  void Advance(float dt);

 private:
  bool Ready();
  int Parameter(const std::string& name, AnimatorParameterType type) const;
  bool Passes(const AnimatorTransition& t) const;
  void Enter(int state);
  void FireEvents(float from, float to, bool inclusiveFrom);
  void Apply();
  void ApplyProperty(const AnimatedProperty& p, float value);

  const AnimatorController* bound_ = nullptr;
  std::vector<float> floats_;
  std::vector<bool> bools_;  // bools and triggers
  int state_ = -1;
  float time_ = 0;
};

}  // namespace engine
