#include "engine/core/runtime.h"

#include "engine/core/debug.h"
#include "engine/core/hooks.h"

#include <algorithm>
#include <cstdlib>

namespace engine {
namespace {
/// Live runtimes in the order they were made; the last is the current one.
/// A runtime leaves wherever it stands, so any order of destruction is fine.
std::vector<Runtime*>& LiveRuntimes() {
  static std::vector<Runtime*> live;
  return live;
}
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

Runtime::Runtime()
    : scheduler_(*this),
      active_(std::make_unique<Scene>(this, "Untitled", -1)),
      survivors_(std::make_unique<Scene>(this, "DontDestroyOnLoad", -1)) {
  LiveRuntimes().push_back(this);
  RefreshLoaded();
}

Runtime::~Runtime() {
  scheduler_.Clear();
  created_.clear();
  active_.reset();
  survivors_.reset();
  // First installed, first gone, as before; a system being destroyed, and those
  // before it, are no longer found.
  for (auto& system : systems_) {
    auto doomed = std::move(system);
    systemCache_.clear();
    doomed.reset();
  }
  systems_.clear();
  std::erase(LiveRuntimes(), this);
}

Runtime* Runtime::Current() {
  const auto& live = LiveRuntimes();
  return live.empty() ? nullptr : live.back();
}

size_t Runtime::NewSystemSlot() {
  static size_t next = 0;
  return next++;
}

int Runtime::BuildIndexOf(const std::string& name) const {
  auto it = std::find(buildList_.begin(), buildList_.end(), name);
  return it == buildList_.end() ? -1 : static_cast<int>(it - buildList_.begin());
}

std::string Runtime::NameOfIndex(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) return {};
  return buildList_[static_cast<size_t>(buildIndex)];
}

std::string Runtime::ResolveName(const std::string& nameOrIndex) const {
  if (!nameOrIndex.empty() && std::all_of(nameOrIndex.begin(), nameOrIndex.end(), ::isdigit))
    return NameOfIndex(std::atoi(nameOrIndex.c_str()));
  return nameOrIndex;
}

// ---- Moments of one component -------------------------------------------------

void Runtime::Wake(Component& c) {
  detail::NoteStartableChange();
  if (c.destroyed_) return;
  GameObject& go = c.gameObject();
  if (!c.awoken_) {
    c.awoken_ = true;
    detail::Guard(c, "Awake", [&] { c.Awake(); });
  }
  if (c.isEnabled() && !c.enabledCalled_ && go.activeInHierarchy() && !c.destroyed_) {
    c.enabledCalled_ = true;
    detail::Guard(c, "OnEnable", [&] { c.OnEnable(); });
  }
}

void Runtime::Sleep(Component& c) {
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  detail::Guard(c, "OnDisable", [&] { c.OnDisable(); });
}

void Runtime::OnDeactivated(GameObject& object) { scheduler_.StopOwnedBy(object); }

// ---- The frame ------------------------------------------------------------------

void Runtime::RefreshLoaded() {
  detail::NoteStartableChange();
  loaded_.clear();
  if (active_) loaded_.push_back(active_.get());
  for (const auto& s : created_) loaded_.push_back(s.get());
  if (survivors_) loaded_.push_back(survivors_.get());
}

template <class F>
void Runtime::ForEachRunning(const char* moment, std::uint8_t bit, F&& call) {
  for (size_t s = 0; s < loaded_.size(); ++s) {
    Scene* scene = loaded_[s];
    // Only components whose type has code for the moment; the others' call would do nothing.
    // Components added during the pass wait for the next frame.
    const std::vector<size_t>& slots = scene->SlotsWith(bit);
    const size_t count = slots.size();
    for (size_t i = 0; i < count && i < slots.size(); ++i) {
      if (slots[i] >= scene->components_.size()) continue;
      Component* c = scene->components_[slots[i]];
      if (!c || !c->started_ || c->destroyed_ || !c->gameObject().activeInHierarchy() || !c->isEnabled()) continue;
      detail::Guard(*c, moment, [&] { call(*c); });
    }
  }
}

void Runtime::RunStarts() {
  // A component becomes ready to start only through a noted change; with none since the last
  // pass, this one would find nothing. Changes made by the Starts below call for another.
  const std::uint64_t changes = detail::StartableChanges();
  if (changes == startsSeen_) return;
  startsSeen_ = changes;
  for (size_t s = 0; s < loaded_.size(); ++s) {
    Scene* scene = loaded_[s];
    for (size_t i = 0; i < scene->components_.size(); ++i) {
      Component* c = scene->components_[i];
      if (!c || c->started_ || !c->awoken_ || c->destroyed_ || !c->isEnabled() || !c->gameObject().activeInHierarchy())
        continue;
      c->started_ = true;
      detail::Guard(*c, "Start", [&] { c->Start(); });
    }
  }
}

void Runtime::Frame(float dt) {
  // The clock.
  ++time_.frameCount;
  time_.unscaledDeltaTime = std::min(dt, time_.maximumDeltaTime);
  time_.unscaledTime += time_.unscaledDeltaTime;
  time_.deltaTime = time_.unscaledDeltaTime * time_.timeScale;
  time_.time += time_.deltaTime;

  // 1. Input.
  for (auto& s : systems_) s->BeginFrame(*this);

  // 2. Physics: as many fixed steps as the accumulated time asks.
  fixedAccumulator_ += time_.deltaTime;
  while (time_.fixedDeltaTime > 0 && fixedAccumulator_ + kTimeEpsilon >= time_.fixedDeltaTime) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    time_.fixedTime += time_.fixedDeltaTime;
    time_.inFixedStep = true;
    RunStarts();
    ForEachRunning("FixedUpdate", detail::kFixedUpdate, [](Component& c) { c.FixedUpdate(); });
    for (auto& s : systems_) s->FixedStep(*this, time_.fixedDeltaTime);
    ++time_.fixedStepCount;
    scheduler_.Resume(RoutineWait::Kind::FixedStep);
    time_.inFixedStep = false;
  }

