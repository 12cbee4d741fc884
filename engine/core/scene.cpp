#include "engine/core/scene.h"

#include "engine/core/runtime.h"

#include <algorithm>

namespace engine {

Scene::Scene(Runtime* runtime, std::string name, int buildIndex)
    : runtime_(runtime), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
  self_.reset();  // handles read as none while the scene comes down
  // Objects go first: their components may still reach the scene's module data.
  objects_.clear();
  data_.clear();
}

GameObject& Scene::CreateObject(std::string objectName, Transform* parent) {
  auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(objectName)));
  GameObject& go = *object;
  if (parent) {
    // Keep parents before children in scene order: insert after the parent's last descendant.
    auto last =
        std::find_if(objects_.begin(), objects_.end(), [&](const auto& o) { return o.get() == &parent->gameObject(); });
    auto it = last == objects_.end() ? objects_.end() : std::next(last);
    while (it != objects_.end() && (*it)->transform().IsChildOf(*parent)) ++it;
    objects_.insert(it, std::move(object));
    go.transform().SetParent(parent, false);
  } else {
    objects_.push_back(std::move(object));
    go.RefreshActivation();
  }
  return go;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> roots;
  for (const auto& o : objects_)
    if (!o->transform().parent() && !o->destroyed_) roots.push_back(o.get());
  return roots;
}

void Scene::Register(Component& component) {
  if (component.As<Transform>()) return;  // transforms have no moments
  component.slot_ = components_.size();
  components_.push_back(&component);
  for (int m = 0; m < kFrameMoments; ++m)
    if (!momentSlots_[m].stale && (component.frameMoments() & (1 << m)))
      momentSlots_[m].slots.push_back(component.slot_);
  detail::NoteStartableChange();
  for (auto& [type, view] : views_)
    if (!view->stale) view->Add(component);
}

void Scene::MarkViewsStale() {
  for (auto& [type, view] : views_) view->stale = true;
  MarkMomentsStale();
}

void Scene::MarkMomentsStale() {
  for (MomentSlots& m : momentSlots_) m.stale = true;
}

const std::vector<size_t>& Scene::SlotsWith(std::uint8_t moment) {
  int m = 0;
  while (m + 1 < kFrameMoments && !(moment & (1 << m))) ++m;
  if (momentSlots_[m].stale) {
    // Every stale list in one walk: a compaction makes them all stale at once.
    bool stale[kFrameMoments];
    for (int k = 0; k < kFrameMoments; ++k) {
      stale[k] = momentSlots_[k].stale;
      if (stale[k]) momentSlots_[k].slots.clear();
    }
    for (size_t i = 0; i < components_.size(); ++i) {
      if (!components_[i]) continue;
      const std::uint8_t has = components_[i]->frameMoments();
      for (int k = 0; k < kFrameMoments; ++k)
        if (stale[k] && (has & (1 << k))) momentSlots_[k].slots.push_back(i);
    }
    for (MomentSlots& list : momentSlots_) list.stale = false;
  }
  return momentSlots_[m].slots;
}

void Scene::Unregister(Component& component) {
  const size_t slot = component.slot_;
  if (slot < components_.size() && components_[slot] == &component) {
    components_[slot] = nullptr;
    ++holes_;
    for (auto& [type, view] : views_)
      if (!view->stale) view->Remove(component);
  }
  component.slot_ = static_cast<size_t>(-1);
}

void Scene::AdoptAll(Scene& from, bool activate) {
  if (&from == this) return;
  std::vector<GameObject*> roots;
  for (auto& o : from.objects_) {
    if (o->destroyed_) continue;
    o->scene_ = this;
    if (!o->transform().parent()) roots.push_back(o.get());
    objects_.push_back(std::move(o));
  }
  from.objects_.clear();
  for (Component* c : from.components_) {
    if (!c) continue;
    c->slot_ = components_.size();
    components_.push_back(c);
  }
  from.components_.clear();
  from.holes_ = 0;
  from.MarkViewsStale();
  MarkViewsStale();
  if (activate)
    for (GameObject* root : roots) root->RefreshActivation();
}

void Scene::Adopt(GameObject& root, bool activate) {
  Scene& from = *root.scene_;
  if (&from == this) return;
  // One pass in scene order: the hierarchy moves over, the objects that stay close up.
  std::vector<GameObject*> moving;
  size_t kept = 0;
  for (auto& o : from.objects_) {
    if (o->transform().IsChildOf(root.transform())) {
      moving.push_back(o.get());
      objects_.push_back(std::move(o));
    } else {
      if (&from.objects_[kept] != &o) from.objects_[kept] = std::move(o);
      ++kept;
    }
  }
  from.objects_.resize(kept);
  for (GameObject* go : moving) {
    go->scene_ = this;
    for (const auto& c : go->components_) {
      if (c->destroyed_) continue;
      from.Unregister(*c);
      Register(*c);
    }
  }
  if (activate) root.RefreshActivation();
}

void Scene::ActivateAll() {
  // First every object the file makes active becomes active in hierarchy, so the
  // first Awake or OnEnable already sees the whole scene (a level controller
  // listing its monsters finds those after it in the file). Parents come before
  // their children in scene order. Copy: Awake may create objects, which then
  // run their own moments.
  std::vector<GameObject*> order;
  for (const auto& o : objects_) {
    GameObject* go = o.get();
    if (go->destroyed_) continue;
    const Transform* parent = go->transform().parent();
    go->activeInHierarchy_ = isLive() && go->activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (go->activeInHierarchy_) order.push_back(go);
  }
  // Then the moments in file order. A moment may deactivate or destroy an object
  // not yet reached; that object then gets none.
  for (GameObject* go : order)
    for (size_t i = 0; i < go->components_.size() && go->activeInHierarchy_ && !go->destroyed_; ++i)
      Runtime::Wake(*go->components_[i]);
}

void Scene::Sweep() {
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->destroyed_; }),
                 objects_.end());
  if (holes_ > 0) {
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->slot_ = i;
    holes_ = 0;
    MarkMomentsStale();
  }
}

}  // namespace engine
