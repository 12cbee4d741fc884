#pragma once

#include "engine/serial/type_registry.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

/// A named operation of a component with its argument, as buttons, input fields
/// and animation events name it in files:
/// `{ "target": "id", "component": "MainMenu", "method": "ChangeScene", "arg": 5 }`.
/// Without "arg", an operation that takes a string receives the event's value.
struct MethodBinding {
  Ref<Component> target;
  std::string method;
  MethodArg arg;

  /// Calls the operation; nothing when the target is gone. `value` is passed to
  /// operations that take a string when the binding has no argument of its own.
  void Invoke(const std::string* value = nullptr) const;
};

/// What a button, input field or animation event calls: the bindings from the
/// file, then listeners added in code.
class Event {
 public:
  std::vector<MethodBinding> bindings;

  void AddListener(std::function<void(const std::string&)> listener) { listeners_.push_back(std::move(listener)); }
  void AddListener(std::function<void()> listener) {
    listeners_.push_back([l = std::move(listener)](const std::string&) { l(); });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  /// Calls every binding and listener in order; `value` is the event's text (an
  /// input field's content), empty for buttons.
  void Invoke(const std::string& value = {}) const;

 private:
  std::vector<std::function<void(const std::string&)>> listeners_;
};

/// Calls the operation named `method` of `component` after `seconds` of game
/// time; an unknown name is an error line and nothing else.
void InvokeByName(Component& component, const std::string& method, float seconds);

/// Calls the operation named `method` now; false (with an error line) when the
/// component's type has no such operation.
bool CallByName(Component& component, const std::string& method, const MethodArg& arg = {});

template <>
struct FieldCodec<MethodBinding> {
  static void Read(const Json& j, MethodBinding& v, ReadContext& ctx);
  static Json Write(const MethodBinding& v);
};

template <>
struct FieldCopy<MethodBinding> {
  static void Copy(const MethodBinding& from, MethodBinding& to, const RemapTable& remap) {
    to = from;
    FieldCopy<Ref<Component>>::Copy(from.target, to.target, remap);
  }
};

/// An event is a list of bindings in files (a single binding is accepted too).
template <>
struct FieldCodec<Event> {
  static void Read(const Json& j, Event& v, ReadContext& ctx);
  static Json Write(const Event& v) { return FieldCodec<std::vector<MethodBinding>>::Write(v.bindings); }
};

template <>
struct FieldCopy<Event> {
  static void Copy(const Event& from, Event& to, const RemapTable& remap) {
    FieldCopy<std::vector<MethodBinding>>::Copy(from.bindings, to.bindings, remap);
  }
};

}  // namespace engine