  // 3. Pointer events.
  for (auto& s : systems_) s->PointerEvents(*this);

  // 4. Start, then Update.
  RunStarts();
  ForEachRunning("Update", detail::kUpdate, [](Component& c) { c.Update(); });

  // 5. Routines, delayed calls, delayed destroys.
  scheduler_.Resume(RoutineWait::Kind::Seconds);
  scheduler_.RunDueCalls();
  for (auto& d : delayedDestroys_) {
    if (d.cell && time_.time + kTimeEpsilon >= d.due) {
      destroys_.push_back(std::move(d.cell));
      d.cell.reset();
    }
  }
  std::erase_if(delayedDestroys_, [](const PendingDestroy& d) { return !d.cell; });

  // 6. LateUpdate, animators, camera rig.
  ForEachRunning("LateUpdate", detail::kLateUpdate, [](Component& c) { c.LateUpdate(); });
  for (auto& s : systems_) s->LateFrame(*this);

  // 7. Rendering.
  for (auto& s : systems_) s->Render(*this);

  // 8. End of frame.
  time_.inEndOfFrame = true;
  scheduler_.Resume(RoutineWait::Kind::EndOfFrame);
  time_.inEndOfFrame = false;

  // 9. Destroys, then the scene load.
  ProcessDestroys();
  ProcessLoads();
  for (auto& s : systems_) s->EndFrame(*this);
}

// ---- Destruction ----------------------------------------------------------------

void Runtime::Destroy(Object& object, float seconds) {
  if (seconds > 0) delayedDestroys_.push_back({object.cell(), time_.time + seconds});
  else destroys_.push_back(object.cell());
}

