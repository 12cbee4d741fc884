/*
 * Builds scenes and templates from JSON in two passes: objects, components and children first,
 * then the deferred steps that resolve references between them. Scene loading goes through
 * BuildScene, which hands the result over only on success, while templates are built on demand,
 * kept in a scene of their own and cloned into the objects that name them. Both share Build and
 * BuildObject, which throw on a fault; the read context carries the current object id and field so
 * that the catching side can say where it happened.
 */
#include "engine/serial/content_loader.h"

#include "engine/core/debug.h"
#include "engine/serial/field_codec.h"
#include "engine/serial/instantiate.h"
#include "engine/serial/type_registry.h"

#include <algorithm>

namespace engine {
namespace {

const std::set<std::string> kObjectKeys = {"id",       "name",  "tag",      "active",     "position",
                                           "rotation", "scale", "template", "components", "children"};

}  // namespace

ContentLoader::ContentLoader(std::filesystem::path contentDir, ParsedFiles& files)
    : contentDir_(std::move(contentDir)), files_(files), templates_(nullptr, "Templates", -1) {}

ContentLoader::~ContentLoader() = default;

bool ContentLoader::Load(const std::string& name, Scene& staging) {
  const auto path = contentDir_ / "scenes" / (name + ".json");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    Debug::LogError("Scene '" + name + "' could not be loaded: scenes/" + name + ".json does not exist");
    return false;
  }
  const std::string shown = "scenes/" + name + ".json";
  return LoadParsed(path, shown, "Scene '" + name + "' could not be loaded: " + shown + " cannot be read", staging);
}

bool ContentLoader::LoadFile(const std::filesystem::path& file, Scene& staging) {
  return LoadParsed(file, file.string(), file.string() + " cannot be read", staging);
}

bool ContentLoader::LoadParsed(const std::filesystem::path& path, const std::string& shownName,
                               const std::string& unreadable, Scene& into) {
  const ParsedFiles::Result read = files_.Read(path);
  switch (read.state) {
    case ParsedFiles::Result::State::Missing: Debug::LogError(unreadable); return false;
    case ParsedFiles::Result::State::Malformed: Debug::LogError(shownName + ": does not parse as JSON"); return false;
    case ParsedFiles::Result::State::Parsed: break;
  }
  return BuildScene(*read.doc, shownName, into);
}

bool ContentLoader::LoadText(const std::string& text, const std::string& shownName, Scene& staging) {
  // Parsed directly, not through the shared store, as the text has no path to be kept under.
  // Parsing without exceptions marks bad text as discarded.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    Debug::LogError(shownName + ": does not parse as JSON");
    return false;
  }
  return BuildScene(doc, shownName, staging);
}

bool ContentLoader::BuildScene(const nlohmann::json& doc, const std::string& shownName, Scene& into) {
  ReadContext ctx;
  ctx.contentDir = contentDir_;
  ctx.file = shownName;
  // Everything is built in a scene of its own and moved over only when the
  // whole file is sound, so a faulty file leaves nothing behind.
  Scene staging(nullptr, into.name(), into.buildIndex());
  try {
    Build(doc, ctx, staging);
  } catch (const ContentError& e) {
    Debug::LogError(ctx.Describe(e.what()));
    return false;
  } catch (const nlohmann::json::exception& e) {
    // A value a codec read with the wrong type: refused like any other fault of the file.
    Debug::LogError(ctx.Describe(e.what()));
    return false;
  }
  // Reached only after the deferred steps have succeeded too, so an unknown reference also keeps
  // the objects out of the target scene.
  into.AdoptAll(staging, false);
  return true;
}

void ContentLoader::Build(const nlohmann::json& doc, ReadContext& ctx, Scene& into) {
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
    throw ContentError("expected {\"name\": ..., \"objects\": [...]}");
  std::map<std::string, GameObject*> ids;
  // Captures the local id table by reference, so the lookup is valid only until Build returns; the
  // deferred steps therefore have to run inside this function.
  ctx.findObject = [&ids](const std::string& id) -> GameObject* {
    auto it = ids.find(id);
    return it == ids.end() ? nullptr : it->second;
  };
  ctx.findTemplate = [this](const std::string& name) -> GameObject* { return &TemplateOrThrow(name); };
  for (const auto& entry : doc["objects"]) BuildObject(entry, into, nullptr, ctx, ids);
  // The last object's id and field must not linger into the deferred steps, which can belong to
  // objects anywhere in the file.
  ctx.objectId.clear();
  ctx.field.clear();
  ctx.RunDeferred();
}

