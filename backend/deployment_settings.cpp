/*
 * Reads the deployment values from JSON and stops at the first one that is missing or malformed.
 * Load only fetches the text and passes the path on as the prefix for errors; Parse checks field
 * by field, so a caller gets either a fully checked set or an exception.
 */
#include "backend/deployment_settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "backend/validation.h"

namespace backend {
namespace {

std::string TextField(const nlohmann::json& json, const char* name, const std::string& source) {
  auto it = json.find(name);
  if (it == json.end()) throw DeploymentSettingsError(source + ": '" + name + "' is missing");
  if (!it->is_string()) throw DeploymentSettingsError(source + ": '" + name + "' must be a text");
  return it->get<std::string>();
}

// Works on text, so leading zeros count as digits: "0012345" passes and "12345" does not.
bool IsSevenDigits(const std::string& text) {
  if (text.size() != 7) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool IsHttpsAddress(const std::string& text) {
  const std::string scheme = "https://";
  // The match is case-sensitive, and a text shorter than the scheme simply compares unequal.
  if (text.compare(0, scheme.size(), scheme) != 0) return false;
  std::string host = text.substr(scheme.size());
  host = host.substr(0, host.find_first_of("/?#"));
  if (host.empty() || validation::HasControlCharacter(text)) return false;
  return text.find(' ') == std::string::npos;
}

}  // namespace

DeploymentSettings DeploymentSettings::Load(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw DeploymentSettingsError(path.string() + ": cannot be read");
  std::stringstream text;
  text << file.rdbuf();
  return Parse(text.str(), path.string());
}

DeploymentSettings DeploymentSettings::Parse(const std::string& text, const std::string& source) {
  // The false argument turns parse exceptions off: bad text gives a discarded value, which gets
  // its own error below.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) throw DeploymentSettingsError(source + ": not valid JSON");
  if (!json.is_object()) throw DeploymentSettingsError(source + ": must hold a JSON object");

  DeploymentSettings settings;
  std::string titleId = TextField(json, "backendTitleId", source);
  std::optional<std::string> normalized = validation::NormalizeTitleId(titleId);
  if (!normalized) {
    throw DeploymentSettingsError(source + ": 'backendTitleId' must be five hexadecimal digits, not '" + titleId + "'");
  }
  // Keeps the normalized form, while the error above quotes the text as the file had it.
  settings.backendTitleId = *normalized;

  settings.adsGameId = TextField(json, "adsGameId", source);
  if (!IsSevenDigits(settings.adsGameId)) {
    throw DeploymentSettingsError(source + ": 'adsGameId' must be seven decimal digits, not '" + settings.adsGameId +
                                  "'");
  }

  settings.socialPageUrl = TextField(json, "socialPageUrl", source);
  if (!IsHttpsAddress(settings.socialPageUrl)) {
    throw DeploymentSettingsError(source + ": 'socialPageUrl' must be an https:// address");
  }
  return settings;
}

}  // namespace backend
