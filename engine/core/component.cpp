/*
 * Connects a component to its scene: routines and delayed calls go to the scheduler of the scene's
 * runtime, reached through the owning object. Starting work where there is no runtime logs an
 * error; stopping does nothing there and asking answers false. Switching a behaviour on an active
 * object runs its enable or disable hook at once, and each switch moves on a process-wide change
 * counter.
 */
#include "engine/core/component.h"

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/hooks.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace engine {

namespace {
std::atomic<std::uint64_t> startableChanges{0};
}  // namespace

std::uint64_t detail::StartableChanges() { return startableChanges.load(std::memory_order_relaxed); }
void detail::NoteStartableChange() { startableChanges.fetch_add(1, std::memory_order_relaxed); }

int detail::ComponentTypeIndex(const std::type_info& type) {
  // Each component made asks once. Most asks are answered by the address of the
  // type's record, without hashing its name or taking the lock; the shared table
  // by type stays the authority (a type may have two records where code is
  // loaded separately).
  thread_local std::unordered_map<const std::type_info*, int> byAddress;
  if (auto it = byAddress.find(&type); it != byAddress.end()) return it->second;
  static std::mutex mutex;
  static std::unordered_map<std::type_index, int> indices;
  std::lock_guard lock(mutex);
  // The size is read before the insertion, so the first type gets 0 and the next 1; emplace leaves
  // a known type's index as it is.
  const int index = indices.emplace(type, static_cast<int>(indices.size())).first->second;
  byAddress.emplace(&type, index);
  return index;
}

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }

bool Component::isActiveAndEnabled() const {
  return !destroyed_ && awoken_ && isEnabled() && gameObject_->activeInHierarchy();
}

const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(const std::string& other) const { return gameObject_->tag == other; }

namespace {
Runtime* RuntimeOf(const Component& c, const char* what) {
  Runtime* runtime = c.gameObject().scene().runtime();
  if (!runtime) Debug::LogError(std::string(what) + " needs a component of a running scene");
  return runtime;
}
}  // namespace

RoutineId Component::StartCoroutine(Routine routine) {
  Runtime* runtime = RuntimeOf(*this, "StartCoroutine");
  // Without a runtime the routine is dropped and the caller gets 0 for its id.
  return runtime ? runtime->scheduler().Start(*this, std::move(routine)) : 0;
}

void Component::StopCoroutine(RoutineId id) {
  if (Runtime* runtime = gameObject_->scene().runtime()) runtime->scheduler().Stop(id);
}

void Component::StopAllCoroutines() {
  if (Runtime* runtime = gameObject_->scene().runtime()) runtime->scheduler().StopOwnedBy(*this);
}

void Component::InvokeCall(std::function<void()> call, float seconds) {
  if (Runtime* runtime = RuntimeOf(*this, "Invoke")) runtime->scheduler().Invoke(*this, std::move(call), seconds);
}

void Component::CancelInvoke() {
  if (Runtime* runtime = gameObject_->scene().runtime()) runtime->scheduler().CancelInvokes(*this);
}

bool Component::IsInvoking() const {
  Runtime* runtime = gameObject_->scene().runtime();
  return runtime && runtime->scheduler().IsInvoking(*this);
}

void Behaviour::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // Counted before the early return below, so a switch made while the object is inactive is noted
  // too.
  detail::NoteStartableChange();
  // On an inactive object, or before the component is awake, just the flag changes and no hook
  // runs here.
  if (!awoken_ || destroyed_ || !gameObject().activeInHierarchy()) return;
  if (value && !enabledCalled_) {
    // Set before the hook, so that an OnEnable that switches the component off again still gets
    // its OnDisable: SetEnabled(true) then runs OnEnable, OnDisable within it, and ends with both
    // flags false.
    enabledCalled_ = true;
    detail::Guard(*this, "OnEnable", [&] { OnEnable(); });
  } else if (!value && enabledCalled_) {
    enabledCalled_ = false;
    detail::Guard(*this, "OnDisable", [&] { OnDisable(); });
  }
}

namespace detail {
void ReportHookError(const Component& component, const char* moment, const std::exception* error) {
  int status = 0;
  // The demangler allocates its result with malloc, so the pointer must release it with free; on
  // failure the raw type name is used instead.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(component).name(), nullptr, nullptr, &status),
                                              std::free);
  const std::string type = status == 0 && name ? name.get() : typeid(component).name();
  Debug::LogError(type + "." + moment + " on \"" + component.gameObject().name +
                  "\" failed: " + (error ? error->what() : "unknown exception"));
}
}  // namespace detail

}  // namespace engine