GameObject& ContentLoader::BuildObject(const nlohmann::json& entry, Scene& scene, Transform* parent, ReadContext& ctx,
                                       std::map<std::string, GameObject*>& ids) {
  ctx.field.clear();
  if (!entry.is_object()) throw ContentError("an object entry must be a JSON object");
  std::string id;
  if (entry.contains("id")) {
    ctx.field = "id";
    FieldCodec<std::string>::Read(entry["id"], id, ctx);
  } else if (entry.contains("name") && entry["name"].is_string()) {
    // An entry with only a name uses it as its id: {"name": "Bird"} can be referred to as "Bird".
    // Two such entries with the same name therefore clash.
    id = entry["name"].get<std::string>();
  }
  ctx.objectId = id;
  ctx.field.clear();
  if (id.empty()) throw ContentError("every object needs an \"id\"");
  // The table spans the whole file, children included, so an id must be unique across all levels
  // and not just among siblings.
  if (ids.count(id)) throw ContentError("the id is used twice");
  // Every key is checked before the object is created, so a misspelt one is reported instead of
  // being ignored.
  for (const auto& [key, value] : entry.items()) {
    ctx.field = key;
    if (!kObjectKeys.count(key)) throw ContentError("unknown key");
  }

  GameObject* go;
  if (entry.contains("template")) {
    ctx.field = "template";
    std::string templateName;
    FieldCodec<std::string>::Read(entry["template"], templateName, ctx);
    GameObject& original = TemplateOrThrow(templateName);
    go = &CloneInto(original, scene, parent);
    // The clone starts with the template's name; a "name" in the entry replaces it below.
    go->name = original.name;
  } else {
    go = &scene.CreateObject(id, parent);
  }
  go->id = id;
  // Registered before the components and children are read. Only objects written as entries get
  // here, so children that came with a cloned template cannot be found by id from this file.
  ids[id] = go;

  // An absent key leaves the target untouched, which is how a template's values survive unless the
  // entry overrides them.
  auto field = [&](const char* key, auto& target) {
    if (!entry.contains(key)) return;
    ctx.field = key;
    FieldCodec<std::decay_t<decltype(target)>>::Read(entry[key], target, ctx);
  };
  field("name", go->name);
  field("tag", go->tag);
  // Starts from the current state, so SetActive changes nothing about a template's setting when
  // the key is absent.
  bool active = go->activeSelf();
  field("active", active);
  go->SetActive(active);
  Transform& t = go->transform();
  if (entry.contains("position")) {
    Vector3 position;
    field("position", position);
    t.SetLocalPosition(position);
  }
  if (entry.contains("rotation")) {
    ctx.field = "rotation";
    const auto& r = entry["rotation"];
    // A single number turns the object about z alone. A list gives Euler angles in degrees,
    // converted because glm builds the quaternion from radians.
    if (r.is_number()) {
      t.SetLocalRotation(mathf::RotationZ(r.get<float>()));
    } else {
      Vector3 euler;
      FieldCodec<Vector3>::Read(r, euler, ctx);
      t.SetLocalRotation(Quaternion(glm::radians(euler)));
    }
  }
  if (entry.contains("scale")) {
    ctx.field = "scale";
    const auto& s = entry["scale"];
    Vector3 scale;
    // A single number scales all three axes alike: 2 becomes (2, 2, 2).
    if (s.is_number()) scale = Vector3(s.get<float>());
    else FieldCodec<Vector3>::Read(s, scale, ctx);
    t.SetLocalScale(scale);
  }

  if (entry.contains("components")) {
    ctx.field = "components";
    if (!entry["components"].is_array()) detail::Expected("a list", entry["components"]);
    // The n-th entry of a type overrides the n-th component of that type that the
    // template gave; further entries add components of their own, so two
    // colliders of one type on one object both stay.
    const std::vector<Component*> inherited = [&] {
      std::vector<Component*> list;
      for (const auto& c : go->components()) list.push_back(c.get());
      return list;
    }();
    std::map<std::type_index, size_t> entriesOfType;
    for (const auto& spec : entry["components"]) {
      ctx.field = "type";
      if (!spec.is_object() || !spec.contains("type") || !spec["type"].is_string())
        throw ContentError("each component needs a \"type\"");
      const std::string typeName = spec["type"].get<std::string>();
      const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
      if (!type) throw ContentError("unknown component type '" + typeName + "'");
      Component* component = nullptr;
      // If the template has two colliders of one type, the first entry skips 0 and takes the
      // first, the second skips 1 and takes the second, and a third finds none left and adds its
      // own. Only exact type matches use up the count, so a derived type is not taken for its
      // base.
      size_t skip = entriesOfType[type->type]++;
      for (Component* c : inherited)
        if (std::type_index(typeid(*c)) == type->type && skip-- == 0) {
          component = c;
          break;
        }
      if (!component) {
        // These two checks guard additions only: a file may still override fields of an inherited
        // component whose type it could not add.
        if (!type->create) throw ContentError("'" + typeName + "' cannot be added by a file");
        if (type->onePerObject && std::any_of(go->components().begin(), go->components().end(),
                                              [&](const auto& c) { return type->isInstance(*c); }))
          throw ContentError("an object holds one " + typeName + "; this is a second one");
        component = &go->AddComponent(type->create());
      }
      for (const auto& [key, value] : spec.items()) {
        if (key == "type") continue;
        ctx.field = key;
        const FieldInfo* info = type->FindField(key);
        if (!info) throw ContentError("unknown field of " + typeName);
        info->read(*component, value, ctx);
      }
    }
  }

  if (entry.contains("children")) {
    ctx.field = "children";
    if (!entry["children"].is_array()) detail::Expected("a list", entry["children"]);
    for (const auto& child : entry["children"]) {
      // Passes the same id table and context down, so references work across levels.
      BuildObject(child, scene, &go->transform(), ctx, ids);
      // The recursive call left the child's id in the context; later errors belong to this object
      // again.
      ctx.objectId = id;
    }
  }
  ctx.field.clear();
  return *go;
}

