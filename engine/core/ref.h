#pragma once

#include "engine/core/object.h"

#include <memory>
#include <type_traits>

namespace engine {

/// How one object refers to another across frames. Reads as none (`if (ref)` is
/// false, `get()` is nullptr) once the target's destruction has taken effect.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : cell_(target ? target->cell() : nullptr) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : cell_(other.cell()) {}

  /// The target, or nullptr when unset or destroyed.
  T* get() const { return cell_ && cell_->object ? static_cast<T*>(cell_->object) : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  /// Forgets the target.
  void reset() { cell_.reset(); }
  const std::shared_ptr<ObjectCell>& cell() const { return cell_; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  std::shared_ptr<ObjectCell> cell_;
};

}  // namespace engine
