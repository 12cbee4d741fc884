#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Scene;

/// An object of a scene: a name, a tag, an active flag, a transform and an
/// ordered list of components. Created through Scene::CreateObject.
class GameObject final : public Object {
 public:
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  /// The id of the scene file's entry this object came from ("" when made in
  /// code); clones get an id of their own.
  std::string id;

  Transform& transform() const { return *transform_; }
  Scene& scene() const { return *scene_; }

  /// The object's own active flag.
  bool activeSelf() const { return activeSelf_; }
  /// Active and every parent active.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Sets the own flag; Awake/OnEnable or OnDisable follow at once for every
  /// component whose state changes, children included.
  void SetActive(bool active);

  bool CompareTag(const std::string& other) const { return tag == other; }

  /// Adds a component of type T; where the object is active in a running scene
  /// its Awake and OnEnable run inside this call.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = Component::MadeAs(std::make_unique<T>(std::forward<Args>(args)...));
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }
  /// Adds an already made component (the loader's path for types named in files).
  Component& AddComponent(std::unique_ptr<Component> component);

  /// The first component of type T (or derived), or nullptr.
  template <class T>
  T* GetComponent() const {
    // Answers are remembered until the component list changes: type tests are
    // the dear part of a look-up, and the same few are asked every frame.
    const std::type_info* key = &typeid(T);
    for (const Lookup& l : lookups_)
      if (l.type == key) return static_cast<T*>(l.found);
    T* found = nullptr;
    for (const auto& c : components_)
      if (auto* t = c->template As<T>(); t && !c->destroyed_) {
        found = t;
        break;
      }
    lookups_.push_back({key, found});
    return found;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = c->template As<T>(); t && !c->destroyed_) out.push_back(t);
    return out;
  }
  /// Depth first through this object and its children; inactive children only
  /// when `includeInactive`.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children()) {
      GameObject& go = child->gameObject();
      if (!includeInactive && !go.activeInHierarchy()) continue;
      if (auto* t = go.GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent())
      if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Changes whenever a component is added to or removed from this object or one
  /// below it, or a child below it comes, goes or moves among its siblings; lets a
  /// module keep what it gathers from a hierarchy until the hierarchy changes.
  std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }

 private:
  friend class Scene;
  friend class Transform;
  friend class Runtime;

  explicit GameObject(Scene& scene, std::string objectName);
  void Attach(std::unique_ptr<Component> component);
  void OnParentChanged();
  /// Brings the cached hierarchy flag up to date and runs the hooks that follow.
  void RefreshActivation();
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_->children()) {
      GameObject& go = child->gameObject();
      if (includeInactive || go.activeInHierarchy()) go.CollectInChildren<T>(out, includeInactive);
    }
  }

  /// The component list changed: forgets remembered look-ups and moves the
  /// hierarchy versions on.
  void ComponentsChanged();
  /// Moves the hierarchy version of this object and of every parent on.
  void HierarchyChanged();

  struct Lookup {
    const std::type_info* type;
    void* found;
  };
  mutable std::vector<Lookup> lookups_;
  Scene* scene_;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::uint64_t hierarchyVersion_ = 1;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyed_ = false;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

}  // namespace engine
