#pragma once

#include "backend/client.h"
#include "backend/session_keeping_client.h"
#include "engine/core/system.h"
#include "engine/platform/credential_store.h"

#include <memory>
#include <string>

namespace engine {
class Application;
}

namespace game {

/// The game's way to its online services: the game-backend client, the protected
/// credential store and the device's identifier. It lives as long as the runtime
/// (across scene loads) and delivers the backend's answers once per frame, at the
/// start of the frame, on the main thread.
class OnlineService final : public engine::System {
 public:
  /// Takes the client (already configured with the game's title id) and the credential store;
  /// the client is kept behind a SessionKeepingClient, so the session lasts across scenes.
  OnlineService(std::unique_ptr<backend::BackendClient> client, std::unique_ptr<engine::CredentialStore> credentials,
                std::string titleIdSetting, std::string deviceId);
  ~OnlineService() override;

  /// Installs the service into `app`: the HTTP client when `--backend URL` was given,
  /// else the embedded service on `<data dir>/backend.db`; the title id from
  /// content/settings/deployment.json; the desktop secret service for credentials.
  static void Install(engine::Application& app);
  /// The service of the running runtime, or nullptr when none is installed.
  static OnlineService* Current();

  /// The backend client all online components share.
  backend::BackendClient& client() { return *client_; }
  /// The client behind it that reaches the service (HTTP or embedded), for tests and tools.
  backend::BackendClient& transport() { return client_->inner(); }
  /// Where passwords are kept.
  engine::CredentialStore& credentials() { return *credentials_; }
  /// The deployment's title id ("" when the settings could not be read).
  const std::string& titleIdSetting() const { return titleIdSetting_; }
  /// This device's identifier for the device login.
  const std::string& deviceId() const { return deviceId_; }

  /// Delivers the backend answers that have arrived.
  void BeginFrame(engine::Runtime&) override;

 private:
  std::unique_ptr<backend::SessionKeepingClient> client_;
  std::unique_ptr<engine::CredentialStore> credentials_;
  std::string titleIdSetting_;
  std::string deviceId_;
};

}  // namespace game
