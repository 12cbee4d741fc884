/*
 * Joins the ad network to a running engine. Install finds the settings and adds the system to the
 * runtime, BeginFrame then drives the network's clock, and SceneLoaded has it prepare pictures.
 * Missing or faulty settings still install a network, so callers find one whose shows end in error
 * notifications.
 */
#include "adnet/ad_system.h"

#include "engine/core/asset_paths.h"
#include "engine/core/debug.h"
#include "engine/core/runtime.h"

namespace adnet {

AdSystem::AdSystem(engine::Runtime& runtime, NetworkSettings settings)
    : network_(std::move(settings)), overlay_(runtime, network_) {
  // Set here because the overlay takes the network in its constructor and so is built second. It
  // is also destroyed first; the network's destructor does not use the view.
  network_.SetView(&overlay_);
}

AdSystem& AdSystem::Install(engine::Runtime& runtime) {
  const auto file = engine::AssetPaths::Resolve("settings/ads.json");
  if (!file) {
    // A content tree without ad settings (a test's, a tool's) simply has no placements.
    engine::Debug::LogWarning("Ads settings settings/ads.json is missing; no placement is available");
    return Install(runtime, NetworkSettings{});
  }
  auto settings = NetworkSettings::Load(*file);
  if (!settings) {
    engine::Debug::LogError("Ads settings " + settings.error().message + "; no placement is available");
    return Install(runtime, NetworkSettings{});
  }
  return Install(runtime, std::move(*settings));
}

AdSystem& AdSystem::Install(engine::Runtime& runtime, NetworkSettings settings) {
  return runtime.AddSystem(std::make_unique<AdSystem>(runtime, std::move(settings)));
}

AdNetwork* AdSystem::CurrentNetwork() {
  AdSystem* system = engine::Runtime::CurrentSystem<AdSystem>();
  return system ? &system->network_ : nullptr;
}

void AdSystem::BeginFrame(engine::Runtime& runtime) { network_.Advance(runtime.time().unscaledDeltaTime); }

void AdSystem::SceneLoaded(engine::Runtime&, engine::Scene&) { network_.PrepareUpcoming(); }

}  // namespace adnet
