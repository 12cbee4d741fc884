#pragma once

// How each field type is read from content files, written to reports and copied
// by Instantiate. Modules add codecs for their own types by specialising
// FieldCodec (and FieldCopy where a copy must remap references).

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/serial/json_integer.h"
#include "engine/serial/read_context.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

using Json = nlohmann::json;

/// Original object -> its copy, for references inside a copied hierarchy. A
/// copy fills it object by object, then seals it once before the fields are
/// copied, so a look-up is a binary search over one flat list.
class RemapTable {
 public:
  void Add(const Object* original, Object* copy) { entries_.emplace_back(original, copy); }
  /// Sorts the entries for Find, once every one is added.
  void Seal() {
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
  }
  /// The copy of `original`; nullptr when it lies outside the copied hierarchy. Sealed first.
  Object* Find(const Object* original) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), original,
                               [](const Entry& e, const Object* key) { return e.first < key; });
    return it != entries_.end() && it->first == original ? it->second : nullptr;
  }

 private:
  using Entry = std::pair<const Object*, Object*>;
  std::vector<Entry> entries_;
};

template <class T, class = void>
struct FieldCodec;

/// Names of an enum's values as files spell them: specialise with
/// `static constexpr std::pair<E, const char*> names[] = {...};`.
template <class E>
struct EnumNames;

template <class T>
concept NamedEnum = std::is_enum_v<T> && requires {
  EnumNames<T>::names;
};

namespace detail {
[[noreturn]] void Expected(const char* what, const Json& got);
/// Refuses `got` as a field that holds integers from lo to hi.
[[noreturn]] void ExpectedInteger(long long lo, unsigned long long hi, const Json& got);
const char* JsonTypeName(const Json& value);
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static void Read(const Json& j, bool& v, ReadContext&) {
    if (!j.is_boolean()) detail::Expected("true or false", j);
    v = j.get<bool>();
  }
  static Json Write(bool v) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(const Json& j, T& v, ReadContext&) {
    const auto value = JsonIntegerOf<T>(j);
    if (!value) detail::ExpectedInteger(std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), j);
    v = *value;
  }
  static Json Write(T v) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Read(const Json& j, T& v, ReadContext&) {
    if (!j.is_number()) detail::Expected("a number", j);
    v = j.get<T>();
  }
  static Json Write(T v) { return v; }
};

template <>
struct FieldCodec<std::string> {
  static void Read(const Json& j, std::string& v, ReadContext&) {
    if (!j.is_string()) detail::Expected("a string", j);
    v = j.get<std::string>();
  }
  static Json Write(const std::string& v) { return v; }
};

