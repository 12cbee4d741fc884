#pragma once

#include "engine/platform/credential_store.h"

namespace engine {

/// The desktop credential store: the session's secret service through libsecret, one item
/// per key (schema "org.vantor.Credential", attributes app and key) in the default
/// collection. Where no secret service answers, calls fail and one warning line per process
/// says so.
class SecretServiceCredentialStore final : public CredentialStore {
 public:
  bool Store(std::string_view key, std::string_view secret) override;
  std::optional<std::string> Read(std::string_view key) override;
  bool Erase(std::string_view key) override;
};

}  // namespace engine
