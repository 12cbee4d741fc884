#pragma once

#include "engine/core/game_object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

class Runtime;
class Scene;

/// A scene that may unload: reads as none (`get()` is nullptr) from the moment
/// its scene is gone, so it may be kept across frames.
class SceneHandle {
 public:
  SceneHandle() = default;
  explicit SceneHandle(const std::shared_ptr<Scene* const>& token) : scene_(token) {}

  Scene* get() const {
    const auto token = scene_.lock();
    return token ? *token : nullptr;
  }
  bool IsValid() const { return get() != nullptr; }
  explicit operator bool() const { return IsValid(); }
  friend bool operator==(const SceneHandle& a, const SceneHandle& b) { return a.get() == b.get(); }

 private:
  std::weak_ptr<Scene* const> scene_;
};

/// State a module keeps per scene (a physics world, say). Made on first use by
/// Scene::Data<T>() and destroyed with the scene, after its objects.
class SceneData {
 public:
  virtual ~SceneData() = default;
};

/// A set of game objects in scene order. A live scene belongs to the runtime and
/// its objects get their moments; a staging scene (a file being loaded, the
/// template store) only holds objects.
class Scene {
 public:
  /// A live scene of `runtime`, or a staging scene when `runtime` is nullptr.
  Scene(Runtime* runtime, std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  /// Position in the build list, -1 for scenes outside it.
  int buildIndex() const { return buildIndex_; }
  bool isLive() const { return runtime_ != nullptr; }
  Runtime* runtime() const { return runtime_; }
  /// A handle that reads as none once this scene is gone.
  SceneHandle handle() const { return SceneHandle(self_); }

  /// Makes an object at the end of the scene order, active, under `parent` if given.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  /// Every object in scene order (parents before their children).
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  std::vector<GameObject*> GetRootGameObjects() const;
  /// Components with moments (not transforms) in the order they were added;
  /// entries of destroyed ones are nullptr.
  const std::vector<Component*>& components() const { return components_; }

  /// Moves `root` and its whole hierarchy into this scene (it must have no
  /// parent). With `activate`, a running scene runs the moments that follow at once.
  void Adopt(GameObject& root, bool activate = true);
  /// The components of type T (or derived) in the order they were added,
  /// enabled or not. Kept between changes of the scene's component set, so a
  /// module's per-frame pass costs no type tests; copy it before a pass that
  /// may add or remove components.
  template <class T>
  const std::vector<T*>& ComponentsOf() {
    auto& slot = SlotOf(views_, typeid(T));
    if (!slot) slot = std::make_unique<View<T>>();
    auto& view = static_cast<View<T>&>(*slot);
    if (view.stale) {
      view.items.clear();
      for (Component* c : components_)
        if (c) view.Add(*c);
      view.stale = false;
    }
    return view.items;
  }

  /// Moves every object of `from` into this scene, keeping their order.
  void AdoptAll(Scene& from, bool activate = true);
  /// Brings every object's hierarchy flag up to date, then runs Awake and OnEnable
  /// object by object in scene order (used once a loaded file has moved in): every
  /// object the file makes active is active in hierarchy before the first moment.
  void ActivateAll();

  template <class T>
  T& Data() {
    if (T* found = FindData<T>()) return *found;
    // Made before its slot: a constructor may ask for other data of the scene.
    auto made = std::make_unique<T>(*this);
    T& data = *made;
    SlotOf(data_, typeid(T)) = std::move(made);
    return data;
  }
  template <class T>
  T* FindData() const {
    const size_t i = IndexOf(data_, typeid(T));
    return i < data_.size() ? static_cast<T*>(data_[i].second.get()) : nullptr;
  }

 private:
  friend class GameObject;
  friend class Runtime;

  void Register(Component& component);
  void Unregister(Component& component);
  /// Frees objects whose destruction has taken effect and compacts the lists.
  void Sweep();

  Runtime* runtime_;
  std::shared_ptr<Scene* const> self_ = std::make_shared<Scene* const>(this);
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;
  size_t holes_ = 0;

  // Per-type state, found by type every frame. A scene holds a handful of types,
  // so a short list compared by address first beats hashing type names.
  template <class Slot>
  using TypeSlots = std::vector<std::pair<const std::type_info*, std::unique_ptr<Slot>>>;
  /// Where `type` sits in `slots`; slots.size() when it is not there.
  template <class Slot>
  static size_t IndexOf(const TypeSlots<Slot>& slots, const std::type_info& type) {
    for (size_t i = 0; i < slots.size(); ++i)
      if (slots[i].first == &type) return i;
    // The same type may have a second type_info where code is loaded separately.
    for (size_t i = 0; i < slots.size(); ++i)
      if (*slots[i].first == type) return i;
    return slots.size();
  }
  /// The slot of `type`, added empty on first use.
  template <class Slot>
  static std::unique_ptr<Slot>& SlotOf(TypeSlots<Slot>& slots, const std::type_info& type) {
    const size_t i = IndexOf(slots, type);
    return i < slots.size() ? slots[i].second : slots.emplace_back(&type, nullptr).second;
  }
  TypeSlots<SceneData> data_;

  // Typed views follow single additions and removals; a bulk move marks them stale.
  struct ViewBase {
    virtual ~ViewBase() = default;
    virtual void Add(Component& c) = 0;
    virtual void Remove(Component& c) = 0;
    bool stale = true;
  };
  template <class T>
  struct View final : ViewBase {
    std::vector<T*> items;
    void Add(Component& c) override {
      if (T* t = c.As<T>()) items.push_back(t);
    }
    void Remove(Component& c) override {
      if (T* t = c.As<T>()) std::erase(items, t);
    }
  };
  void MarkViewsStale();
  TypeSlots<ViewBase> views_;

  // Per frame moment (bit i of detail::FrameMoment), the slots in components_ of the components
  // whose type has code for it, ascending: the moment's pass visits no one else. Additions
  // follow one by one; a compaction or a bulk move marks them stale.
  struct MomentSlots {
    std::vector<size_t> slots;
    bool stale = true;
  };
  static constexpr int kFrameMoments = 3;
  MomentSlots momentSlots_[kFrameMoments];
  /// The slots of the components with `moment` (one detail::FrameMoment bit), brought up to date.
  const std::vector<size_t>& SlotsWith(std::uint8_t moment);
  void MarkMomentsStale();
};

}  // namespace engine