void Runtime::ProcessDestroys() {
  // Destroy hooks may ask for more destruction; that takes effect in this pass too.
  while (!destroys_.empty()) {
    auto batch = std::move(destroys_);
    destroys_.clear();
    for (const auto& cell : batch) {
      Object* target = cell->object;
      if (!target) continue;
      if (auto* go = dynamic_cast<GameObject*>(target)) DestroyNow(*go);
      else if (auto* c = dynamic_cast<Component*>(target)) DestroyNow(*c);
    }
  }
  // Only a destroyed object or an emptied component slot leaves something to sweep.
  for (Scene* scene : scenes())
    if (objectsDestroyed_ || scene->holes_ > 0) scene->Sweep();
  objectsDestroyed_ = false;
}

void Runtime::DestroyNow(Component& c) {
  if (c.destroyed_) return;
  if (c.As<Transform>()) {
    Debug::LogError("Destroying the transform of \"" + c.gameObject().name +
                    "\" is not possible; destroy the object instead");
    return;
  }
  Sleep(c);
  if (c.awoken_) detail::Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
  c.destroyed_ = true;
  scheduler_.StopOwnedBy(c);
  c.Detach();
  GameObject& go = c.gameObject();
  go.scene().Unregister(c);
  auto& list = go.components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);
  go.ComponentsChanged();
}

void Runtime::DestroyNow(GameObject& root) {
  if (root.destroyed_) return;
  // The whole hierarchy, parents first.
  std::vector<GameObject*> hierarchy{&root};
  for (size_t i = 0; i < hierarchy.size(); ++i)
    for (Transform* child : hierarchy[i]->transform().children())
      if (!child->gameObject().destroyed_) hierarchy.push_back(&child->gameObject());
  for (GameObject* go : hierarchy)
    for (const auto& c : go->components_) Sleep(*c);
  for (GameObject* go : hierarchy) {
    for (const auto& c : go->components_) {
      if (c->awoken_ && !c->destroyed_) detail::Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
    }
  }
  objectsDestroyed_ = true;
  for (GameObject* go : hierarchy) {
    go->destroyed_ = true;
    go->activeInHierarchy_ = false;
    scheduler_.StopOwnedBy(*go);
    for (const auto& c : go->components_) {
      c->destroyed_ = true;
      c->Detach();
      go->scene().Unregister(*c);
    }
    go->ComponentsChanged();
    go->Detach();
  }
  // Unhook from a surviving parent; the children go with the root.
  if (Transform* parent = root.transform().parent()) {
    auto& siblings = parent->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &root.transform()), siblings.end());
    root.transform().parent_ = nullptr;
    root.transform().Touch();  // its world pose no longer goes through the parent
    parent->gameObject().HierarchyChanged();
  }
}

void Runtime::DontDestroyOnLoad(GameObject& object) {
  MoveToScene(object.transform().root().gameObject(), *survivors_);
}

bool Runtime::MoveToScene(GameObject& object, Scene& scene) {
  if (object.transform().parent()) {
    Debug::LogError("\"" + object.name + "\" cannot move to scene '" + scene.name() +
                    "': only objects without a parent move between scenes");
    return false;
  }
  Scene& from = object.scene();
  if (&from == &scene) return true;
  scene.Adopt(object);
  for (auto& s : systems_) s->ObjectMoved(*this, object, from);
  return true;
}

Scene& Runtime::CreateScene(const std::string& name) {
  Scene& scene = *created_.emplace_back(std::make_unique<Scene>(this, name, -1));
  RefreshLoaded();
  return scene;
}

void Runtime::UnloadCreated() {
  // The latest first, so a scene's objects never outlive one made before it.
  while (!created_.empty()) {
    Scene& scene = *created_.back();
    for (auto& s : systems_) s->SceneUnloading(*this, scene);
    for (GameObject* root : scene.GetRootGameObjects()) DestroyNow(*root);
    for (const auto& o : scene.objects())
      if (!o->destroyed_) DestroyNow(*o);
    created_.pop_back();
    RefreshLoaded();
  }
}

