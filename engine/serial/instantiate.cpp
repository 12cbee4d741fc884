/*
 * Copies an object hierarchy in two passes. CopyShape first creates the objects and components in
 * a staging scene and records each original with its copy; once that table is sealed, CloneInto
 * copies the authored fields, so a reference finds its copy wherever it lies in the hierarchy.
 * Only then is the root posed and adopted by the target scene. The Instantiate overloads go
 * through InstantiateImpl, which picks that scene and renames the copy.
 */
#include "engine/serial/instantiate.h"

#include "engine/core/debug.h"
#include "engine/core/runtime.h"
#include "engine/serial/type_registry.h"

namespace engine {
namespace {

/// Clone numbers count per runtime, so that two runs of the same content in one
/// process (tests, the level solver's replays) name their clones alike.
std::uint64_t NextCloneNumber() {
  static std::uint64_t withoutRuntime = 0;
  Runtime* runtime = Runtime::Current();
  return runtime ? runtime->NextCloneNumber() : ++withoutRuntime;
}

/// A component of the original with its copy and its registered type.
struct CopiedComponent {
  const Component* from;
  Component* to;
  const TypeInfo* type;
};

void CopyShape(const GameObject& from, GameObject& to, Scene& staging, RemapTable& remap,
               std::vector<CopiedComponent>& copied) {
  to.tag = from.tag;
  // An original with id "orc" and clone number 7 gives "orc#7"; one without an id uses up no
  // number.
  if (!from.id.empty()) to.id = from.id + "#" + std::to_string(NextCloneNumber());
  to.SetActive(from.activeSelf());
  Transform& t = to.transform();
  t.SetLocalPosition(from.transform().localPosition());
  t.SetLocalRotation(from.transform().localRotation());
  t.SetLocalScale(from.transform().localScale());
  remap.Add(&from, &to);
  remap.Add(&from.transform(), &t);
  const TypeRegistry& registry = TypeRegistry::Instance();
  for (const auto& c : from.components()) {
    // The new object already has its own transform, posed and recorded above.
    if (c->As<Transform>()) continue;
    const TypeInfo* type = registry.Of(*c);
    if (!type || !type->create) {
      Debug::LogError("Instantiate: a component of \"" + from.name + "\" has no registered type and is left out");
      continue;
    }
    Component& copy = to.AddComponent(type->create());
    remap.Add(c.get(), &copy);
    copied.push_back({c.get(), &copy, type});
  }
  for (Transform* child : from.transform().children()) {
    const GameObject& childFrom = child->gameObject();
    GameObject& childTo = staging.CreateObject(childFrom.name, &t);
    CopyShape(childFrom, childTo, staging, remap, copied);
  }
}

}  // namespace

GameObject& CloneInto(const GameObject& original, Scene& scene, Transform* parent, const Vector3* position,
                      const Quaternion* rotation) {
  // Build in a staging scene so no moment runs before every field is copied.
  Scene staging(nullptr, "Staging", -1);
  GameObject& root = staging.CreateObject(original.name);
  RemapTable remap;
  std::vector<CopiedComponent> copied;
  CopyShape(original, root, staging, remap, copied);
  remap.Seal();
  // Must follow Seal: copying a Ref searches the table by bisection, and a missed entry would
  // leave the clone pointing at the original.
  for (const CopiedComponent& c : copied) {
    c.type->ForEachField([&](const FieldInfo& f) {
      if (f.kind == FieldKind::Authored) f.copy(*c.from, *c.to, remap);
    });
  }
  if (position) root.transform().SetPosition(*position);
  if (rotation) root.transform().SetRotation(*rotation);
  scene.Adopt(root, parent == nullptr);
  // The flag follows position alone: when one is given, the world pose set above is kept under the
  // parent, otherwise the copied local pose is.
  if (parent) root.transform().SetParent(parent, position != nullptr);
  return root;
}

namespace {
GameObject* InstantiateImpl(const GameObject* original, const Vector3* position, const Quaternion* rotation,
                            Transform* parent) {
  Runtime* runtime = Runtime::Current();
  if (!original || !runtime) {
    Debug::LogError("Instantiate: nothing to copy");
    return nullptr;
  }
  Scene& scene = parent ? parent->gameObject().scene() : runtime->activeScene();
  GameObject& copy = CloneInto(*original, scene, parent, position, rotation);
  // Runs after CloneInto returns, so an Awake run by the adoption still sees the original's name.
  // Children keep their names unchanged.
  copy.name = original->name + "(Clone)";
  return &copy;
}
}  // namespace

GameObject* Instantiate(const GameObject* original) { return InstantiateImpl(original, nullptr, nullptr, nullptr); }

GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
  return InstantiateImpl(original, &position, &rotation, parent);
}

GameObject* Instantiate(const GameObject* original, Transform* parent) {
  return InstantiateImpl(original, nullptr, nullptr, parent);
}

}  // namespace engine
