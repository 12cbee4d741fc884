/*
 * Reads the physics settings from a JSON file and works out which layers collide. Load starts from
 * the defaults and overwrites them field by field, so a bad field costs one error line and leaves
 * the others unaffected. A layer's position in the layers list is also its bit in the collision
 * masks, which ties the order of that list to the result of CollisionMask.
 */
#include "engine/physics2d/physics_settings.h"

#include "engine/core/debug.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

namespace engine {
namespace {

using Json = nlohmann::json;

void Bad(const std::filesystem::path& file, const char* field, const char* expected) {
  Debug::LogError(file.string() + ": \"" + field + "\" must be " + expected + "; the default is kept");
}

template <class T>
void ReadNumber(const Json& doc, const std::filesystem::path& file, const char* field, T& out, double minimum) {
  // An absent field is no error and keeps the default quietly.
  if (!doc.contains(field)) return;
  const Json& v = doc[field];
  // The type check must come first, since get throws on a value that is not a number. The minimum
  // itself is allowed: for velocityIterations 1 passes, while 0 is reported.
  if (!v.is_number() || v.get<double>() < minimum) return Bad(file, field, "a number not below the minimum");
  out = v.get<T>();
}

void ReadBool(const Json& doc, const std::filesystem::path& file, const char* field, bool& out) {
  if (!doc.contains(field)) return;
  if (doc[field].is_boolean()) out = doc[field].get<bool>();
  else Bad(file, field, "true or false");
}

// "layers" names the layers after "Default"; "ignoredCollisions" lists pairs of
// them that pass through each other. A bad entry is skipped with one error line.
void ReadLayers(const Json& doc, const std::filesystem::path& file, PhysicsSettings& s) {
  if (doc.contains("layers")) {
    const Json& list = doc["layers"];
    if (!list.is_array()) Bad(file, "layers", "a list of layer names");
    else
      for (const Json& name : list) {
        // Each name is checked against the list as grown so far, so the second of two equal names
        // is skipped. The string test comes first because get throws on other types.
        if (!name.is_string() || name.get<std::string>().empty() || s.LayerIndex(name.get<std::string>()) >= 0 ||
            s.layers.size() >= PhysicsSettings::kMaxLayers) {
          Debug::LogError(file.string() + ": \"layers\" entry " + name.dump() +
                          " is not a new layer name (at most 16 layers with \"Default\"); it is skipped");
          continue;
        }
        s.layers.push_back(name.get<std::string>());
      }
  }
  // Must follow the layers, because a pair counts only if both names are already in the list. A
  // pair naming one layer twice is accepted and makes that layer ignore itself.
  if (doc.contains("ignoredCollisions")) {
    const Json& list = doc["ignoredCollisions"];
    if (!list.is_array()) Bad(file, "ignoredCollisions", "a list of pairs of layer names");
    else
      for (const Json& pair : list) {
        const bool ok = pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string() &&
                        s.LayerIndex(pair[0].get<std::string>()) >= 0 && s.LayerIndex(pair[1].get<std::string>()) >= 0;
        if (!ok) {
          Debug::LogError(file.string() + ": \"ignoredCollisions\" entry " + pair.dump() +
                          " is not a pair of known layers; it is skipped");
          continue;
        }
        s.ignoredCollisions.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
      }
  }
}

}  // namespace

PhysicsSettings PhysicsSettings::Load(const std::filesystem::path& file) {
  PhysicsSettings s;
  std::ifstream in(file);
  // A file that cannot be opened gives the defaults without an error, so having none is allowed.
  if (!in) return s;
  // With exceptions turned off, a syntax error yields a discarded value, which the next check
  // catches.
  Json doc = Json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Debug::LogError(file.string() + ": not a JSON object; default physics settings are used");
    return s;
  }
  if (doc.contains("gravity")) {
    const Json& g = doc["gravity"];
    if (g.is_array() && g.size() == 2 && g[0].is_number() && g[1].is_number())
      s.gravity = {g[0].get<float>(), g[1].get<float>()};
    else Bad(file, "gravity", "a list of two numbers");
  }
  ReadNumber(doc, file, "fixedTimestep", s.fixedTimestep, 1e-4);
  ReadNumber(doc, file, "velocityIterations", s.velocityIterations, 1);
  ReadNumber(doc, file, "positionIterations", s.positionIterations, 1);
  ReadBool(doc, file, "allowSleeping", s.allowSleeping);
  ReadBool(doc, file, "continuousPhysics", s.continuousPhysics);
  ReadLayers(doc, file, s);
  return s;
}

int PhysicsSettings::LayerIndex(const std::string& name) const {
  const auto it = std::find(layers.begin(), layers.end(), name);
  return it == layers.end() ? -1 : static_cast<int>(it - layers.begin());
}

// Starts with all 16 bits set and clears one for each layer that this one ignores. With Water at
// 1, Ghost at 2 and the pair (Water, Ghost), Water gets 0xfffb and Ghost 0xfffd. An index outside
// 0 to kMaxLayers - 1 collides with everything.
std::uint16_t PhysicsSettings::CollisionMask(int index) const {
  std::uint16_t mask = 0xffff;
  if (index < 0 || index >= kMaxLayers) return mask;
  const std::string& self = layers[static_cast<size_t>(index)];
  for (const auto& [a, b] : ignoredCollisions) {
    // A pair works in both directions, whichever of its names comes first.
    const std::string* other = a == self ? &b : b == self ? &a : nullptr;
    if (!other) continue;
    // An unknown name gives -1, which must not reach the shift. The cast brings the inverted value
    // back to 16 bits.
    if (const int i = LayerIndex(*other); i >= 0 && i < kMaxLayers) mask &= static_cast<std::uint16_t>(~(1u << i));
  }
  return mask;
}

}  // namespace engine
