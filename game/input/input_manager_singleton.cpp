/*
 * Ties the static pads to a component's life: Awake builds them, so that the first Update already
 * finds pads to refresh.
 */
#include "game/input/input_manager_singleton.h"

#include "engine/serial/type_registry.h"
#include "game/input/input_manager.h"

void InputManagerSingleton::Awake() { InputManager::Initialize(); }

void InputManagerSingleton::Update() { InputManager::UpdateControllers(); }

void InputManagerSingleton::Register() {
  engine::TypeRegistry::Instance().Add<InputManagerSingleton, engine::Behaviour>("InputManagerSingleton");
}
