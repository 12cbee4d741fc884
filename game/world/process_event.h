#pragma once

#include <cstddef>
#include <vector>

/// A process-wide event whose handlers take no arguments. It outlives scenes,
/// so whoever subscribes a handler removes that same handler (same object,
/// same operation) before it goes. It starts with one empty handler, so that
/// raising it with no subscribers does nothing.
class ProcessEvent {
 public:
  ProcessEvent() { handlers_.push_back({nullptr, &Nothing}); }

  /// Adds `(target->*Method)()`; a handler added twice is called twice.
  template <auto Method, class T>
  void Subscribe(T* target) {
    handlers_.push_back({target, &Call<T, Method>});
  }
  /// Removes the last added handler of that object and operation; nothing when there is none.
  template <auto Method, class T>
  void Unsubscribe(T* target) {
    const Handler h{target, &Call<T, Method>};
    for (size_t i = handlers_.size(); i-- > 0;)
      if (handlers_[i].target == h.target && handlers_[i].call == h.call) {
        handlers_.erase(handlers_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
  /// Calls the handlers in the order they were added; handlers that change the
  /// subscriptions meanwhile take effect from the next raise.
  void Invoke() const {
    const std::vector<Handler> now = handlers_;
    for (const Handler& h : now) h.call(h.target);
  }
  /// Handlers, the empty first one included.
  size_t handlerCount() const { return handlers_.size(); }

 private:
  struct Handler {
    void* target;
    void (*call)(void*);
  };
  static void Nothing(void*) {}
  template <class T, auto Method>
  static void Call(void* target) {
    (static_cast<T*>(target)->*Method)();
  }

  std::vector<Handler> handlers_;
};
