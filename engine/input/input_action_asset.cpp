/*
 * Turns the JSON text of an action asset into owned maps, actions, bindings and control schemes,
 * then serves lookups and bulk switching over them. FromJson walks the document from the top down
 * and passes a growing location string to small typed readers, so an error tells which element it
 * concerns. Within a map the actions are built before the bindings, because each binding is
 * attached to its action as soon as it is read. Enabling, disabling and searching hand the work on
 * to the maps, which are visited in the order they were added.
 */
#include "engine/input/input_action_asset.h"

#include "engine/input/input_action_error.h"
#include "engine/input/input_state.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {
namespace {

using nlohmann::json;

// A missing key gives empty text unless it is required. A key that is present with another kind of
// value, JSON null included, throws. Required asks only that the key exists, so "name": "" passes.
// The object must already be known to be a JSON object, which the callers check first.
std::string Text(const json& object, const char* key, const std::string& where, bool required = false) {
  if (!object.contains(key)) {
    if (required) throw InputActionError(where + ": needs \"" + key + "\"");
    return "";
  }
  if (!object[key].is_string()) throw InputActionError(where + "." + key + " must be text");
  return object[key].get<std::string>();
}

bool Flag(const json& object, const char* key, const std::string& where) {
  if (!object.contains(key)) return false;
  if (!object[key].is_boolean()) throw InputActionError(where + "." + key + " must be true or false");
  return object[key].get<bool>();
}

// Returns a reference in both cases, so no list is copied. The shared empty array is static to
// outlive the call, and any other result points into the parsed document and is valid only while
// that lives.
const json& List(const json& object, const char* key, const std::string& where) {
  static const json empty = json::array();
  if (!object.contains(key)) return empty;
  if (!object[key].is_array()) throw InputActionError(where + "." + key + " must be a list");
  return object[key];
}

// Matching is exact, so "button" is refused. A missing type arrives from Text as empty and becomes
// Value.
InputActionType ParseType(const std::string& text, const std::string& where) {
  if (text.empty() || text == "Value") return InputActionType::Value;
  if (text == "Button") return InputActionType::Button;
  if (text == "PassThrough") return InputActionType::PassThrough;
  throw InputActionError(where + ".type must be Value, Button or PassThrough, not \"" + text + "\"");
}

}  // namespace

std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(const std::string& text) {
  // The false argument makes the parser return a discarded value instead of throwing its own
  // exception, so callers meet only InputActionError for bad syntax.
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) throw InputActionError("Action asset: the text is not valid JSON");
  if (!doc.is_object()) throw InputActionError("Action asset: expected a JSON object");
  auto asset = std::make_unique<InputActionAsset>(Text(doc, "name", "action asset"));
  // The name is read first so that later messages can carry it, as in: action asset "Game":
  // maps[0].actions[2].type must be text.
  const std::string top = "action asset \"" + asset->name_ + "\"";

  const json& maps = List(doc, "maps", top);
  for (size_t m = 0; m < maps.size(); ++m) {
    const std::string where = top + ": maps[" + std::to_string(m) + "]";
    const json& jm = maps[m];
    if (!jm.is_object()) throw InputActionError(where + " must be an object");
    // The reference stays good while more maps are added, since the asset's vector holds pointers
    // to the maps and not the maps themselves.
    InputActionMap& map = asset->AddActionMap(Text(jm, "name", where, true), Text(jm, "id", where));
    const json& actions = List(jm, "actions", where);
    for (size_t a = 0; a < actions.size(); ++a) {
      const std::string at = where + ".actions[" + std::to_string(a) + "]";
      const json& ja = actions[a];
      if (!ja.is_object()) throw InputActionError(at + " must be an object");
      const std::string name = Text(ja, "name", at, true);
      // FindAction ignores case and also compares ids, so "fire" after "Fire" is refused, and so
      // is a name equal to an earlier action's id.
      if (map.FindAction(name)) throw InputActionError(at + ": a second action named \"" + name + "\"");
      const InputActionType type = ParseType(Text(ja, "type", at), at);
      std::string id = Text(ja, "id", at), control = Text(ja, "expectedControlType", at);
      std::string processors = Text(ja, "processors", at), interactions = Text(ja, "interactions", at);
      try {
        map.AddAction(std::make_unique<InputAction>(name, type, std::move(id), std::move(control),
                                                    std::move(processors), std::move(interactions)));
      } catch (const InputActionError& e) {
        // Puts the map's place in the asset in front of a message that comes from building the
        // action.
        throw InputActionError(where + ": " + e.what());
      }
    }
    // This loop has to follow the actions loop, since a binding that names an action not yet added
    // would be rejected. List order matters too: a composite must come before its parts, as
    // AddBinding throws on a part without one.
    const json& bindings = List(jm, "bindings", where);
    for (size_t b = 0; b < bindings.size(); ++b) {
      const std::string at = where + ".bindings[" + std::to_string(b) + "]";
      const json& jb = bindings[b];
      if (!jb.is_object()) throw InputActionError(at + " must be an object");
      InputBinding binding;
      binding.name = Text(jb, "name", at);
      binding.id = Text(jb, "id", at);
      binding.path = Text(jb, "path", at);
      binding.interactions = Text(jb, "interactions", at);
      binding.processors = Text(jb, "processors", at);
      binding.groups = Text(jb, "groups", at);
      binding.action = Text(jb, "action", at);
      binding.isComposite = Flag(jb, "isComposite", at);
      binding.isPartOfComposite = Flag(jb, "isPartOfComposite", at);
      // Looks only in the binding's own map, by name or id, so a binding cannot reach an action of
      // another map.
      InputAction* action = map.FindAction(binding.action);
      if (!action)
        throw InputActionError(at + " names an unknown action \"" + binding.action + "\" of map \"" + map.name() +
                               "\"");
      try {
        action->AddBinding(std::move(binding));
      } catch (const InputActionError& e) {
        throw InputActionError(where + ": " + e.what());
      }
    }
  }

  // Schemes are stored as read. Their bindingGroup is not compared with the groups that the
  // bindings use.
  const json& schemes = List(doc, "controlSchemes", top);
  for (size_t s = 0; s < schemes.size(); ++s) {
    const std::string where = top + ": controlSchemes[" + std::to_string(s) + "]";
    const json& js = schemes[s];
    if (!js.is_object()) throw InputActionError(where + " must be an object");
    InputControlScheme scheme;
    scheme.name = Text(js, "name", where, true);
    scheme.bindingGroup = Text(js, "bindingGroup", where);
    const json& devices = List(js, "devices", where);
    for (size_t d = 0; d < devices.size(); ++d) {
      const std::string at = where + ".devices[" + std::to_string(d) + "]";
      if (!devices[d].is_object()) throw InputActionError(at + " must be an object");
      // The values are listed in the field order of Requirement: path, optional, OR. Reordering
      // that struct's two flags would swap them here without an error.
      scheme.devices.push_back(
          {Text(devices[d], "devicePath", at), Flag(devices[d], "isOptional", at), Flag(devices[d], "isOR", at)});
    }
    asset->schemes_.push_back(std::move(scheme));
  }
  // A throw anywhere above destroys the partly built asset with its unique_ptr, so a caller gets a
  // whole asset or an exception.
  return asset;
}

