#pragma once

#include "engine/core/component.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/serial/type_registry.h"
#include "game/input/type_name.h"

#include <typeinfo>

/// The single access point of a component class T (T derives from
/// Singleton<T>): the first T created is the instance; a later one created
/// while it lives removes its own object. Derived classes extend the creation
/// step by overriding Awake and calling Singleton<T>::Awake first.
template <class T>
class Singleton : public engine::Behaviour {
 public:
  /// Turns on the log lines of the creation step; off unless set.
  static inline bool verbose = false;
  /// Set with the scene: the instance's object survives scene loads.
  bool keepAlive = false;

  /// The instance: the one registered, else the scene's T, else a T on a new
  /// object named after T's type. Never none while a scene is running.
  static T* instance() {
    if (!_instance) _instance = engine::FindObjectOfType<T>();
    if (!_instance) {
      engine::GameObject& object = engine::CreateGameObject(FullTypeName(typeid(T)));
      T& created = object.AddComponent<T>();
      if (!_instance) _instance = &created;
    }
    return _instance.get();
  }
  /// Whether an instance exists now.
  static bool isInstanceAlive() { return static_cast<bool>(_instance); }

  void Awake() override {
    if (T* existing = _instance.get(); existing && static_cast<Singleton*>(existing) != this) {
      if (verbose)
        engine::Debug::Log("SingleAccessPoint, Destroy duplicate instance " + gameObject().name + " of " +
                           existing->gameObject().name);
      engine::Destroy(&gameObject());
      return;
    }
    _instance = GetComponent<T>();
    if (_instance && keepAlive) engine::DontDestroyOnLoad(&gameObject());
    if (!_instance) {
      if (verbose)
        engine::Debug::LogError("SingleAccessPoint<" + ShortTypeName(typeid(T)) + "> Instance null in Awake");
    } else if (verbose) {
      engine::Debug::Log("SingleAccessPoint instance found " + ShortTypeName(typeid(*_instance.get())));
    }
  }

  /// Adds the base's fields to the registration of T.
  static void Reflect(engine::TypeBuilder<T>& type) {
    type.Field("keepAlive", static_cast<bool T::*>(&Singleton::keepAlive))
        .Static("verbose", &Singleton::verbose)
        .Static("_instance", &Singleton::_instance);
  }

 protected:
  Singleton() = default;

  /// The single instance; none once it is destroyed.
  static inline engine::Ref<T> _instance;
};