// ---- Scene loading ----------------------------------------------------------------

void Runtime::RequestLoad(const std::string& name) { load_ = LoadRequest{name, nullptr}; }

void Runtime::RequestLoad(int buildIndex) {
  const std::string name = NameOfIndex(buildIndex);
  if (name.empty()) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
    return;
  }
  RequestLoad(name);
}

std::shared_ptr<AsyncOperation> Runtime::RequestLoadAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  asyncLoads_.push_back({name, op});
  return op;
}

std::shared_ptr<AsyncOperation> Runtime::RequestLoadAsync(int buildIndex) {
  const std::string name = NameOfIndex(buildIndex);
  if (name.empty()) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
    auto op = std::make_shared<AsyncOperation>();
    op->isDone = true;
    return op;
  }
  return RequestLoadAsync(name);
}

std::unique_ptr<Scene> Runtime::Stage(const std::string& name) {
  const int index = BuildIndexOf(name);
  if (!source_) {
    Debug::LogError("Scene '" + name + "' could not be loaded: no scene source");
    return nullptr;
  }
  auto staged = std::make_unique<Scene>(nullptr, name, index);
  if (!source_->Load(name, *staged)) return nullptr;
  return staged;
}

void Runtime::UnloadActive() {
  UnloadCreated();
  for (auto& s : systems_) s->SceneUnloading(*this, *active_);
  // The whole scene goes: its typed views are gathered again only if a destroy
  // hook asks for one, instead of following every component out one by one.
  active_->MarkViewsStale();
  for (GameObject* root : active_->GetRootGameObjects()) DestroyNow(*root);
  // Objects made by OnDestroy hooks of the old scene go with it too.
  for (const auto& o : active_->objects())
    if (!o->destroyed_) DestroyNow(*o);
  active_.reset();
  RefreshLoaded();
}

void Runtime::Activate(std::unique_ptr<Scene> staged) {
  UnloadActive();
  active_ = std::make_unique<Scene>(this, staged->name(), staged->buildIndex());
  RefreshLoaded();
  active_->AdoptAll(*staged, false);
  active_->ActivateAll();
  for (auto& s : systems_) s->SceneLoaded(*this, *active_);
}

bool Runtime::LoadSceneNow(const std::string& nameOrIndex) {
  const std::string name = ResolveName(nameOrIndex);
  if (name.empty()) {
    Debug::LogError("Scene '" + nameOrIndex + "' is not in the build list");
    return false;
  }
  auto staged = Stage(name);
  if (!staged) return false;
  Activate(std::move(staged));
  return true;
}

Scene& Runtime::ResetActiveScene(const std::string& name, int buildIndex) {
  UnloadActive();
  active_ = std::make_unique<Scene>(this, name, buildIndex);
  RefreshLoaded();
  return *active_;
}

void Runtime::ProcessLoads() {
  if (load_) {
    const std::string name = std::move(load_->name);
    load_.reset();
    if (auto staged = Stage(name)) {
      Activate(std::move(staged));
      // A direct load replaces any background load still under way.
      for (auto& pending : asyncLoads_) pending.async->isDone = true;
      asyncLoads_.clear();
      asyncStaged_.reset();
    }
    return;
  }
  if (asyncLoads_.empty()) return;
  LoadRequest& next = asyncLoads_.front();
  if (!asyncStaged_) {
    asyncStaged_ = Stage(next.name);
    if (!asyncStaged_) {
      next.async->isDone = true;
      asyncLoads_.erase(asyncLoads_.begin());
      return;
    }
    next.async->progress = 0.9f;
    return;
  }
  if (!next.async->allowSceneActivation) return;
  auto op = next.async;
  asyncLoads_.erase(asyncLoads_.begin());
  Activate(std::move(asyncStaged_));
  op->progress = 1;
  op->isDone = true;
}

}  // namespace engine
