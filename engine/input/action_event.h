#pragma once

#include <algorithm>
#include <functional>
#include <vector>

namespace engine {

class CallbackContext;

/// The listeners of one notification of an action. A listener added with an
/// owner key can be removed by that key, so one object never needs to keep ids.
class ActionEvent {
 public:
  using Callback = std::function<void(CallbackContext&)>;

  /// Adds a listener; returns an id for Remove.
  int Add(Callback callback, const void* owner = nullptr) {
    listeners_.push_back({++lastId_, owner, std::move(callback)});
    return lastId_;
  }
  void operator+=(Callback callback) { Add(std::move(callback)); }
  /// Removes the listener with that id; nothing when there is none.
  void Remove(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.id == id; }),
                     listeners_.end());
  }
  /// Removes the listener added last by `owner`; nothing when there is none.
  void RemoveOwner(const void* owner) {
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
      if (it->owner == owner) {
        listeners_.erase(std::next(it).base());
        return;
      }
  }
  size_t size() const { return listeners_.size(); }
  /// Calls every listener present when the call starts, in order of addition.
  void Invoke(CallbackContext& context) const {
    const std::vector<Entry> snapshot = listeners_;
    for (const Entry& e : snapshot)
      if (e.callback) e.callback(context);
  }

 private:
  struct Entry {
    int id;
    const void* owner;
    Callback callback;
  };
  std::vector<Entry> listeners_;
  int lastId_ = 0;
};

}  // namespace engine
