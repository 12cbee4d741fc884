#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace backend {

/// A deployment settings file that cannot be used; the message names the file and
/// the field.
class DeploymentSettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The three values that differ between deployments of the game
/// (content/settings/deployment.json).
struct DeploymentSettings {
  /// The game-backend title: five hexadecimal digits, kept in upper case.
  std::string backendTitleId;
  /// The advertising network's game id: seven decimal digits.
  std::string adsGameId;
  /// The studio's page on a social network: an https address.
  std::string socialPageUrl;

  /// Reads and checks the file; throws DeploymentSettingsError for a missing file,
  /// bad JSON, or a missing or malformed value.
  static DeploymentSettings Load(const std::filesystem::path& path);
  /// Reads and checks settings from JSON text; `source` names the text in errors.
  static DeploymentSettings Parse(const std::string& json, const std::string& source);
};

}  // namespace backend