// Gives the map a plain pointer back to this asset. That pointer stays right because the asset can
// be neither copied nor moved.
InputActionMap& InputActionAsset::AddActionMap(std::string name, std::string id) {
  maps_.push_back(std::make_unique<InputActionMap>(std::move(name), std::move(id), this));
  return *maps_.back();
}

// Builds a new list on every call. Its pointers do not own the actions and end with the asset.
std::vector<InputAction*> InputActionAsset::actions() const {
  std::vector<InputAction*> out;
  for (const auto& m : maps_)
    for (const auto& a : m->actions()) out.push_back(a.get());
  return out;
}

// Names are compared in normalised form, ids exactly. An empty id is skipped so that empty text
// cannot match a map merely for having no id. With several matches the first map added wins.
InputActionMap* InputActionAsset::FindActionMap(const std::string& nameOrId, bool throwIfNotFound) const {
  const std::string wanted = InputState::Normalise(nameOrId);
  for (const auto& m : maps_)
    if (InputState::Normalise(m->name()) == wanted || (!m->id().empty() && m->id() == nameOrId)) return m.get();
  if (throwIfNotFound)
    throw InputActionError("Cannot find action map \"" + nameOrId + "\" in action asset \"" + name_ + "\"");
  return nullptr;
}

// Splits at the first slash: "Player/Move" looks for "Move" in the map "Player" and does not fall
// back to other maps. Without a slash the first map with a match wins. The map lookup is called
// without its throw flag, so an unknown map ends in the error below that shows the full path.
InputAction* InputActionAsset::FindAction(const std::string& path, bool throwIfNotFound) const {
  const auto slash = path.find('/');
  if (slash != std::string::npos) {
    if (InputActionMap* map = FindActionMap(path.substr(0, slash)))
      if (InputAction* a = map->FindAction(path.substr(slash + 1))) return a;
  } else {
    for (const auto& m : maps_)
      if (InputAction* a = m->FindAction(path)) return a;
  }
  if (throwIfNotFound) throw InputActionError("Cannot find action \"" + path + "\" in action asset \"" + name_ + "\"");
  return nullptr;
}

// Compares addresses, so an action with the same name in another asset does not count.
bool InputActionAsset::Contains(const InputAction& action) const {
  const auto all = actions();
  return std::find(all.begin(), all.end(), &action) != all.end();
}

// Actions are evaluated in the order they were enabled, so for those not yet enabled the order of
// maps carries over to evaluation.
void InputActionAsset::Enable() {
  for (const auto& m : maps_) m->Enable();
}

void InputActionAsset::Disable() {
  for (const auto& m : maps_) m->Disable();
}

// One enabled action in one map is enough, so true does not mean that the whole asset is on. An
// asset without maps gives false.
bool InputActionAsset::enabled() const {
  return std::any_of(maps_.begin(), maps_.end(), [](const auto& m) { return m->enabled(); });
}

}  // namespace engine
