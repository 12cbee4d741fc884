#pragma once

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class Scene;
struct Collision2D;
class Collider2D;
struct Collision;
class Collider;

/// Something attached to a game object. The engine calls the moment hooks below
/// in the order DESIGN.md gives; every hook is optional.
namespace detail {
/// A small number for each dynamic type of component, handed out on first use.
int ComponentTypeIndex(const std::type_info& type);
/// Counts the changes that may let a component start (a component woken, registered or
/// enabled, a scene loaded): while it stands still, the frame's Start pass has nothing to do.
std::uint64_t StartableChanges();
void NoteStartableChange();

/// The moments of every frame that the runtime calls on each running component. A type that
/// keeps the engine's empty body of one is left out of that pass.
enum FrameMoment : std::uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kEveryFrameMoment = 7 };
template <class T>
constexpr std::uint8_t FrameMomentsOf();
}  // namespace detail

class Component : public Object {
 public:
  ~Component() override;

  /// This component as a T (or derived), or nullptr: what dynamic_cast answers, worked out
  /// once per pair of types instead of once per call (the engine's type tests of scene views
  /// and component look-ups run for every component added or removed). For a fully
  /// constructed component, before its destruction.
  template <class T>
  T* As() {
    if (typeIndex_ < 0) typeIndex_ = detail::ComponentTypeIndex(typeid(*this));
    // Per T and dynamic type: -1 not known yet, 0 not a T, 1 a T.
    thread_local std::vector<signed char> known;
    const size_t i = static_cast<size_t>(typeIndex_);
    if (i >= known.size()) known.resize(i + 1, -1);
    if (known[i] == 0) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) {
      if (known[i] == 1) return static_cast<T*>(this);
    }
    T* cast = dynamic_cast<T*>(this);
    known[i] = cast ? 1 : 0;
    return cast;
  }
  template <class T>
  const T* As() const {
    return const_cast<Component*>(this)->As<T>();
  }

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  /// False for a Behaviour that is switched off; components without the switch are always enabled.
  virtual bool isEnabled() const { return true; }
  /// Enabled, awake, and on an object active in the hierarchy: the state in which hooks run.
  bool isActiveAndEnabled() const;

  // Moments, in frame order.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Contacts, delivered after the physics step in which they began.
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnCollisionExit2D(const Collision2D&) {}
  virtual void OnTriggerEnter2D(Collider2D&) {}
  virtual void OnTriggerExit2D(Collider2D&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}

  // The pointer over this object's colliders.
  virtual void OnMouseDown() {}
  virtual void OnMouseDrag() {}
  virtual void OnMouseUp() {}
  virtual void OnMouseEnter() {}
  virtual void OnMouseExit() {}

  /// Runs the routine's first step now, within the caller; later steps run in the
  /// frames after their waits. The routine belongs to this component.
  RoutineId StartCoroutine(Routine routine);
  /// Ends one routine of this component; nothing when it has already ended.
  void StopCoroutine(RoutineId id);
  /// Ends every routine of this component.
  void StopAllCoroutines();

  /// Calls `call` after `seconds` of game time (in step 5 of the first frame in
  /// which they have passed). Survives deactivation; ends with this component.
  void InvokeCall(std::function<void()> call, float seconds);
  /// The same for an operation of the component: `Invoke(&Bird::Reset, 5.5f)`.
  template <class T>
  void Invoke(void (T::*method)(), float seconds) {
    InvokeCall([self = static_cast<T*>(this), method] { (self->*method)(); }, seconds);
  }
  /// Cancels every pending delayed call of this component.
  void CancelInvoke();
  /// True while a delayed call of this component is pending.
  bool IsInvoking() const;

  // Shortcuts to the owning object.
  template <class T>
  T* GetComponent() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& tag) const;

  /// Lifecycle flags the engine keeps.
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  /// The frame moments (`detail::FrameMoment`) this component's type has code for: all of them
  /// unless it was made through `MadeAs`.
  std::uint8_t frameMoments() const { return frameMoments_; }

  /// `made`, just made as exactly a T (not a type derived from T): tells the runtime which
  /// frame moments it may leave out for it. Components made otherwise get every moment.
  template <class T>
  static std::unique_ptr<T> MadeAs(std::unique_ptr<T> made) {
    assert(!made || typeid(*made) == typeid(T));
    if (made) static_cast<Component&>(*made).frameMoments_ = detail::FrameMomentsOf<T>();
    return made;
  }

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Scene;
  friend class Runtime;
  friend class Behaviour;

  GameObject* gameObject_ = nullptr;
  size_t slot_ = static_cast<size_t>(-1);  // index in the scene's update list
  int typeIndex_ = -1;                     // of the dynamic type, for As
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool destroyed_ = false;      // a destroy request has taken effect or is under way
  std::uint8_t frameMoments_ = detail::kEveryFrameMoment;
};

/// A component that can be switched off. Off, it gets no Start, Update,
/// FixedUpdate or LateUpdate; its routines go on.
class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  /// Switches the component; OnEnable / OnDisable follow at once where the object is active.
  void SetEnabled(bool value);
  bool isEnabled() const override { return enabled_; }

  bool enabled_ = true;  // reflected as "enabled"; write through SetEnabled at run time
};

namespace detail {
// A moment T keeps from Component names Component's own member; one T (or a base between)
// declares, overloads or hides is taken as code of its own.
template <class T>
concept KeepsFixedUpdate = requires {
  requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
};
template <class T>
concept KeepsUpdate = requires {
  requires std::is_same_v<decltype(&T::Update), void (Component::*)()>;
};
template <class T>
concept KeepsLateUpdate = requires {
  requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
};

template <class T>
constexpr std::uint8_t FrameMomentsOf() {
  static_assert(std::is_base_of_v<Component, T>);
  return static_cast<std::uint8_t>((KeepsFixedUpdate<T> ? 0 : kFixedUpdate) | (KeepsUpdate<T> ? 0 : kUpdate) |
                                   (KeepsLateUpdate<T> ? 0 : kLateUpdate));
}
}  // namespace detail

}  // namespace engine
