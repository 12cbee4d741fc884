#pragma once

#include "adnet/ad_network.h"
#include "adnet/house_ad_overlay.h"
#include "engine/core/system.h"

namespace engine {
class Runtime;
class Scene;
}  // namespace engine

namespace adnet {

/// The network's part of the frame: at the start of each frame (after input)
/// time passes for the network by the frame's unscaled step, so ads run on
/// while the game is paused, and its notifications are delivered.
class AdSystem final : public engine::System {
 public:
  AdSystem(engine::Runtime& runtime, NetworkSettings settings);

  /// Installs the network on `runtime` with the settings of settings/ads.json
  /// (on a fault: one error line, and a network without placements).
  static AdSystem& Install(engine::Runtime& runtime);
  /// Installs the network on `runtime` with `settings`.
  static AdSystem& Install(engine::Runtime& runtime, NetworkSettings settings);

  /// The network of the current runtime's ad system, or nullptr: what the
  /// client facades (Advertisement, Banner) talk to.
  static AdNetwork* CurrentNetwork();

  AdNetwork& network() { return network_; }
  HouseAdOverlay& overlay() { return overlay_; }

  void BeginFrame(engine::Runtime& runtime) override;
  /// The pictures the next advertisements show are loaded with the scene, not while it plays.
  void SceneLoaded(engine::Runtime& runtime, engine::Scene& scene) override;

 private:
  AdNetwork network_;
  HouseAdOverlay overlay_;
};

}  // namespace adnet
