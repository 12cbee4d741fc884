/*
 * Converts field values between JSON and engine types and resolves references to objects and
 * components. A reference is resolved in two steps: the object is found through the lookups in the
 * read context, then a component is picked from it by type name or by what the field accepts.
 * Faults are thrown as ContentError with what was expected and what was found, leaving it to the
 * caller to add the place. Writing a reference produces the same "ref" and "component" keys that
 * resolving reads.
 */
#include "engine/serial/field_codec.h"

#include "engine/serial/type_registry.h"

#include <fmt/format.h>

namespace engine {
namespace detail {

const char* JsonTypeName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "something else";
  }
}

// Always throws, so callers use it as a guard and carry on below without a return.
void Expected(const char* what, const Json& got) {
  throw ContentError(fmt::format("expected {}, got {}", what, JsonTypeName(got)));
}

void ExpectedInteger(long long lo, unsigned long long hi, const Json& got) {
  // A number is shown by its value and anything else by its kind: "got 300" for an integer out of
  // range, "got a string" for text.
  const std::string seen = got.is_number() ? got.dump() : JsonTypeName(got);
  throw ContentError(fmt::format("expected an integer from {} to {}, got {}", lo, hi, seen));
}

// "template" takes precedence over "ref". Without a template the value must hold a "ref" key,
// because indexing a const JSON object does not create a missing one.
GameObject& ResolveObject(const Json& j, ReadContext& ctx) {
  if (j.contains("template")) {
    if (!j["template"].is_string()) Expected("a template name", j["template"]);
    const std::string name = j["template"].get<std::string>();
    // A context without a lookup is treated like a name that was not found.
    GameObject* go = ctx.findTemplate ? ctx.findTemplate(name) : nullptr;
    if (!go) throw ContentError("unknown template '" + name + "'");
    return *go;
  }
  if (!j["ref"].is_string()) Expected("an object id", j["ref"]);
  const std::string id = j["ref"].get<std::string>();
  GameObject* go = ctx.findObject ? ctx.findObject(id) : nullptr;
  if (!go) throw ContentError("unknown reference '" + id + "'");
  return *go;
}

Component* ResolveComponent(const Json& j, GameObject& go, bool (*accepts)(Component*), ReadContext&) {
  // Used only in error messages. ResolveObject has to run first, as it checks that this key holds
  // a string.
  const std::string target = j.contains("ref") ? j["ref"].get<std::string>() : j["template"].get<std::string>();
  if (j.contains("component")) {
    if (!j["component"].is_string()) Expected("a component type name", j["component"]);
    const std::string typeName = j["component"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
    if (!type) throw ContentError("unknown component type '" + typeName + "'");
    // The first instance of the named type decides: if the field does not accept it, the read
    // fails without trying later ones.
    for (const auto& c : go.components())
      if (type->isInstance(*c)) {
        if (!accepts(c.get())) throw ContentError("'" + typeName + "' does not fit this field");
        return c.get();
      }
    throw ContentError("object '" + target + "' has no " + typeName);
  }
  // With no type named, the first component the field accepts is used, so the order of components
  // on the object matters.
  for (const auto& c : go.components())
    if (accepts(c.get())) return c.get();
  throw ContentError("object '" + target + "' has no component of the field's type");
}

Json WriteRef(const Object* target) {
  if (!target) return nullptr;
  // Falls back to the name for an object without an id, matching the loader, which uses the name
  // as the id when none is given.
  if (auto* go = dynamic_cast<const GameObject*>(target)) return Json{{"ref", go->id.empty() ? go->name : go->id}};
  // Whatever is not a GameObject is taken to be a Component without a check, so no other kind of
  // Object may be passed in.
  auto* c = static_cast<const Component*>(target);
  const GameObject& go = c->gameObject();
  Json out{{"ref", go.id.empty() ? go.name : go.id}};
  // A component of an unregistered type is written with the object's id alone.
  if (const TypeInfo* type = TypeRegistry::Instance().Of(*c)) out["component"] = type->name;
  return out;
}

}  // namespace detail

void FieldCodec<Vector2>::Read(const Json& j, Vector2& v, ReadContext&) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) detail::Expected("[x, y]", j);
  v = {j[0].get<float>(), j[1].get<float>()};
}

void FieldCodec<Vector3>::Read(const Json& j, Vector3& v, ReadContext&) {
  // Two numbers are enough and leave z at 0: [1, 2] reads as (1, 2, 0).
  if (!j.is_array() || (j.size() != 2 && j.size() != 3)) detail::Expected("[x, y, z]", j);
  for (const auto& item : j)
    if (!item.is_number()) detail::Expected("[x, y, z]", j);
  v = {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : 0.0f};
}

void FieldCodec<Color>::Read(const Json& j, Color& v, ReadContext&) {
  // A string that does not parse falls through to the error at the end, which quotes it.
  if (j.is_string() && Color::Parse(j.get<std::string>().c_str(), v)) return;
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    for (const auto& item : j)
      if (!item.is_number()) detail::Expected("\"#rrggbbaa\"", j);
    // List components are taken as floats without scaling or clamping, and three of them mean an
    // alpha of 1.
    v = Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f);
    return;
  }
  throw ContentError("expected a colour \"#rrggbbaa\", got " + j.dump());
}

// Padded to eight digits so that leading zeros survive: 0xff0080 is written as "#00ff0080".
Json FieldCodec<Color>::Write(const Color& v) { return fmt::format("#{:08x}", v.ToRgba8()); }

}  // namespace engine

namespace engine {

// Refuses every value, null included, although Write gives the scene's name or null.
void FieldCodec<SceneHandle>::Read(const Json& j, SceneHandle&, ReadContext&) {
  throw ContentError("a scene handle is made at run time and cannot be set in a file, got " + j.dump());
}

Json FieldCodec<SceneHandle>::Write(const SceneHandle& v) {
  const Scene* scene = v.get();
  return scene ? Json(scene->name()) : Json();
}

}  // namespace engine
