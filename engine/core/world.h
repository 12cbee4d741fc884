#pragma once

// Look-ups and object operations on the running runtime, as components use them.

#include "engine/core/runtime.h"

#include <string>
#include <vector>

namespace engine {

/// A new active object at the end of the active scene.
GameObject& CreateGameObject(const std::string& name);

/// Destroys at the end of this frame, or of the first frame `seconds` later.
void Destroy(Object* object, float seconds = 0);
/// Keeps the object's hierarchy through scene loads.
void DontDestroyOnLoad(GameObject* object);

/// The first active object with that tag, in scene order, or nullptr.
GameObject* FindWithTag(const std::string& tag);
std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
/// The first active object with that name, or nullptr.
GameObject* FindObjectByName(const std::string& name);

/// The first component of type T, enabled or not, on an active object of any
/// loaded scene, in scene order.
template <class T>
T* FindObjectOfType() {
  Runtime* runtime = Runtime::Current();
  if (!runtime) return nullptr;
  for (Scene* scene : runtime->loadedScenes()) {
    // The typed view says quickly whether there is one, and which when there is only one.
    const std::vector<T*>& candidates = scene->ComponentsOf<T>();
    T* only = nullptr;
    int active = 0;
    for (T* t : candidates)
      if (t->gameObject().activeInHierarchy() && ++active == 1) only = t;
    if (active == 1) return only;
    if (active == 0) continue;
    for (const auto& go : scene->objects())
      if (go->activeInHierarchy())
        if (T* t = go->GetComponent<T>()) return t;
  }
  return nullptr;
}

/// Every such component.
template <class T>
std::vector<T*> FindObjectsOfType() {
  std::vector<T*> out;
  Runtime* runtime = Runtime::Current();
  if (!runtime) return out;
  for (Scene* scene : runtime->loadedScenes())
    for (const auto& go : scene->objects())
      if (go->activeInHierarchy())
        for (T* t : go->GetComponents<T>()) out.push_back(t);
  return out;
}

}  // namespace engine
