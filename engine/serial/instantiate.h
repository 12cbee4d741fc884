#pragma once

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {

/// Deep-copies `original`'s hierarchy into `scene` under `parent`: each
/// component's authored fields are copied, references into the copied hierarchy
/// are remapped to the copies, working state starts from its initial values.
/// In a running scene the copies' Awake and OnEnable run inside the call.
GameObject& CloneInto(const GameObject& original, Scene& scene, Transform* parent, const Vector3* position = nullptr,
                      const Quaternion* rotation = nullptr);

/// A copy of a template or scene object in the active scene, named
/// "<name>(Clone)", at the original's pose.
GameObject* Instantiate(const GameObject* original);
/// The same at a world position and rotation, under `parent` when given.
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
/// The same under `parent`, keeping the original's local pose.
GameObject* Instantiate(const GameObject* original, Transform* parent);

/// Copies the object a component sits on and returns the copy's matching component.
template <class T>
T* Instantiate(const T* component, const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr) {
  if (!component) return nullptr;
  const GameObject& go = component->gameObject();
  size_t index = 0;
  for (; index < go.components().size(); ++index)
    if (go.components()[index].get() == component) break;
  GameObject* copy = Instantiate(&go, position, rotation, parent);
  return copy && index < copy->components().size() ? dynamic_cast<T*>(copy->components()[index].get()) : nullptr;
}

}  // namespace engine
