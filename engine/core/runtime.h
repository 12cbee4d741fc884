#pragma once

#include "engine/core/scene.h"
#include "engine/core/scheduler.h"
#include "engine/core/system.h"
#include "engine/core/time.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

/// Where scene files come from: fills a staging scene with the objects of the
/// scene named `name`. On failure it logs one error line and returns false.
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual bool Load(const std::string& name, Scene& staging) = 0;
};

/// A background scene load; done once the new scene is active.
struct AsyncOperation {
  float progress = 0;
  bool isDone = false;
  /// While false the load stops at progress 0.9 and does not activate.
  bool allowSceneActivation = true;
};

/// The game world of one process: the loaded scenes, the clock, the scheduler
/// and the installed systems. Frame() runs one frame in DESIGN.md's order.
class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  /// The runtime made last and still alive; the static facades (Time,
  /// SceneManager, FindObjectOfType, Destroy) use it. The only process-wide
  /// pointer of the engine: every module's system is reached through it.
  static Runtime* Current();

  /// Installs a system; systems run in installation order at each step.
  template <class T>
  T& AddSystem(std::unique_ptr<T> system) {
    T& ref = *system;
    systems_.push_back(std::move(system));
    systemCache_.clear();
    return ref;
  }
  /// The first installed system that is a T, or nullptr. Each type's answer is
  /// remembered until the next AddSystem, so a call costs an index and a load.
  template <class T>
  T* GetSystem() const {
    const size_t slot = SystemSlot<T>();
    if (slot >= systemCache_.size()) systemCache_.resize(slot + 1);
    CachedSystem& cached = systemCache_[slot];
    if (!cached.known) {
      cached.system = nullptr;
      for (const auto& s : systems_)
        if (auto* t = dynamic_cast<T*>(s.get())) {
          cached.system = t;
          break;
        }
      cached.known = true;
    }
    return static_cast<T*>(cached.system);
  }
  /// The system of type T of the current runtime, or nullptr when there is no
  /// runtime or it has none: how modules' static facades reach their system.
  template <class T>
  static T* CurrentSystem() {
    Runtime* runtime = Current();
    return runtime ? runtime->GetSystem<T>() : nullptr;
  }

  // Scenes.
  Scene& activeScene() { return *active_; }
  /// The scene of objects that survive scene loads.
  Scene& survivors() { return *survivors_; }
  /// The active scene, the scenes made by CreateScene, then the survivors: the
  /// order of look-ups and updates.
  std::vector<Scene*> loadedScenes() const { return loaded_; }
  /// Makes an empty live scene beside the active one. It runs, draws and is
  /// searched like the active scene, and unloads with it at the next scene load.
  Scene& CreateScene(const std::string& name);
  /// Moves a root object and its hierarchy into `scene` (a loaded one); its
  /// modules follow (bodies move into that scene's worlds). False, with one
  /// error line, for an object that has a parent.
  bool MoveToScene(GameObject& object, Scene& scene);
  void SetSceneSource(SceneSource* source) { source_ = source; }
  void SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
  const std::vector<std::string>& buildList() const { return buildList_; }
  /// Build index of a scene name, -1 when it is not in the build list.
  int BuildIndexOf(const std::string& name) const;

  /// Loads a scene now, replacing the active one (start-up and tests). False,
  /// with one error line, when it cannot be loaded; the current scene stays.
  bool LoadSceneNow(const std::string& nameOrIndex);
  /// Asks for a load at the end of this frame; the latest request wins.
  void RequestLoad(const std::string& name);
  void RequestLoad(int buildIndex);
  std::shared_ptr<AsyncOperation> RequestLoadAsync(const std::string& name);
  std::shared_ptr<AsyncOperation> RequestLoadAsync(int buildIndex);
  /// Replaces the active scene by the objects of a staging scene, as a load
  /// does (tests and tools that load scene text).
  void ActivateStaged(std::unique_ptr<Scene> staged) { Activate(std::move(staged)); }
  /// The objects of the named scene in a staging scene, where none of them runs
  /// until it moves into a live one (Scene::Adopt); nullptr (with one error
  /// line) when the scene cannot load.
  std::unique_ptr<Scene> Stage(const std::string& name);
  /// Replaces the active scene by an empty live one (tests that build in code).
  Scene& ResetActiveScene(const std::string& name = "Untitled", int buildIndex = -1);

  /// Marks `object` to survive scene loads (its hierarchy's root moves).
  void DontDestroyOnLoad(GameObject& object);
  /// Destroys at the end of the frame (step 9), or at the end of the first frame
  /// in which `seconds` have passed.
  void Destroy(Object& object, float seconds = 0);

  /// Runs one frame of `dt` seconds.
  void Frame(float dt);

  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }
  Scheduler& scheduler() { return scheduler_; }

  /// Numbers the clones of this runtime ("id#N" in reports), from 1.
  std::uint64_t NextCloneNumber() { return ++clones_; }

  void RequestQuit() { quitRequested_ = true; }
  /// Withdraws a quit request (a soak plays on past the menus' quit buttons).
  void CancelQuit() { quitRequested_ = false; }
  bool quitRequested() const { return quitRequested_; }

  // Used by GameObject and Behaviour to run the moments of one component.
  static void Wake(Component& component);
  static void Sleep(Component& component);
  void OnDeactivated(GameObject& object);

 private:
  struct CachedSystem {
    System* system = nullptr;
    bool known = false;
  };
  /// A small number of its own for each system type asked for, from 0 up.
  static size_t NewSystemSlot();
  template <class T>
  static size_t SystemSlot() {
    static const size_t slot = NewSystemSlot();
    return slot;
  }

  struct LoadRequest {
    std::string name;
    std::shared_ptr<AsyncOperation> async;
  };

  /// loadedScenes() without making a list: the frame's own passes run several
  /// times a frame. Index it: a pass may create a scene.
  const std::vector<Scene*>& scenes() const { return loaded_; }
  void RefreshLoaded();
  void UnloadCreated();
  std::string ResolveName(const std::string& nameOrIndex) const;
  std::string NameOfIndex(int buildIndex) const;
  void RunStarts();
  std::uint64_t startsSeen_ = ~std::uint64_t{0};  // startable changes at the last Start pass
  template <class F>
  void ForEachRunning(const char* moment, std::uint8_t bit, F&& call);
  void ProcessDestroys();
  void ProcessLoads();
  void Activate(std::unique_ptr<Scene> staged);
  void DestroyNow(GameObject& object);
  void DestroyNow(Component& component);
  void UnloadActive();

  TimeState time_;
  double fixedAccumulator_ = 0;
  Scheduler scheduler_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> survivors_;
  std::vector<std::unique_ptr<Scene>> created_;
  std::vector<Scene*> loaded_;
  std::vector<std::unique_ptr<System>> systems_;
  mutable std::vector<CachedSystem> systemCache_;  // by SystemSlot<T>()
  std::vector<std::string> buildList_;
  SceneSource* source_ = nullptr;

  struct PendingDestroy {
    std::shared_ptr<ObjectCell> cell;
    double due;
  };
  std::vector<PendingDestroy> delayedDestroys_;
  std::vector<std::shared_ptr<ObjectCell>> destroys_;
  std::optional<LoadRequest> load_;
  std::vector<LoadRequest> asyncLoads_;  // staged one frame, activated a later one
  std::unique_ptr<Scene> asyncStaged_;
  bool quitRequested_ = false;
  bool objectsDestroyed_ = false;  // since the last sweep of the scenes' lists
  std::uint64_t clones_ = 0;
};

}  // namespace engine