template <>
struct FieldCodec<Vector2> {
  static void Read(const Json& j, Vector2& v, ReadContext&);
  static Json Write(const Vector2& v) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldCodec<Vector3> {
  static void Read(const Json& j, Vector3& v, ReadContext&);
  static Json Write(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldCodec<Color> {
  static void Read(const Json& j, Color& v, ReadContext&);
  static Json Write(const Color& v);
};

template <NamedEnum E>
struct FieldCodec<E> {
  static void Read(const Json& j, E& v, ReadContext&) {
    if (j.is_string()) {
      for (const auto& [value, name] : EnumNames<E>::names)
        if (j.get<std::string>() == name) {
          v = value;
          return;
        }
    }
    std::string choices;
    for (const auto& [value, name] : EnumNames<E>::names) choices += std::string(choices.empty() ? "" : ", ") + name;
    throw ContentError("expected one of " + choices + ", got " + j.dump());
  }
  static Json Write(E v) {
    for (const auto& [value, name] : EnumNames<E>::names)
      if (value == v) return name;
    return static_cast<int>(v);
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void Read(const Json& j, std::vector<T>& v, ReadContext& ctx) {
    if (!j.is_array()) detail::Expected("a list", j);
    v.assign(j.size(), T{});
    for (size_t i = 0; i < j.size(); ++i) FieldCodec<T>::Read(j[i], v[i], ctx);
  }
  static Json Write(const std::vector<T>& v) {
    Json out = Json::array();
    for (const T& item : v) out.push_back(FieldCodec<T>::Write(item));
    return out;
  }
};

/// A scene handle shows its scene's name (null once the scene is gone); handles
/// are made at run time, never in files.
template <>
struct FieldCodec<SceneHandle> {
  static void Read(const Json& j, SceneHandle&, ReadContext&);
  static Json Write(const SceneHandle& v);
};

/// A map from whole numbers: an object keyed by the numbers in decimal in files.
template <class K, class T>
requires std::is_integral_v<K>
struct FieldCodec<std::map<K, T>> {
  static void Read(const Json& j, std::map<K, T>& v, ReadContext& ctx) {
    if (!j.is_object()) detail::Expected("an object keyed by whole numbers", j);
    v.clear();
    for (const auto& item : j.items()) {
      const std::string& key = item.key();
      size_t used = 0;
      long long number = 0;
      try {
        number = std::stoll(key, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      const auto k = used != 0 && used == key.size() ? JsonIntegerOf<K>(Json(number)) : std::nullopt;
      if (!k) detail::Expected("whole-number keys", Json(key));
      FieldCodec<T>::Read(item.value(), v[*k], ctx);
    }
  }
  static Json Write(const std::map<K, T>& v) {
    Json out = Json::object();
    for (const auto& item : v) out[std::to_string(item.first)] = FieldCodec<T>::Write(item.second);
    return out;
  }
};

/// A value that may be absent: null in files.
template <class T>
struct FieldCodec<std::optional<T>> {
  static void Read(const Json& j, std::optional<T>& v, ReadContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    T value{};
    FieldCodec<T>::Read(j, value, ctx);
    v = std::move(value);
  }
  static Json Write(const std::optional<T>& v) { return v ? Json(FieldCodec<T>::Write(*v)) : Json(); }
};

namespace detail {
/// Resolves `{ "ref": id [, "component": Type] }` or `{ "template": Name }` to an
/// object of the file or a template; throws ContentError.
GameObject& ResolveObject(const Json& j, ReadContext& ctx);
/// The component named by `component` (or the first that `accepts`) on `go`.
Component* ResolveComponent(const Json& j, GameObject& go, bool (*accepts)(Component*), ReadContext& ctx);
Json WriteRef(const Object* target);
}  // namespace detail

/// References: resolved once every object of the file exists.
template <class T>
struct FieldCodec<Ref<T>> {
  static void Read(const Json& j, Ref<T>& v, ReadContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    if (!j.is_object() || (!j.contains("ref") && !j.contains("template")))
      detail::Expected("a reference {\"ref\": id} or {\"template\": name}", j);
    Ref<T>* target = &v;
    ctx.Defer([target, j](ReadContext& c) {
      GameObject& go = detail::ResolveObject(j, c);
      if constexpr (std::is_same_v<T, GameObject>) {
        *target = &go;
      } else if constexpr (std::is_same_v<T, Transform>) {
        *target = &go.transform();
      } else {
        Component* found = detail::ResolveComponent(
            j, go, [](Component* c2) { return dynamic_cast<T*>(c2) != nullptr; }, c);
        *target = dynamic_cast<T*>(found);
      }
    });
  }
  static Json Write(const Ref<T>& v) { return detail::WriteRef(v.get()); }
};

/// Copies a field from an original to its clone. References into the copied
/// hierarchy point at the copies afterwards.
template <class T>
struct FieldCopy {
  static void Copy(const T& from, T& to, const RemapTable&) { to = from; }
};

template <class T>
struct FieldCopy<Ref<T>> {
  static void Copy(const Ref<T>& from, Ref<T>& to, const RemapTable& remap) {
    Object* copy = remap.Find(from.get());
    to = copy ? static_cast<T*>(copy) : from.get();
  }
};

template <class T>
struct FieldCopy<std::vector<T>> {
  static void Copy(const std::vector<T>& from, std::vector<T>& to, const RemapTable& remap) {
    to.resize(from.size());
    for (size_t i = 0; i < from.size(); ++i) FieldCopy<T>::Copy(from[i], to[i], remap);
  }
};

template <class K, class T>
struct FieldCopy<std::map<K, T>> {
  static void Copy(const std::map<K, T>& from, std::map<K, T>& to, const RemapTable& remap) {
    to.clear();
    for (const auto& item : from) FieldCopy<T>::Copy(item.second, to[item.first], remap);
  }
};

}  // namespace engine
