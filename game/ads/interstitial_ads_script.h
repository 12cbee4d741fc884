#pragma once

#include "engine/core/component.h"

#include <string>

/// Shows the network's default full-screen placement at scene start and on a button.
class InterstitialAdsScript : public engine::Behaviour {
 public:
  InterstitialAdsScript();

  std::string gameId;
  bool testMode = false;

  /// Initializes the network and at once asks for the default placement.
  void Start() override;
  /// Shows the default placement when it is ready; otherwise logs that it is not.
  void ShowInterstitialAd();
};
