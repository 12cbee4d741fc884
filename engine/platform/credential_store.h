#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Protected storage of secrets (passwords) by key. Secrets never go to plain files, the log
/// or the screen; where the platform offers no protected storage nothing is kept.
class CredentialStore {
 public:
  virtual ~CredentialStore() = default;

  /// Keeps `secret` under `key`, replacing an earlier one; false when it could not be kept.
  virtual bool Store(std::string_view key, std::string_view secret) = 0;
  /// The secret under `key`; nullopt when there is none or the storage cannot be reached.
  virtual std::optional<std::string> Read(std::string_view key) = 0;
  /// Removes the secret under `key`; true when none is kept afterwards.
  virtual bool Erase(std::string_view key) = 0;
};

/// This platform's protected storage: the desktop's secret service. A browser has none (its
/// storage is readable by any script of the page and by anyone with the device), so the web
/// build keeps no secret at all: Store fails with one warning line per process, Read finds
/// nothing, and features that would need a kept password (the automatic e-mail login) are off.
std::unique_ptr<CredentialStore> PlatformCredentialStore();

}  // namespace engine
