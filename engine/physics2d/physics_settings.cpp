#include "engine/physics2d/physics_settings.h"

#include "engine/core/debug.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace engine {
namespace {

using Json = nlohmann::json;

void Bad(const std::filesystem::path& file, const char* field, const char* expected) {
  Debug::LogError(file.string() + ": \"" + field + "\" must be " + expected + "; the default is kept");
}

template <class T>
void ReadNumber(const Json& doc, const std::filesystem::path& file, const char* field, T& out, double minimum) {
  if (!doc.contains(field)) return;
  const Json& v = doc[field];
  if (!v.is_number() || v.get<double>() < minimum) return Bad(file, field, "a number not below the minimum");
  out = v.get<T>();
}

}  // namespace

PhysicsSettings PhysicsSettings::Load(const std::filesystem::path& file) {
  PhysicsSettings s;
  std::ifstream in(file);
  if (!in) return s;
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
  if (doc.contains("allowSleeping")) {
    if (doc["allowSleeping"].is_boolean()) s.allowSleeping = doc["allowSleeping"].get<bool>();
    else Bad(file, "allowSleeping", "true or false");
  }
  return s;
}

}  // namespace engine
