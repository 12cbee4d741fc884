#include "game/online/online_service.h"

#include "backend/deployment_settings.h"
#include "backend/embedded/embedded_backend_client.h"
#include "backend/http/http_backend_client.h"
#include "backend/session_keeping_client.h"
#include "engine/app/application.h"
#include "engine/core/asset_paths.h"
#include "engine/core/debug.h"
#include "engine/core/runtime.h"
#include "engine/platform/credential_store.h"
#include "engine/platform/device_id.h"

#include <exception>
#include <utility>

namespace game {
namespace {

std::string LoadTitleId() {
  const auto file = engine::AssetPaths::Resolve("settings/deployment.json");
  if (!file) {
    // A content tree without deployment settings (a test's, a tool's) plays without a title id.
    engine::Debug::LogWarning("Deployment settings settings/deployment.json not found; the backend has no title id");
    return {};
  }
  try {
    return backend::DeploymentSettings::Load(*file).backendTitleId;
  } catch (const std::exception& error) {
    engine::Debug::LogError(error.what());
    return {};
  }
}

std::unique_ptr<backend::BackendClient> MakeClient(const engine::Application& app) {
  if (!app.options().backend.empty()) {
    try {
      return std::make_unique<backend::HttpBackendClient>(app.options().backend);
    } catch (const std::exception& error) {
      engine::Debug::LogError(std::string("Backend client for ") + app.options().backend + " failed: " + error.what() +
                              "; playing with the embedded backend");
    }
  }
  // Without a data directory the embedded service still runs, but forgets everything at exit.
  const std::filesystem::path file =
      app.dataDir().empty() ? std::filesystem::path(":memory:") : app.dataDir() / "backend.db";
  // The player's own scores and logins are kept as the preferences are: safe from a
  // crash of the game, and never a wait for the disk inside a frame.
  backend::ServiceOptions options;
  options.waitForDisk = false;
  try {
    return std::make_unique<backend::EmbeddedBackendClient>(file, std::move(options));
  } catch (const std::exception& error) {
    engine::Debug::LogError(std::string("Embedded backend on ") + file.string() + " failed: " + error.what() +
                            "; its data lasts for this run only");
    return std::make_unique<backend::EmbeddedBackendClient>(":memory:");
  }
}

}  // namespace

OnlineService::OnlineService(std::unique_ptr<backend::BackendClient> client,
                             std::unique_ptr<engine::CredentialStore> credentials, std::string titleIdSetting,
                             std::string deviceId)
    // The session outlives scenes: each scene's leaderboard component logs in again.
    : client_(std::make_unique<backend::SessionKeepingClient>(std::move(client))),
      credentials_(std::move(credentials)),
      titleIdSetting_(std::move(titleIdSetting)),
      deviceId_(std::move(deviceId)) {}

OnlineService::~OnlineService() = default;

void OnlineService::Install(engine::Application& app) {
  std::string titleId = LoadTitleId();
  auto client = MakeClient(app);
  client->SetTitleId(titleId);
  app.runtime().AddSystem(std::make_unique<OnlineService>(std::move(client), engine::PlatformCredentialStore(),
                                                          std::move(titleId), engine::DeviceId::Get(app.dataDir())));
}

OnlineService* OnlineService::Current() { return engine::Runtime::CurrentSystem<OnlineService>(); }

void OnlineService::BeginFrame(engine::Runtime&) { client_->Poll(); }

}  // namespace game
