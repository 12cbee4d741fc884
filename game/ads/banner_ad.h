#pragma once

#include "engine/core/component.h"
#include "engine/core/routine.h"

#include <string>

/// Shows a banner by itself: initializes the network and, once it is
/// initialized (asked every half second), shows `surfacingId` at bottom centre.
class BannerAd : public engine::Behaviour {
 public:
  BannerAd();

  std::string gameId;
  std::string surfacingId = "Banner";
  bool testMode = true;

  void Start() override;
  /// Polls the network every half second; shows the banner once it is initialized.
  engine::Routine ShowBannerWhenInitialized();
};
