/*
 * Builds an object around its transform, attaches components and spreads activation down the tree.
 * The effective active flag is cached: RefreshActivation recomputes it from the scene, the
 * object's own flags and the parent's cached flag, and only a change wakes the components or puts
 * them to sleep and goes on to the children.
 */
#include "engine/core/game_object.h"

#include "engine/core/hooks.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string objectName) : name(std::move(objectName)), scene_(&scene) {
  auto transform = std::unique_ptr<Transform>(new Transform());
  transform_ = transform.get();
  transform_->gameObject_ = this;
  components_.push_back(std::move(transform));
  scene_->Register(*transform_);
}

GameObject::~GameObject() {
  // Children first, so no component outlives the objects it hangs from.
  for (auto it = components_.rbegin(); it != components_.rend(); ++it) it->reset();
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component& ref = *component;
  Attach(std::move(component));
  return ref;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.gameObject_ = this;
  components_.push_back(std::move(component));
  // Remembered look-ups are dropped before the component wakes; otherwise a null remembered
  // earlier would hide it from a GetComponent in its own Awake.
  ComponentsChanged();
  scene_->Register(c);
  if (activeInHierarchy_) Runtime::Wake(c);
}

void GameObject::ComponentsChanged() {
  lookups_.clear();
  HierarchyChanged();
}

void GameObject::HierarchyChanged() {
  for (Transform* t = transform_; t; t = t->parent()) ++t->gameObject().hierarchyVersion_;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActivation();
}

void GameObject::OnParentChanged() { RefreshActivation(); }

void GameObject::RefreshActivation() {
  const Transform* parent = transform_->parent();
  const bool now =
      scene_->isLive() && activeSelf_ && !destroyed_ && (!parent || parent->gameObject().activeInHierarchy_);
  if (now == activeInHierarchy_) return;
  // Stored before the hooks run, so they see the new state. A hook that flips it back runs a
  // nested refresh, and the loop below then stops.
  activeInHierarchy_ = now;
  // Index loops: a moment may add components, which then run their own moments.
  for (size_t i = 0; i < components_.size() && activeInHierarchy_ == now; ++i) {
    Component& c = *components_[i];
    if (now) Runtime::Wake(c);
    else Runtime::Sleep(c);
  }
  if (!now && scene_->runtime()) scene_->runtime()->OnDeactivated(*this);
  // A copy, because hooks run by the children may change the child list during this walk.
  const std::vector<Transform*> children = transform_->children();
  for (Transform* child : children) child->gameObject().RefreshActivation();
}

}  // namespace engine