// Each template is read once and its outcome kept, failures included: a later request throws the
// stored error without reading the file again.
GameObject& ContentLoader::TemplateOrThrow(const std::string& name) {
  auto it = templateSlots_.find(name);
  if (it != templateSlots_.end()) {
    if (it->second.root) return *it->second.root;
    throw ContentError(it->second.error);
  }
  // Holds the names still being built. If A uses B and B uses A, the inner request for A stops
  // here; the error is stored for B and then for A as it passes outward.
  if (loadingTemplates_.count(name)) throw ContentError("template '" + name + "' contains itself");
  const std::string shown = "templates/" + name + ".json";
  TemplateSlot slot;
  const ParsedFiles::Result read = files_.Read(contentDir_ / "templates" / (name + ".json"));
  if (read.state == ParsedFiles::Result::State::Missing) {
    slot.error = "unknown template '" + name + "' (" + shown + " does not exist)";
  } else if (read.state == ParsedFiles::Result::State::Malformed) {
    slot.error = shown + ": does not parse as JSON";
  } else {
    const nlohmann::json& doc = *read.doc;
    loadingTemplates_.insert(name);
    // A separate context, so that errors name the template's file and its ids do not mix with
    // those of the file that asked for it.
    ReadContext ctx;
    ctx.contentDir = contentDir_;
    ctx.file = shown;
    Scene staging(nullptr, "Template", -1);
    try {
      Build(doc, ctx, staging);
      auto roots = staging.GetRootGameObjects();
      // A slot keeps a single root pointer, and cloning starts from that one object.
      if (roots.size() != 1) throw ContentError("a template holds exactly one root object");
      // Moved out of the local staging scene, which is destroyed at the end of this block, so the
      // root pointer stays valid for later clones.
      templates_.Adopt(*roots.front(), false);
      slot.root = roots.front();
    } catch (const ContentError& e) {
      slot.error = ctx.Describe(e.what());
    } catch (const nlohmann::json::exception& e) {
      slot.error = ctx.Describe(e.what());
    }
    // Runs after a caught fault as well; a name left behind would count as still loading.
    loadingTemplates_.erase(name);
  }
  // Stored before throwing, so that the failure is remembered too.
  auto& stored = templateSlots_[name] = std::move(slot);
  if (!stored.root) throw ContentError(stored.error);
  return *stored.root;
}

GameObject* ContentLoader::Template(const std::string& name) {
  try {
    return &TemplateOrThrow(name);
  } catch (const ContentError& e) {
    Debug::LogError(e.what());
    return nullptr;
  }
}

std::vector<std::string> ContentLoader::BuildList() const {
  const auto path = contentDir_ / "scenes" / "build.json";
  auto text = ReadFileText(path);
  // Having no build list is not an error, so nothing is logged.
  if (!text) return {};
  nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  std::vector<std::string> names;
  if (doc.is_object() && doc.contains("scenes") && doc["scenes"].is_array()) {
    for (const auto& n : doc["scenes"]) {
      if (!n.is_string()) {
        // One bad entry voids the whole list, since dropping it alone would shift the build order
        // of the names after it.
        names.clear();
        break;
      }
      names.push_back(n.get<std::string>());
    }
    // An empty "scenes" list is valid and returns quietly. For ["A", 3] the names were cleared but
    // the list is not empty, so the error below is logged.
    if (!names.empty() || doc["scenes"].empty()) return names;
  }
  Debug::LogError("scenes/build.json: expected {\"scenes\": [names in build order]}");
  return {};
}

}  // namespace engine
