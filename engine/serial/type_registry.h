#pragma once

#include "engine/core/component.h"
#include "engine/serial/field_codec.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

/// Authored fields are set with the scene and copied by Instantiate; working
/// state starts from its initial value in every copy.
enum class FieldKind { Authored, Working };

struct FieldInfo {
  std::string name;
  FieldKind kind;
  std::function<void(Component&, const Json&, ReadContext&)> read;
  std::function<Json(const Component&)> write;
  std::function<void(const Component& from, Component& to, const RemapTable&)> copy;
};

/// The argument of a bound operation.
using MethodArg = std::variant<std::monostate, int, float, bool, std::string>;
enum class ArgKind { None, Int, Float, Bool, String };

struct MethodInfo {
  std::string name;
  ArgKind arg;
  std::function<void(Component&, const MethodArg&)> call;
};

/// One component type as files, bindings, Instantiate and reports know it.
struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  const TypeInfo* base = nullptr;
  std::function<std::unique_ptr<Component>()> create;  // empty for types files cannot add
  std::function<bool(const Component&)> isInstance;
  std::vector<FieldInfo> fields;  // own fields; the base's come first in ForEachField
  std::vector<MethodInfo> methods;
  /// A second component of this type on one object is refused by files.
  bool onePerObject = false;

  const FieldInfo* FindField(const std::string& field) const;
  const MethodInfo* FindMethod(const std::string& method) const;
  /// Every field, the base's first.
  template <class Visit>
  void ForEachField(Visit&& visit) const {
    if (base) base->ForEachField(visit);
    for (const FieldInfo& f : fields) visit(f);
  }
};

template <class T>
class TypeBuilder;

/// The one registry of component types. Each module registers its types once
/// at start-up (RegisterTypes functions); registering a name again replaces it.
class TypeRegistry {
 public:
  static TypeRegistry& Instance();

  /// Registers T under `name`, inheriting the fields and operations of Base
  /// (registered before).
  template <class T, class Base = void>
  TypeBuilder<T> Add(const std::string& name);

  const TypeInfo* Find(const std::string& name) const;
  /// The most derived registered type of a component.
  const TypeInfo* Of(const Component& component) const;
  const TypeInfo* Of(std::type_index type) const;

 private:
  TypeInfo& Slot(const std::string& name, std::type_index type);
  std::unordered_map<std::string, std::unique_ptr<TypeInfo>> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

namespace detail {
template <class A>
ArgKind KindOf() {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, int>) return ArgKind::Int;
  else if constexpr (std::is_same_v<D, float>) return ArgKind::Float;
  else if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
  else return ArgKind::String;
}
template <class A>
std::decay_t<A> ArgValue(const MethodArg& arg) {
  using D = std::decay_t<A>;
  if (const D* v = std::get_if<D>(&arg)) return *v;
  if constexpr (std::is_same_v<D, float>)
    if (const int* i = std::get_if<int>(&arg)) return static_cast<float>(*i);
  return D{};
}
}  // namespace detail

/// Fluent registration of one type's fields and operations.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  /// A data member reflected under `name`: one of T's own, or one T inherits
  /// from a base class (a shared base that is not registered itself, or a mixin).
  template <class F, class C>
  TypeBuilder& Field(const std::string& name, F C::*member, FieldKind kind = FieldKind::Authored) {
    static_assert(std::is_base_of_v<C, T>, "the member is T's own or one of its base classes'");
    info_.fields.push_back(
        FieldInfo{name, kind,
                  [member](Component& c, const Json& j, ReadContext& ctx) {
                    FieldCodec<F>::Read(j, static_cast<T&>(c).*member, ctx);
                  },
                  [member](const Component& c) { return Json(FieldCodec<F>::Write(static_cast<const T&>(c).*member)); },
                  [member](const Component& from, Component& to, const RemapTable& remap) {
                    FieldCopy<F>::Copy(static_cast<const T&>(from).*member, static_cast<T&>(to).*member, remap);
                  }});
    return *this;
  }
  /// Replaces how the field registered last is shown in reports and inspection
  /// (a password field shows no secret); files still read it as before.
  TypeBuilder& ShownAs(std::function<Json(const T&)> show) {
    info_.fields.back().write = [show = std::move(show)](const Component& c) { return show(static_cast<const T&>(c)); };
    return *this;
  }
  /// An object holds at most one component of this type (a body, a camera).
  TypeBuilder& OnePerObject() {
    info_.onePerObject = true;
    return *this;
  }
  /// Shorthand for working state.
  template <class F, class C>
  TypeBuilder& Working(const std::string& name, F C::*member) {
    return Field(name, member, FieldKind::Working);
  }
  /// A process-wide (static) field, shown in reports; files cannot set it.
  template <class F>
  TypeBuilder& Static(const std::string& name, F* variable) {
    info_.fields.push_back(FieldInfo{name, FieldKind::Working,
                                     [name](Component&, const Json&, ReadContext&) {
                                       throw ContentError("'" + name + "' is process-wide and cannot be set by a file");
                                     },
                                     [variable](const Component&) { return Json(FieldCodec<F>::Write(*variable)); },
                                     [](const Component&, Component&, const RemapTable&) {}});
    return *this;
  }

  /// An operation with no argument, callable by bindings and delayed calls.
  TypeBuilder& Method(const std::string& name, void (T::*method)()) {
    info_.methods.push_back(
        {name, ArgKind::None, [method](Component& c, const MethodArg&) { (static_cast<T&>(c).*method)(); }});
    return *this;
  }
  /// An operation with one int, float, bool or string argument.
  template <class A>
  TypeBuilder& Method(const std::string& name, void (T::*method)(A)) {
    info_.methods.push_back({name, detail::KindOf<A>(), [method](Component& c, const MethodArg& arg) {
                               (static_cast<T&>(c).*method)(detail::ArgValue<A>(arg));
                             }});
    return *this;
  }

 private:
  TypeInfo& info_;
};

template <class T, class Base>
TypeBuilder<T> TypeRegistry::Add(const std::string& name) {
  TypeInfo& info = Slot(name, typeid(T));
  if constexpr (!std::is_void_v<Base>) {
    static_assert(std::is_base_of_v<Base, T>);
    info.base = Of(typeid(Base));
  }
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    info.create = [] { return std::unique_ptr<Component>(Component::MadeAs(std::unique_ptr<T>(new T()))); };
  }
  info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
  return TypeBuilder<T>(info);
}

/// Registers the engine's own base types (Behaviour with "enabled").
void RegisterSerialTypes();

}  // namespace engine
