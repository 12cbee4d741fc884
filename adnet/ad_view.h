#pragma once

#include "adnet/banner_position.h"
#include "adnet/network_settings.h"

#include <string>

namespace adnet {

/// A full-screen advertisement as the viewer sees it.
struct FullScreenAd {
  std::string placementId;
  Creative creative;
  float length = 0;
  bool testMode = false;
};

/// How the network's advertisements reach the screen.
class AdView {
 public:
  virtual ~AdView() = default;

  /// Covers the screen with `ad`; the game below gets no input while it shows.
  virtual void ShowFullScreen(const FullScreenAd& ad) = 0;
  /// The running advertisement's countdown and whether it can be skipped now.
  virtual void UpdateFullScreen(float secondsLeft, bool canSkip) = 0;
  virtual void HideFullScreen() = 0;
  /// Shows the banner strip at `position` (replacing any other).
  virtual void ShowBanner(const Creative& creative, BannerPosition position, bool testMode) = 0;
  virtual void HideBanner() = 0;
  /// Makes `creative`'s picture ready ahead of showing it (a view that loads nothing ignores it).
  virtual void Prepare(const Creative& /*creative*/) {}
};

}  // namespace adnet
