/*
 * Keeps component types by name and by C++ type, and finds fields and methods by walking from a
 * type up through its bases.
 */
#include "engine/serial/type_registry.h"

namespace engine {

const FieldInfo* TypeInfo::FindField(const std::string& field) const {
  // The type's own fields are searched before its base's, so a reused name hides the inherited
  // field.
  for (const TypeInfo* t = this; t; t = t->base)
    for (const FieldInfo& f : t->fields)
      if (f.name == field) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& method) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const MethodInfo& m : t->methods)
      if (m.name == method) return &m;
  return nullptr;
}

TypeRegistry& TypeRegistry::Instance() {
  static TypeRegistry registry;
  return registry;
}

TypeInfo& TypeRegistry::Slot(const std::string& name, std::type_index type) {
  auto& slot = byName_[name];
  // A name registered again keeps its TypeInfo object and only resets the contents, so base
  // pointers held by derived types stay valid.
  if (!slot) slot = std::make_unique<TypeInfo>();
  *slot = TypeInfo{};
  slot->name = name;
  slot->type = type;
  byType_[type] = slot.get();
  return *slot;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Of(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

// The look-up uses the exact dynamic type: an unregistered subclass gives null, not its registered
// base.
const TypeInfo* TypeRegistry::Of(const Component& component) const { return Of(typeid(component)); }

void RegisterSerialTypes() {
  TypeRegistry::Instance().Add<Behaviour>("Behaviour").Field("enabled", &Behaviour::enabled_);
}

}  // namespace engine
