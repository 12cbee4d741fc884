/*
 * Turns a live object into JSON by looking each component up in the registry and calling its
 * fields' write functions; components with no registered type are skipped.
 */
#include "engine/serial/inspect.h"

#include "engine/serial/type_registry.h"

namespace engine {

nlohmann::json InspectObject(const GameObject& go) {
  const Vector3 p = go.transform().position();
  nlohmann::json components = nlohmann::json::array();
  for (const auto& c : go.components()) {
    const TypeInfo* type = TypeRegistry::Instance().Of(*c);
    if (!type) continue;
    nlohmann::json fields = nlohmann::json::object();
    type->ForEachField([&](const FieldInfo& f) {
      // This flag is reported beside the type name instead, so it is kept out of the field map.
      if (f.name != "enabled") fields[f.name] = f.write(*c);
    });
    components.push_back({{"type", type->name}, {"enabled", c->isEnabled()}, {"fields", fields}});
  }
  return {
      {"id", go.id.empty() ? go.name : go.id}, {"name", go.name},         {"tag", go.tag}, {"active", go.activeSelf()},
      {"position", {p.x, p.y, p.z}},           {"components", components}};
}

}  // namespace engine
