/*
 * Supplies a component whose callbacks each append "label.Moment" to one process-wide list, so
 * tests can compare the order of calls across objects. Tests clear the list between checks and
 * call Register before loading a scene that names Probe as a type.
 */
#pragma once

// A component that records its moments, for lifecycle tests.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/serial/type_registry.h"

#include <string>
#include <vector>

namespace vantor::testing {

/// Every moment of every probe, in the order they ran: "name.Moment".
inline std::vector<std::string>& Moments() {
  // A static in an inline function gives all source files the same list, built on first use.
  static std::vector<std::string> moments;
  return moments;
}

class Probe : public engine::Behaviour {
 public:
  // Read at each record, so moments that ran before the label was changed keep the old one.
  std::string label = "probe";
  engine::Ref<engine::GameObject> other;
  int counter = 0;  // working state

  void Awake() override { Record("Awake"); }
  void OnEnable() override { Record("OnEnable"); }
  void Start() override { Record("Start"); }
  void FixedUpdate() override { Record("FixedUpdate"); }
  void Update() override { Record("Update"); }
  void LateUpdate() override { Record("LateUpdate"); }
  void OnDisable() override { Record("OnDisable"); }
  void OnDestroy() override { Record("OnDestroy"); }
  void Bump() { ++counter; }
  void Add(int amount) { counter += amount; }

  void Record(const std::string& moment) { Moments().push_back(label + "." + moment); }

  static void Register() {
    engine::TypeRegistry::Instance()
        .Add<Probe, engine::Behaviour>("Probe")
        .Field("label", &Probe::label)
        .Field("other", &Probe::other)
        .Working("counter", &Probe::counter)
        .Method("Bump", &Probe::Bump)
        .Method("Add", &Probe::Add);
  }
};

}  // namespace vantor::testing
