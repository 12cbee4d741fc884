/*
 * Turns operations named in content files into calls on live components. Reading a binding stores
 * its method and argument at once but puts off finding the target until the deferred steps run,
 * when the operation and the argument's kind are checked too. At run time the method is looked up
 * again by name in the type registry on each call, and an unknown name is logged instead of
 * thrown.
 */
#include "engine/serial/binding.h"

#include "engine/core/debug.h"
#include "engine/serial/json_integer.h"

namespace engine {
namespace {

const MethodInfo* FindMethod(const Component& component, const std::string& method) {
  const TypeInfo* type = TypeRegistry::Instance().Of(component);
  return type ? type->FindMethod(method) : nullptr;
}

std::string TypeNameOf(const Component& component) {
  const TypeInfo* type = TypeRegistry::Instance().Of(component);
  return type ? type->name : "component";
}

bool ArgFits(ArgKind kind, const MethodArg& arg) {
  switch (kind) {
    case ArgKind::None: return std::holds_alternative<std::monostate>(arg);
    case ArgKind::Int: return std::holds_alternative<int>(arg);
    // An int is accepted too, since a file may write 5 where 5.0 is meant.
    case ArgKind::Float: return std::holds_alternative<float>(arg) || std::holds_alternative<int>(arg);
    case ArgKind::Bool: return std::holds_alternative<bool>(arg);
    // A missing argument fits as well, because Invoke can then fill in the event's value.
    case ArgKind::String:
      return std::holds_alternative<std::string>(arg) || std::holds_alternative<std::monostate>(arg);
  }
  return false;
}

MethodArg ReadArg(const Json& j) {
  if (j.is_boolean()) return j.get<bool>();
  // Tested before the float case: 5 becomes an int and 5.0 a float, while 3000000000 is refused
  // instead of wrapping.
  if (j.is_number_integer()) {
    const auto value = JsonIntegerOf<int>(j);
    if (!value) throw ContentError("an int argument must lie within the range of a 32-bit int, got " + j.dump());
    return *value;
  }
  if (j.is_number_float()) return j.get<float>();
  if (j.is_string()) return j.get<std::string>();
  throw ContentError("an argument must be an int, float, bool or string");
}

Json WriteArg(const MethodArg& arg) {
  return std::visit(
      [](const auto& v) -> Json {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) return nullptr;
        else return v;
      },
      arg);
}

}  // namespace

void MethodBinding::Invoke(const std::string* value) const {
  Component* c = target.get();
  if (!c) return;
  const MethodInfo* m = FindMethod(*c, method);
  if (!m) {
    Debug::LogError(TypeNameOf(*c) + " has no operation '" + method + "'");
    return;
  }
  // The binding's own argument wins over the event's value. Operations of other kinds get the
  // stored argument even when it is empty.
  if (m->arg == ArgKind::String && std::holds_alternative<std::monostate>(arg) && value) m->call(*c, *value);
  else m->call(*c, arg);
}

void Event::Invoke(const std::string& value) const {
  // Copies: a call may load a scene or change this event.
  const auto bound = bindings;
  const auto listeners = listeners_;
  // The address is never null here, so a button's empty text still reaches a string operation that
  // has no argument of its own.
  for (const MethodBinding& b : bound) b.Invoke(&value);
  for (const auto& l : listeners) l(value);
}

bool CallByName(Component& component, const std::string& method, const MethodArg& arg) {
  const MethodInfo* m = FindMethod(component, method);
  if (!m) {
    Debug::LogError(TypeNameOf(component) + " has no operation '" + method + "'");
    return false;
  }
  m->call(component, arg);
  return true;
}

void InvokeByName(Component& component, const std::string& method, float seconds) {
  if (!FindMethod(component, method)) {
    Debug::LogError(TypeNameOf(component) + " has no operation '" + method + "' to invoke");
    return;
  }
  // The name is captured by copy because the call runs after this function has returned;
  // CallByName then looks it up afresh.
  component.InvokeCall([&component, method] { CallByName(component, method); }, seconds);
}

void FieldCodec<MethodBinding>::Read(const Json& j, MethodBinding& v, ReadContext& ctx) {
  if (!j.is_object() || !j.contains("target") || !j.contains("method") || !j["target"].is_string() ||
      !j["method"].is_string())
    throw ContentError("expected a binding {\"target\": id, \"component\": Type, \"method\": name}");
  v.method = j["method"].get<std::string>();
  v.arg = j.contains("arg") ? ReadArg(j["arg"]) : MethodArg{};
  // The deferred step writes through this address, so the binding must not move until the deferred
  // steps have run.
  MethodBinding* target = &v;
  Json ref{{"ref", j["target"]}};
  if (j.contains("component")) ref["component"] = j["component"];
  // Deferred because the target may be an object that comes later in the same file.
  ctx.Defer([target, ref](ReadContext& c) {
    GameObject& go = detail::ResolveObject(ref, c);
    const MethodBinding& b = *target;
    Component* found = nullptr;
    if (ref.contains("component")) {
      found = detail::ResolveComponent(
          ref, go, [](Component*) { return true; }, c);
    } else {
      // With no component named, the first one on the object that has the operation is taken.
      for (const auto& comp : go.components())
        if (FindMethod(*comp, b.method)) found = found ? found : comp.get();
      if (!found) throw ContentError("object '" + go.id + "' has no operation '" + b.method + "'");
    }
    const MethodInfo* m = FindMethod(*found, b.method);
    if (!m) throw ContentError(TypeNameOf(*found) + " has no operation '" + b.method + "'");
    // Checked while loading, so a wrong argument refuses the file instead of surfacing when the
    // event fires.
    if (!ArgFits(m->arg, b.arg)) throw ContentError("the argument does not fit " + TypeNameOf(*found) + "." + b.method);
    target->target = found;
  });
}

Json FieldCodec<MethodBinding>::Write(const MethodBinding& v) {
  Json out = detail::WriteRef(v.target.get());
  if (out.is_null()) out = Json::object();
  Json binding{{"method", v.method}};
  if (out.contains("ref")) binding["target"] = out["ref"];
  if (out.contains("component")) binding["component"] = out["component"];
  if (!std::holds_alternative<std::monostate>(v.arg)) binding["arg"] = WriteArg(v.arg);
  return binding;
}

void FieldCodec<Event>::Read(const Json& j, Event& v, ReadContext& ctx) {
  if (j.is_object()) {
    // The list gets its one element before the read, since the deferred step keeps that element's
    // address. Listeners added in code are left alone.
    v.bindings.assign(1, MethodBinding{});
    FieldCodec<MethodBinding>::Read(j, v.bindings[0], ctx);
    return;
  }
  FieldCodec<std::vector<MethodBinding>>::Read(j, v.bindings, ctx);
}

}  // namespace engine
